/*
 * Joins a fixed label to the time stamp of the module's file, falling back to the compile time
 * when that stamp is empty.
 */
#include "ui/theme/UIRev.h"

#include "platform/FileStatus.h"
#include "platform/LoadedModule.h"
#include "platform/LocalTimeText.h"

namespace UIRev
{
juce::String moduleTimestamp()
{
    // The function's own address serves as the probe: it lies inside the module that holds this
    // code, whichever program loaded it.
    return timestampOf (LoadedModule::fileContaining (reinterpret_cast<const void*> (&moduleTimestamp)));
}

juce::String getUIRev()
{
    return revisionText (moduleTimestamp());
}

juce::String timestampOf (const juce::File& module)
{
    const auto status = FileStatus::of (module);
    if (! status.exists)
        return {};
    return LocalTimeText::format (status.modificationTimeMs / 1000, "%Y-%m-%d %H:%M");
}

juce::String revisionText (const juce::String& moduleTime)
{
    return juce::String (label) + (moduleTime.isNotEmpty() ? moduleTime : juce::String (__DATE__ " " __TIME__));
}
} // namespace UIRev
