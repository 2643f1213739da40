/*
 * Asks the operating system directly for the processor's name, the calling thread and the time;
 * the functions share no state.
 */
#include "platform/SystemInfo.h"

#include <pthread.h>
#include <sys/time.h>

#if JUCE_MAC
 #include <sys/sysctl.h>
#endif

namespace SystemInfo
{
juce::String processorBrandText()
{
#if JUCE_MAC
    char brand[64] {};
    // One byte is held back so that the zero-filled buffer stays terminated however long the name
    // is.
    size_t size = sizeof (brand) - 1;
    if (sysctlbyname ("machdep.cpu.brand_string", brand, &size, nullptr, 0) != 0)
        return {};
    juce::String text; // the bytes are Latin-1
    // The step through unsigned char keeps a byte such as 0xAE at 174 where char is signed.
    for (const char* c = brand; *c != 0; ++c)
        text += (juce::juce_wchar) (unsigned char) *c;
    return text;
#else
    // Linux names the processor in /proc/cpuinfo; take the first "model name" line.
    const auto cpuInfo = juce::File ("/proc/cpuinfo").loadFileAsString();
    for (const auto& line : juce::StringArray::fromLines (cpuInfo))
        if (line.startsWith ("model name"))
            return line.fromFirstOccurrenceOf (":", false, false).trim();
    return {};
#endif
}

juce::int64 currentThreadIdentifier()
{
    return (juce::int64) (juce::pointer_sized_int) pthread_self();
}

juce::int64 wallClockMilliseconds()
{
    timeval now {};
    gettimeofday (&now, nullptr);
    // For example, 2 s and 345678 microseconds give 2345.
    return (juce::int64) now.tv_sec * 1000 + (juce::int64) now.tv_usec / 1000;
}
} // namespace SystemInfo
