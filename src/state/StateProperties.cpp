/*
 * Edits root properties of a state tree in place: one function stamps the format version and build
 * details, the others strip bulky embedded texts. Every edit passes no undo manager, so none of
 * them can be undone.
 */
#include "state/StateProperties.h"

#include "diagnostics/BuildInfo.h"

namespace StateProperties
{
void stampVersion (juce::ValueTree& state)
{
    // Both version properties get the same number. It must stay within the range that
    // StateSecurity.cpp accepts, or states stamped here would be refused on loading.
    state.setProperty (stateVersion, currentVersion, nullptr);
    state.setProperty (stateFormatVersion, currentVersion, nullptr);
    state.setProperty (createdWithVersion, CorvaneBuild::version, nullptr);
    state.setProperty (createdWithBuild, CorvaneBuild::buildNumber, nullptr);
    state.setProperty (edition, CorvaneBuild::edition, nullptr);
}

void removeAnalysisMaps (juce::ValueTree& state)
{
    for (const auto& name : { breathAnalysis, roomAnalysis, noiseAnalysis })
        state.removeProperty (name, nullptr);
}

void removeSlotSnapshots (juce::ValueTree& state)
{
    state.removeProperty (abStateA, nullptr);
    state.removeProperty (abStateB, nullptr);
}

void removeEmbeddedData (juce::ValueTree& state)
{
    removeAnalysisMaps (state);
    removeSlotSnapshots (state);
}
} // namespace StateProperties
