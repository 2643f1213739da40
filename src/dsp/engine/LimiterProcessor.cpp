#include "dsp/engine/LimiterProcessor.h"

#include "dsp/common/DecibelGain.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr double maxLookaheadSeconds = 0.005;
constexpr double ceilingRampSeconds = 0.015;
constexpr float kneeHalfWidthDb = 1.5f;
constexpr float minimumGain = 0.0625f;
constexpr float readingFloorDb = -48.0f;
constexpr float levelFloorDb = -120.0f;
} // namespace

void LimiterProcessor::prepare (double newSampleRate, int channels, int blockSize)
{
    sampleRate = newSampleRate;
    numChannels = std::max (0, channels);
    maxBlockSize = blockSize;
    maxLookaheadSamples = std::max (0, (int32_t) std::ceil (maxLookaheadSeconds * sampleRate));

    delayLines.assign ((size_t) numChannels, std::vector<float> ((size_t) maxLookaheadSamples + 1, 0.0f));
    delayWritePos = 0;
    sampleCounter = 0;
    window.assign ((size_t) maxLookaheadSamples + 2, MinEntry {});
    windowHead = 0;
    windowCount = 0;
    truePeak.assign ((size_t) numChannels, TruePeakState {});

    ceilingDb.reset (std::max (0, (int) std::floor (ceilingRampSeconds * sampleRate)));
    ceilingDb.setCurrentAndTargetValue (-1.0f);
    gain = 1.0f;
    holdCounter = 0;
    busyCounter = 0;
    lookaheadSamples = 0;
    reductionDb = 0.0f;
}

int32_t LimiterProcessor::computeLookaheadSamples() const noexcept
{
    if (live)
        return 0;

    const auto samples = (int32_t) std::lround ((double) lookaheadMs * 0.001 * sampleRate);
    return std::clamp (samples, 0, std::max (0, maxLookaheadSamples));
}

float LimiterProcessor::gainReductionDb (float levelDb, float ceiling) noexcept
{
    if (levelDb <= ceiling - kneeHalfWidthDb)
        return 0.0f;

    if (levelDb < ceiling + kneeHalfWidthDb)
    {
        const float over = levelDb - ceiling + kneeHalfWidthDb;
        return -over * over / (4.0f * kneeHalfWidthDb);
    }

    return ceiling - levelDb;
}

float LimiterProcessor::applyLookaheadMinimum (float newGain, int32_t lookahead) noexcept
{
    const auto capacity = (int32_t) window.size();
    auto slot = [&] (int32_t offset) -> MinEntry&
    { return window[(size_t) ((windowHead + offset) % capacity)]; };

    while (windowCount > 0 && slot (0).index <= sampleCounter - lookahead)
    {
        windowHead = (windowHead + 1) % capacity;
        --windowCount;
    }

    while (windowCount > 0 && slot (windowCount - 1).gain >= newGain)
        --windowCount;

    if (windowCount == capacity)
    {
        windowHead = (windowHead + 1) % capacity;
        --windowCount;
    }

    slot (windowCount) = { sampleCounter, newGain };
    ++windowCount;
    return slot (0).gain;
}

void LimiterProcessor::process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int channels = std::min ({ buffer.getNumChannels(), (int) numChannels, (int) delayLines.size(), (int) truePeak.size() });
    const int frames = std::min (numSamples, buffer.getNumSamples());
    if (channels <= 0 || frames <= 0 || window.empty())
        return;

    const int32_t la = computeLookaheadSamples();
    lookaheadSamples = la;

    const auto fs = (float) sampleRate;
    const float attackCoeff = std::exp (-1.0f / (0.0002f * fs));
    const float fastCoeff = std::exp (-1.0f / (std::max (0.5f * releaseMs, 30.0f) * 0.001f * fs));
    const float slowCoeff = std::exp (-1.0f / (3.0f * releaseMs * 0.001f * fs));
    const auto hold = (int32_t) (0.002f * fs);
    const auto busyWindow = (int32_t) (0.02f * fs);
    const int32_t busyLimit = 4 * busyWindow;
    const auto busyScale = (float) std::max (busyWindow, 1);

    const int32_t ringLength = maxLookaheadSamples + 1;
    float* const* writePointers = buffer.getArrayOfWritePointers();

    float lastCeilingDb = std::numeric_limits<float>::quiet_NaN();
    float ceilingGain = 1.0f;
    float kneeStartGain = 1.0f;
    float minimumApplied = 1.0f;

    for (int frame = 0; frame < frames; ++frame)
    {
        const float ceiling = ceilingDb.getNextValue();
        if (ceiling != lastCeilingDb)
        {
            lastCeilingDb = ceiling;
            ceilingGain = DecibelGain::toGain (ceiling);
            kneeStartGain = DecibelGain::toGain (ceiling - kneeHalfWidthDb);
        }

        float peak = 0.0f;
        for (int ch = 0; ch < channels; ++ch)
        {
            float* h = truePeak[(size_t) ch].h;
            h[3] = h[2];
            h[2] = h[1];
            h[1] = h[0];
            h[0] = writePointers[ch][frame];

            const float quarter = -0.0546875f * h[3] + 0.8203125f * h[2] + 0.2734375f * h[1] - 0.0390625f * h[0];
            const float half = -0.0625f * h[3] + 0.5625f * h[2] + 0.5625f * h[1] - 0.0625f * h[0];
            const float threeQuarter = -0.0390625f * h[3] + 0.2734375f * h[2] + 0.8203125f * h[1] - 0.0546875f * h[0];

            peak = std::max ({ peak, std::abs (h[0]), std::abs (quarter), std::abs (half), std::abs (threeQuarter) });
        }

        // Below the knee the wanted gain is exactly unity; skip the logarithms there.
        float wanted = 1.0f;
        if (peak > kneeStartGain)
        {
            const float levelDb = DecibelGain::fromGain (peak, levelFloorDb);
            wanted = DecibelGain::toGain (gainReductionDb (levelDb, ceiling));
        }

        if (gain > wanted)
        {
            gain = gain * attackCoeff + wanted * (1.0f - attackCoeff);
            holdCounter = hold;
            busyCounter = std::min (busyCounter + 1, busyLimit);
        }
        else if (holdCounter > 0)
        {
            --holdCounter;
            busyCounter = std::min (busyCounter + 1, busyLimit);
        }
        else
        {
            const float k = std::clamp ((float) busyCounter / busyScale, 0.0f, 1.0f);
            const float coeff = fastCoeff + k * (slowCoeff - fastCoeff);
            gain = gain * coeff + (1.0f - coeff);
            busyCounter = std::max (busyCounter, 1) - 1;
        }

        gain = std::clamp (gain, minimumGain, 1.0f);

        const float applied = la > 0 ? applyLookaheadMinimum (gain, la) : gain;
        ++sampleCounter;

        const int32_t readPos = delayWritePos - la < 0 ? delayWritePos - la + ringLength : delayWritePos - la;
        for (int ch = 0; ch < channels; ++ch)
        {
            auto& line = delayLines[(size_t) ch];
            line[(size_t) delayWritePos] = writePointers[ch][frame];
            writePointers[ch][frame] = std::clamp (line[(size_t) readPos] * applied, -ceilingGain, ceilingGain);
        }
        if (++delayWritePos == ringLength)
            delayWritePos = 0;

        minimumApplied = std::min (minimumApplied, applied);
    }

    // The per-frame reading is monotonic in the applied gain, so the chunk's minimum reading is
    // the reading of the chunk's smallest applied gain.
    reductionDb = DecibelGain::fromGain (minimumApplied, readingFloorDb);
}
