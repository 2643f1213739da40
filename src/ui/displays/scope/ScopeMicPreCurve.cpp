#include "ui/displays/scope/ScopeMicPreCurve.h"

#include "ui/displays/scope/ScopeSpectrumMath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float driveThreshold = 0.02f;
constexpr float fadePerTick = 0.12f;
constexpr float fadedOut = 0.005f;
constexpr int batchSize = 256;
constexpr float smoothingLive = 0.3f;
constexpr float smoothingPost = 0.2f;
// A level is 20 log10(magnitude + 1e-9), floored at -100 dB (a magnitude of 1e-5).
constexpr float magnitudeOffset = 1.0e-9f;
constexpr float magnitudeFloor = 1.0e-5f;
} // namespace

void ScopeMicPreCurve::update (SpscSampleFifo<32768>* inFifo, SpscSampleFifo<32768>* outFifo, const ScopeFft& fft, const ScopeFrame& frame)
{
    fade();
    if (! curveActive && micPreCurveFade < fadedOut)
        return;
    if (inFifo == nullptr || outFifo == nullptr || ! ScopeFft::isAligned (micPreFftData.data()))
        return;
    if (! drainPair (*inFifo, *outFifo, frame.index))
        return;
    if (micPreInCount < fft.size() || micPreOutCount < fft.size())
        return;

    measure (fft);
    const float share = fft.isLive() ? smoothingLive : smoothingPost;
    for (int i = 0; i < fft.numBins(); ++i)
        micPreGainSmooth[(size_t) i] += (micPreGainRatio[(size_t) i] - micPreGainSmooth[(size_t) i]) * share;
    rebuildMicPreDeltaPath (fft, frame.plot, frame.sampleRate);
}

void ScopeMicPreCurve::fade() noexcept
{
    curveActive = micPreEnabled && micPreDriveValue > driveThreshold;
    const float target = curveActive ? std::clamp ((micPreDriveValue - driveThreshold) * 3.0f, 0.0f, 1.0f) : 0.0f;
    micPreCurveFade += (target - micPreCurveFade) * fadePerTick;
}

bool ScopeMicPreCurve::drainPair (SpscSampleFifo<32768>& inFifo, SpscSampleFifo<32768>& outFifo, int frame) noexcept
{
    if (undrained.mustEmptyBefore (frame))
    {
        if (! inFifo.tryClear() || ! outFifo.tryClear())
            return false;
        undrained.emptied();
        micPreInCount = 0;
        micPreOutCount = 0;
    }

    // The taps are read in step, so that both rings cover the same stretch of the voice: of two batches only as many
    // samples as the shorter one holds are kept, and a busy tap ends the drain (the other's batch is lost).
    std::array<float, batchSize> inBatch, outBatch;
    for (;;)
    {
        const int inGot = inFifo.pop (inBatch.data(), batchSize);
        const int outGot = outFifo.pop (outBatch.data(), batchSize);
        const int kept = std::min (inGot, outGot);
        if (kept == 0)
            return true;
        ScopeSampleRing::append (micPreInRing, micPreInWritePos, micPreInCount, inBatch.data(), kept);
        ScopeSampleRing::append (micPreOutRing, micPreOutWritePos, micPreOutCount, outBatch.data(), kept);
    }
}

void ScopeMicPreCurve::measure (const ScopeFft& fft) noexcept
{
    const int numBins = fft.numBins();
    const float perSample = 1.0f / (float) fft.size();
    float* work = micPreFftData.data();

    fft.transformNewest (micPreInRing, micPreInWritePos, work);
    juce::FloatVectorOperations::multiply (micPreInMagnitudes.data(), work, perSample, numBins);

    // The gain in dB, clamp(level(out) - level(in), 0, 12), is taken as the ratio of the floored magnitudes, clamped
    // to 1 .. 10^(12/20): the same number without a logarithm per bin.
    fft.transformNewest (micPreOutRing, micPreOutWritePos, work);
    for (int i = 0; i < numBins; ++i)
    {
        const float out = std::max (work[i] * perSample + magnitudeOffset, magnitudeFloor);
        const float in = std::max (micPreInMagnitudes[(size_t) i] + magnitudeOffset, magnitudeFloor);
        micPreGainRatio[(size_t) i] = std::clamp (out / in, 1.0f, maxGainRatio);
    }
}

void ScopeMicPreCurve::rebuildMicPreDeltaPath (const ScopeFft& fft, juce::Rectangle<int> plot, double sampleRate)
{
    ScopeSpectrumMath::rebuildPath (micPreDeltaPath, deltaPoints, plot, sampleRate, fft.size(), fft.numBins(), micPreGainSmooth.data(), gainHeight);
}

void ScopeMicPreCurve::followBinGrid (int oldBins, int newBins) noexcept
{
    ScopeSpectrumMath::followBinGrid (micPreGainSmooth.data(), oldBins, newBins);
}

float ScopeMicPreCurve::gainHeight (float ratio) noexcept
{
    const float gainDb = ratio > 0.0f ? std::clamp (20.0f * std::log10 (ratio), 0.0f, maxGainDb) : 0.0f;
    return gainDb / maxGainDb / 3.0f;
}
