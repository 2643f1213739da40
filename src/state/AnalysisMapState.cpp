#include "state/AnalysisMapState.h"

#include "dsp/clean/analyzers/MapRecords.h"
#include "state/Base64Text.h"
#include "state/StateProperties.h"

namespace AnalysisMapState
{
namespace
{
template <typename Map>
void saveOne (juce::ValueTree& state, const juce::Identifier& name, const ZuvovIvez::TrackAnalyzer<Map>& analyzer)
{
    state.removeProperty (name, nullptr);
    if (const auto record = ZuvovIvez::saveMapRecord (analyzer))
        state.setProperty (name, Base64Text::encode (record->data(), record->size()), nullptr);
}

template <typename Map>
void restoreOne (const juce::ValueTree& state, const juce::Identifier& name, ZuvovIvez::TrackAnalyzer<Map>& analyzer,
                 double targetRate)
{
    const auto text = state.getProperty (name).toString();
    if (text.isEmpty())
    {
        analyzer.restoreEmpty();
        return;
    }

    juce::MemoryBlock record;
    if (! Base64Text::decode (text, record) || record.getSize() == 0)
        return;

    ZuvovIvez::restoreMapRecord (analyzer, record.getData(), record.getSize(), targetRate);
}
} // namespace

void save (juce::ValueTree& state, const Analyzers& analyzers)
{
    saveOne (state, StateProperties::breathAnalysis, analyzers.breath);
    saveOne (state, StateProperties::roomAnalysis, analyzers.room);
    saveOne (state, StateProperties::noiseAnalysis, analyzers.noise);
}

void restore (const juce::ValueTree& state, const Analyzers& analyzers, double targetRate)
{
    restoreOne (state, StateProperties::breathAnalysis, analyzers.breath, targetRate);
    restoreOne (state, StateProperties::roomAnalysis, analyzers.room, targetRate);
    restoreOne (state, StateProperties::noiseAnalysis, analyzers.noise, targetRate);
}
} // namespace AnalysisMapState
