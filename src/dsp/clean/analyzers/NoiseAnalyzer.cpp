/*
 * Turns a captured track into a noise map, first compacting and measuring, then publishing.
 * Measuring frames the capture, draws the profile from the frames and hands the frame levels and
 * the noise floor to the hum search, so these steps can't change places. No result is written
 * until all of them have succeeded, which is how a stop or a silent capture leaves the earlier
 * results alone.
 */
#include "dsp/clean/analyzers/NoiseAnalyzer.h"

#include "dsp/clean/analyzers/CaptureCompaction.h"
#include "dsp/clean/analyzers/CaptureTimeline.h"
#include "dsp/clean/analyzers/DenoiseSuggestions.h"
#include "dsp/clean/analyzers/HumSearch.h"
#include "dsp/clean/analyzers/NoiseFrames.h"
#include "dsp/clean/analyzers/NoiseProfile.h"

#include <algorithm>
#include <cmath>

namespace ZuvovIvez
{
namespace
{
// Holds the measurements apart from the analyzer until they are complete.
struct Measured
{
    NoiseProfile profile;
    std::optional<NoiseRegion> region;
    std::optional<std::vector<float>> noiseSpectrum; // none without a noise window
};

/** Everything the analysis measures in a compacted capture of `length` samples; nothing when the capture is too
    short or silent, or when a stop is requested. */
std::optional<Measured> measure (const NoiseAnalyzer& analyzer, int64_t length, AnalysisCheckpoint& checkpoint)
{
    if (length < shortestCompactedCapture)
        return std::nullopt;

    // Timeline jumps become restart points, so the envelopes carry no sound from one side of a gap
    // to the other.
    const auto frames = frameCapture (analyzer.capture.data(), length, CaptureTimeline (analyzer.chunks).timelineJumps(),
                                      analyzer.sampleRate, checkpoint);
    const auto profile = frames ? measureNoiseProfile (*frames, checkpoint) : std::nullopt;

    if (! profile)
        return std::nullopt;

    Measured measured { *profile, regionSpanning (analyzer.chunks, analyzer.sampleRate, profile->bandWeight), std::nullopt };

    if (checkpoint.reach (0.75f) || checkpoint.reach (0.8f))
        return std::nullopt;

    measured.noiseSpectrum = HumSearch::noiseWindowSpectrum (analyzer.capture.data(), length, frames->levels,
                                                             profile->noiseFloor, analyzer.sampleRate, checkpoint);

    // A missing spectrum can mean a stop or simply no noise window. Only the stop ends the
    // analysis; the other case goes on with an empty spectrum.
    if (checkpoint.stopRequested())
        return std::nullopt;

    return measured;
}
} // namespace

void NoiseAnalyzer::runAnalysis (float, const StopRequest& stopRequested)
{
    if (state.load() != AnalyzerState::Analysing)
        return;

    AnalysisCheckpoint checkpoint (progress, stopRequested);
    const auto length = compactForAnalysis (*this, shortestCaptureSeconds, checkpoint);
    auto measured = length ? measure (*this, *length, checkpoint) : std::nullopt;

    // Covers a failed compaction as well as a failed measurement.
    if (! measured)
    {
        endAnalysisIdle();
        return;
    }

    const auto& profile = measured->profile;
    auto result = std::make_unique<NoiseMap>();
    result->bandFloorDb = profile.bandFloorDb;

    if (measured->region)
        result->regions.push_back (*measured->region);

    if (measured->noiseSpectrum)
    {
        const auto hum = HumSearch::findHum (*measured->noiseSpectrum, sampleRate);
        result->humFundamentalHz = hum.fundamentalHz;
        result->humLevelDb = hum.levelDb;
        // Moved only after findHum has read it; the member keeps its previous spectrum when this
        // run found none.
        noiseSpectrum = std::move (*measured->noiseSpectrum);
    }
    else
    {
        // Without noise to listen to, the hum found before still stands.
        map.read ([&result] (const NoiseMap& previous)
                  {
                      result->humFundamentalHz = previous.humFundamentalHz;
                      result->humLevelDb = previous.humLevelDb; });
    }

    progress.store (0.97f);

    const auto snr = signalToNoiseDb (profile.speechLevel, profile.noiseFloor);
    const auto suggestions = suggestDenoiseSettings (snr, profile.bandWeight);
    noiseFloor = profile.noiseFloor;
    speechLevel = profile.speechLevel;
    snrDb.store (snr);
    suggestedAmount.store (suggestions.amount);
    suggestedPresence.store (suggestions.presence);
    suggestedSmoothMs.store (suggestions.smoothMs);
    // Published last, so that the levels, the SNR and the suggestions already belong to this map
    // when it appears.
    publishResult (std::move (result));
}

} // namespace ZuvovIvez
