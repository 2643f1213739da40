/*
 * Maps candidate frames to capture samples and converts a window to the feature rate. The output
 * length is worked out first, and both the refusal of unsuitable windows and the buffer size rest
 * on it.
 */
#include "dsp/clean/breath/BreathCandidateWindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZuvovIvez
{
namespace
{
/** 256 x frame clamped to 0 .. captureLen, without overflowing for frames far outside the capture. */
int64_t frameToSample (int64_t frame, int64_t captureLen) noexcept
{
    if (frame <= 0 || captureLen <= 0)
        return 0;

    // Comparing with the quotient first keeps the product below from overflowing: with 1000
    // samples the quotient is 3, so frame 4 returns 1000 and frame 3 gives 768.
    if (frame > captureLen / breathFrameSamples)
        return captureLen;

    return std::min (frame * breathFrameSamples, captureLen);
}
} // namespace

SampleSpan candidateWindow (const RawRegion& candidate, int64_t captureLen) noexcept
{
    return { frameToSample (candidate.startFrame, captureLen), frameToSample (candidate.endFrame, captureLen) };
}

bool needsResampling (double sampleRate) noexcept { return std::abs (sampleRate - breathFeatureRate) >= 1.0; }

CandidateResampler::CandidateResampler (double rate) : sourceRate (rate) {}

int64_t CandidateResampler::outputLength (int64_t numSamples, double rate) noexcept
{
    if (! (rate > 0.0) || ! std::isfinite (rate) || numSamples <= 0)
        return 0;

    const auto length = std::floor (static_cast<double> (numSamples) / (rate / breathFeatureRate));
    // Compared as a double, because converting one too large for int64_t is undefined; an overlong
    // result becomes maxOutputSamples + 1, which resample refuses.
    return length < static_cast<double> (maxOutputSamples + 1) ? static_cast<int64_t> (length) : maxOutputSamples + 1;
}

std::span<const float> CandidateResampler::resample (const float* window, int64_t numSamples)
{
    const auto length = outputLength (numSamples, sourceRate);

    if (length < minOutputSamples || length > maxOutputSamples)
        return {};

    if (output.size() < static_cast<size_t> (length))
        output.resize (static_cast<size_t> (length));

    // The interpolator carries samples over between calls, so without the reset a window's result
    // would depend on the one before it.
    interpolator.reset();
    // The bounded call feeds zeros rather than reading past the window (the floor above keeps it inside anyway).
    interpolator.process (sourceRate / breathFeatureRate, window, output.data(), static_cast<int> (length),
                          static_cast<int> (std::min<int64_t> (numSamples, std::numeric_limits<int>::max())), 0);
    return { output.data(), static_cast<size_t> (length) };
}

} // namespace ZuvovIvez
