#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Root properties of the saved state that the host state, the A/B slots and the preset store share.
namespace StateProperties
{
inline const juce::Identifier stateVersion { "stateVersion" };
inline const juce::Identifier stateFormatVersion { "stateFormatVersion" };
inline const juce::Identifier createdWithVersion { "createdWithVersion" };
inline const juce::Identifier createdWithBuild { "createdWithBuild" };
inline const juce::Identifier edition { "edition" };
inline const juce::Identifier gainBypass { "gainBypass" };
inline const juce::Identifier presetName { "presetName" };
inline const juce::Identifier outputAutoTrim { "outputAutoTrim" };
inline const juce::Identifier abStateA { "abStateA" };
inline const juce::Identifier abStateB { "abStateB" };
inline const juce::Identifier abShowingA { "abShowingA" };
inline const juce::Identifier analyzerOpen { "analyzerOpen" };
inline const juce::Identifier tooltipsEnabled { "tooltipsEnabled" };
inline const juce::Identifier catCommentsEnabled { "catCommentsEnabled" };
inline const juce::Identifier breathAnalysis { "breathAnalysisV1" };
inline const juce::Identifier roomAnalysis { "roomAnalysisV1" };
inline const juce::Identifier noiseAnalysis { "noiseAnalysisV1" };

inline constexpr int currentVersion = 4;

// Stamps the version and the build that writes the state.
void stampVersion (juce::ValueTree& state);

// Removes the embedded analysis maps and A/B snapshots, which belong to the host state block alone.
void removeEmbeddedData (juce::ValueTree& state);
void removeAnalysisMaps (juce::ValueTree& state);
void removeSlotSnapshots (juce::ValueTree& state);
} // namespace StateProperties
