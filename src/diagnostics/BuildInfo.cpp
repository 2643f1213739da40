/*
 * Assembles the text that identifies a build and its machine, as eight lines joined by line feeds
 * with none after the last. The overload without a parameter looks up the processor brand and
 * leaves the formatting to the other.
 */
#include "diagnostics/BuildInfo.h"

#include "platform/SystemInfo.h"

#ifndef CORVANE_COMMIT
 // Used when the build defines no revision; any definition must be a string literal, because
 // commit() returns it as a const char*.
 #define CORVANE_COMMIT "000000000000"
#endif

namespace CorvaneBuild
{
const char* commit()
{
    return CORVANE_COMMIT;
}

juce::String diagnosticText (const juce::String& processorBrand)
{
    juce::StringArray lines { productLine,
                              juce::String ("Version: ") + version,
                              juce::String ("Build: ") + buildNumber,
                              juce::String ("Edition: ") + edition,
                              juce::String ("Commit: ") + commit(),
                              "JUCE: " + juce::SystemStats::getJUCEVersion(),
                              "OS: " + juce::SystemStats::getOperatingSystemName(),
                              "Architecture: " + processorBrand };
    return lines.joinIntoString ("\n");
}

juce::String diagnosticText()
{
    return diagnosticText (SystemInfo::processorBrandText());
}
} // namespace CorvaneBuild
