/*
 * Turns one candidate into classifier features: the window is cut from the capture, optionally
 * resampled, then measured, and an unusable window ends the chain with nullptr.
 */
#include "dsp/clean/breath/BreathCandidateFeatures.h"

namespace ZuvovIvez
{

CandidateFeatureRows::CandidateFeatureRows (double sampleRate, bool shouldResample)
    : resample (shouldResample), resampler (sampleRate)
{
}

const breathforest::FeatureRow* CandidateFeatureRows::rowOf (std::span<const float> capture, const RawRegion& candidate)
{
    const auto window = candidateWindow (candidate, static_cast<int64_t> (capture.size()));

    if (window.length() == 0)
        return nullptr;

    const auto* windowStart = capture.data() + window.begin;
    const auto samples = resample ? resampler.resample (windowStart, window.length())
                                  : std::span<const float> (windowStart, (size_t) window.length());

    // Without resampling the window bypasses the resampler's own upper limit, so the limit is
    // applied here, before the size is narrowed to int.
    if (samples.empty() || samples.size() > static_cast<size_t> (CandidateResampler::maxOutputSamples))
        return nullptr;

    return &extractor.extract (samples.data(), static_cast<int> (samples.size()));
}

} // namespace ZuvovIvez
