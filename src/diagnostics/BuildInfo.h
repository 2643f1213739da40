#pragma once

#include <juce_core/juce_core.h>

namespace CorvaneBuild
{
inline constexpr const char* productLine = "Corvane";
inline constexpr const char* version = "0.9.0-beta.1";
inline constexpr const char* buildNumber = "1";
inline constexpr const char* edition = "beta";

/** The source revision of this build: twelve lower-case hexadecimal digits. */
const char* commit();

/** Product, version, build, edition, commit, framework, system and processor, one per line. */
juce::String diagnosticText();

/** The same text for a given processor brand text (empty when the system does not say). */
juce::String diagnosticText (const juce::String& processorBrand);
} // namespace CorvaneBuild
