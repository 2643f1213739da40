#include "dsp/effects/CoarsePitch.h"

#include "dsp/common/VectorSums.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float dipThreshold = 0.15f;

// A dip at twice the lag wins the octave only on a clear margin: on an exactly periodic voice both dips are rounding
// noise, and comparing the noise alone would throw the period an octave down now and then.
constexpr float octaveScale = 0.8f;
constexpr float octaveMargin = 0.01f;

// How far the period moves toward a new estimate: slowly across a jump of about an octave or more.
constexpr float glide = 0.35f;
constexpr float jumpGlide = 0.08f;
} // namespace

void CoarsePitch::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    halfRate = sampleRate / 2.0;
    minimumLag = (int) (halfRate / 1000.0);
    if (minimumLag < 3)
        minimumLag = 2;
    maximumLag = std::max ((int) (halfRate / 70.0), minimumLag + 4);
    analysisLength = 2 * maximumLag;
    hop = std::max (64, (int) (0.012 * sampleRate));
    lowPassCoefficient = (float) (1.0 - std::exp (-juce::MathConstants<double>::twoPi * 0.45 * halfRate / sampleRate));

    ring.assign ((size_t) (2 * maximumLag + 8), 0.0f);
    frame.assign ((size_t) analysisLength, 0.0f);
    normalisedDifference.assign ((size_t) (maximumLag + 2), 0.0f);
    reset();
}

void CoarsePitch::reset() noexcept
{
    std::fill (ring.begin(), ring.end(), 0.0f);
    std::fill (frame.begin(), frame.end(), 0.0f);
    std::fill (normalisedDifference.begin(), normalisedDifference.end(), 0.0f);
    writeIndex = fill = samplesSinceAnalysis = decimationPhase = 0;
    lowPassState = 0.0f;
    period = (float) (sampleRate / 160.0);
}

float CoarsePitch::process (const float* samples, int numSamples) noexcept
{
    const int ringSize = (int) ring.size();
    if (ringSize == 0)
        return period;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = std::isfinite (samples[i]) ? samples[i] : 0.0f;
        lowPassState += (x - lowPassState) * lowPassCoefficient;

        if (decimationPhase == 0)
        {
            ring[(size_t) writeIndex] = lowPassState;
            writeIndex = writeIndex + 1 == ringSize ? 0 : writeIndex + 1;
            fill = std::min (fill + 1, ringSize);
        }
        decimationPhase ^= 1;

        // Counted sample by sample, so the analyses fall on the same samples however the voice comes in blocks.
        if (++samplesSinceAnalysis >= hop && fill >= analysisLength)
        {
            samplesSinceAnalysis = 0;
            analyse();
        }
    }

    return period;
}

void CoarsePitch::analyse() noexcept
{
    const int ringSize = (int) ring.size();
    int index = writeIndex - analysisLength;
    if (index < 0)
        index += ringSize;
    for (auto& sample : frame)
    {
        sample = ring[(size_t) index];
        index = index + 1 == ringSize ? 0 : index + 1;
    }

    computeNormalisedDifference();

    const int lag = findPeriodLag();
    if (lag == 0)
        return;

    const float candidate = 2.0f * (float) lag;
    const float jump = candidate / std::max (period, 1.0f);
    period += (candidate - period) * (jump > 1.5f || jump < 0.67f ? jumpGlide : glide);
}

void CoarsePitch::computeNormalisedDifference() noexcept
{
    const float* r = frame.data();
    normalisedDifference[0] = 1.0f;
    double runningSum = 0.0;

    for (int lag = 1; lag <= maximumLag; ++lag)
    {
        const float difference = VectorSums::squaredDistance (r, r + lag, maximumLag);
        runningSum += difference;
        normalisedDifference[(size_t) lag] = runningSum > 1.0e-9 ? (float) (difference * lag / runningSum) : 1.0f;
    }
}

int CoarsePitch::findPeriodLag() const noexcept
{
    const auto& d = normalisedDifference;

    int lag = minimumLag;
    while (lag <= maximumLag && d[(size_t) lag] >= dipThreshold)
        ++lag;
    if (lag > maximumLag)
        return 0;

    while (lag < maximumLag && d[(size_t) (lag + 1)] < d[(size_t) lag])
        ++lag;

    while (2 * lag <= maximumLag && octaveScale * d[(size_t) lag] > d[(size_t) (2 * lag)] + octaveMargin)
        lag *= 2;

    return lag;
}
