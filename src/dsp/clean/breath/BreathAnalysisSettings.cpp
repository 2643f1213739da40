/*
 * Turns a sensitivity and a sample rate into the thresholds and durations of the breath analysis.
 * Higher sensitivity lowers the thresholds and widens the range of candidate lengths linearly.
 * Durations become frame counts, either truncated or rounded, or sample counts, and several have a
 * floor of one frame.
 */
#include "dsp/clean/breath/BreathAnalysisSettings.h"

#include "dsp/clean/breath/BreathCandidateWindow.h"

#include <algorithm>
#include <cmath>

namespace ZuvovIvez
{
namespace
{
constexpr double frameLength = (double) breathFrameSamples;
} // namespace

BreathAnalysisSettings BreathAnalysisSettings::make (float sensitivity, double sampleRate)
{
    BreathAnalysisSettings settings;
    // Infinity also becomes 0.5 here, because the finite test comes before the clamp.
    const auto s = std::isfinite (sensitivity) ? std::clamp (sensitivity, 0.0f, 1.0f) : 0.5f;
    const auto framesTruncated = [sampleRate] (double seconds)
    { return (int64_t) (seconds * sampleRate / frameLength); };

    // This has to be set before the framesNearest calls below, which read it from the object;
    // otherwise they would use the default 44100.
    settings.sampleRate = sampleRate;
    settings.sensitivity = s;
    settings.floorMult = 2.5f - 1.35f * s;
    settings.breathContrastMin = 5.0f - 3.0f * s;
    settings.speechRelFloor = 0.05f - 0.042f * s;
    settings.leastConfidence = 0.5f - 0.28f * s;

    // At 44100 Hz, 0.035 s is 6.03 frames and becomes 6. The floor of 1 keeps very low rates from
    // giving an empty run.
    settings.minGapFrames = std::max<int64_t> (1, framesTruncated (0.035));
    settings.holdFrames = std::max<int64_t> (1, framesTruncated (0.4));
    settings.shortestCandidate = std::max<int64_t> (1, framesTruncated (0.16 - 0.08 * s));
    settings.longestCandidate = framesTruncated (0.6 + 0.9 * s);
    settings.leastCoreFrames = std::max<int64_t> (1, settings.framesNearest (0.18));
    settings.longCandidateFrames = settings.framesNearest (0.5);
    settings.onsetSearchMinFrames = settings.framesNearest (0.24);
    settings.onsetBackOffFrames = settings.framesNearest (0.08);

    // Rates below about 8000 Hz round 0.08 s to fewer than 3 frames, and then 2 are used.
    if (settings.onsetBackOffFrames < 3)
        settings.onsetBackOffFrames = 2;

    settings.probeGuardSamples = std::llround (0.25 * sampleRate);
    settings.largestOnsetTrimSamples = std::llround (0.18 * sampleRate);
    settings.longestRegionSamples = std::llround (0.86 * sampleRate);
    return settings;
}

int64_t BreathAnalysisSettings::framesNearest (double seconds) const noexcept
{
    return std::llround (seconds * sampleRate / frameLength);
}

int64_t BreathAnalysisSettings::probeCoreTrimFrames (int64_t lengthFrames) const noexcept
{
    // At 44100 Hz the limits are 112 and 59 frames: a probe of 112 frames is trimmed by 21, one of
    // 60 by 12 and one of 59 by 18.
    const auto trimSeconds = lengthFrames >= framesNearest (0.65) ? 0.12 : (lengthFrames > framesNearest (0.34) ? 0.07 : 0.105);
    return std::max<int64_t> (1, framesNearest (trimSeconds));
}

} // namespace ZuvovIvez
