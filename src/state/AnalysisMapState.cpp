/*
 * Carries the breath, room and noise maps between their analyzers and the saved state. save writes
 * each map's record as Base64 text; restore decodes the text, installs the map and keeps the
 * record's bytes; rescaleRestoredMaps uses those bytes to install the map again at another rate.
 * It therefore has to run after restore and before the preparation. One template per task holds
 * the logic for a single map.
 */
#include "state/AnalysisMapState.h"

#include "dsp/clean/analyzers/MapRecords.h"
#include "state/Base64Text.h"
#include "state/StateProperties.h"

#include <cmath>

namespace AnalysisMapState
{
namespace
{
template <typename Map>
void saveOne (juce::ValueTree& state, const juce::Identifier& name, const ZuvovIvez::TrackAnalyzer<Map>& analyzer)
{
    // Removed first, so that an analyzer without a record leaves no map from an earlier save
    // behind.
    state.removeProperty (name, nullptr);
    if (const auto record = ZuvovIvez::saveMapRecord (analyzer))
        state.setProperty (name, Base64Text::encode (record->data(), record->size()), nullptr);
}

template <typename Map>
void restoreOne (const juce::ValueTree& state, const juce::Identifier& name, ZuvovIvez::TrackAnalyzer<Map>& analyzer,
                 double targetRate, juce::MemoryBlock& kept)
{
    const auto text = state.getProperty (name).toString();
    if (text.isEmpty())
    {
        // The kept record goes only if the analyzer really was emptied; otherwise it may still
        // belong to the map in there.
        if (analyzer.restoreEmpty())
            kept.reset();
        return;
    }

    // Decoding into a local block leaves the kept record alone when the text or the record turns
    // out to be unusable.
    juce::MemoryBlock record;
    if (! Base64Text::decode (text, record) || record.getSize() == 0)
        return;

    using Result = typename ZuvovIvez::TrackAnalyzer<Map>::RestoreResult;
    if (ZuvovIvez::restoreMapRecord (analyzer, record.getData(), record.getSize(), targetRate) == Result::restored)
        kept = std::move (record);
}

template <typename Map>
void rescaleOne (const juce::MemoryBlock& kept, ZuvovIvez::TrackAnalyzer<Map>& analyzer, double sampleRate)
{
    constexpr double sameRateTolerance = 0.1; // what preparation keeps a Ready map within
    // Rates of 48000 and 48000.05 Hz count as the same, so the map stays as it is.
    if (kept.isEmpty() || ! analyzer.isReady() || std::abs (analyzer.sampleRate - sampleRate) < sameRateTolerance)
        return;

    // Only the map the record installed is decoded again: one an analysis has published since stays as it is.
    const auto installed = ZuvovIvez::decodeMapRecord<Map> (kept.getData(), kept.getSize(), analyzer.sampleRate);
    // Encoding the kept map at the analyzer's present rate gives the record an untouched analyzer
    // would save now; any difference means that the map has been replaced.
    if (installed == nullptr || ZuvovIvez::saveMapRecord (analyzer) != ZuvovIvez::encodeMapRecord (*installed))
        return;

    // Starts from the stored bytes, not from the map already converted, so repeated rate changes
    // do not add up their rounding.
    ZuvovIvez::restoreMapRecord (analyzer, kept.getData(), kept.getSize(), sampleRate);
}
} // namespace

void save (juce::ValueTree& state, const Analyzers& analyzers)
{
    saveOne (state, StateProperties::breathAnalysis, analyzers.breath);
    saveOne (state, StateProperties::roomAnalysis, analyzers.room);
    saveOne (state, StateProperties::noiseAnalysis, analyzers.noise);
}

void restore (const juce::ValueTree& state, const Analyzers& analyzers, double targetRate, RestoredRecords& kept)
{
    restoreOne (state, StateProperties::breathAnalysis, analyzers.breath, targetRate, kept.breath);
    restoreOne (state, StateProperties::roomAnalysis, analyzers.room, targetRate, kept.room);
    restoreOne (state, StateProperties::noiseAnalysis, analyzers.noise, targetRate, kept.noise);
}

void rescaleRestoredMaps (const RestoredRecords& kept, const Analyzers& analyzers, double sampleRate)
{
    rescaleOne (kept.breath, analyzers.breath, sampleRate);
    rescaleOne (kept.room, analyzers.room, sampleRate);
    rescaleOne (kept.noise, analyzers.noise, sampleRate);
}
} // namespace AnalysisMapState
