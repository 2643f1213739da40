#pragma once

#include <juce_core/juce_core.h>

/** A short revision text for diagnostics: a fixed label and when the loaded plug-in module was built. */
namespace UIRev
{
inline constexpr const char* label = "v0.1 LayoutFix2 ";

/** The modification time of the file this code was loaded from, as "YYYY-MM-DD HH:MM" in local time, or empty. */
juce::String moduleTimestamp();

/** The label and the module's time stamp, or the build's date and time when the module's time is unknown. */
juce::String getUIRev();

/** A module file's modification time as "YYYY-MM-DD HH:MM" in local time; empty when the file cannot be read. */
juce::String timestampOf (const juce::File& module);

/** The label followed by the time stamp, or by the compiler's build date and time ("Mmm dd yyyy hh:mm:ss") when the
    time stamp is empty. */
juce::String revisionText (const juce::String& moduleTime);
} // namespace UIRev
