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

// The largest sum of the absolute weights of the true-peak points (the half-way point's): no estimate exceeds the
// largest of its four samples times this, and the margin covers the rounding of the estimate and of the knee.
constexpr float truePeakBound = 1.25f * 1.001f;

/** The true-peak estimate of a frame of one channel: the newest sample and three points between the middle two of the
    last four (four-point Lagrange). Takes the new sample into the history. */
float truePeakOfNewSample (LimiterProcessor::TruePeakState& state, float sample) noexcept
{
    float* h = state.h;
    h[3] = h[2];
    h[2] = h[1];
    h[1] = h[0];
    h[0] = sample;

    const float quarter = -0.0546875f * h[3] + 0.8203125f * h[2] + 0.2734375f * h[1] - 0.0390625f * h[0];
    const float half = -0.0625f * h[3] + 0.5625f * h[2] + 0.5625f * h[1] - 0.0625f * h[0];
    const float threeQuarter = -0.0390625f * h[3] + 0.2734375f * h[2] + 0.8203125f * h[1] - 0.0546875f * h[0];

    return std::max ({ std::abs (h[0]), std::abs (quarter), std::abs (half), std::abs (threeQuarter) });
}

/** Takes a chunk's samples of one channel into its history without estimating. */
void takeIntoHistory (LimiterProcessor::TruePeakState& state, const float* samples, int numSamples) noexcept
{
    for (int i = std::max (0, numSamples - 4); i < numSamples; ++i)
    {
        float* h = state.h;
        h[3] = h[2];
        h[2] = h[1];
        h[1] = h[0];
        h[0] = samples[i];
    }
}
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
    // The deque's ends are kept in locals; head and offsets stay below the capacity, so one subtraction wraps them.
    const auto capacity = (int32_t) window.size();
    MinEntry* const entries = window.data();
    const auto wrap = [capacity] (int32_t index)
    { return index < capacity ? index : index - capacity; };

    // A gain at or below the front's (the minimum) empties the deque: it becomes the only entry. This is every frame
    // while the gain rests at unity or falls.
    if (windowCount == 0 || newGain <= entries[windowHead].gain)
    {
        entries[windowHead] = { sampleCounter, newGain };
        windowCount = 1;
        return newGain;
    }

    int32_t head = windowHead, count = windowCount;
    const auto dropFront = [&]
    {
        head = wrap (head + 1);
        --count;
    };

    while (count > 0 && entries[head].index <= sampleCounter - lookahead)
        dropFront();

    while (count > 0 && entries[wrap (head + count - 1)].gain >= newGain)
        --count;

    if (count == capacity)
        dropFront();

    entries[wrap (head + count)] = { sampleCounter, newGain };
    windowHead = head;
    windowCount = count + 1;
    return entries[head].gain;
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

    // When no frame's estimate can reach the knee (the ceiling only glides between its present value and its
    // target), every wanted gain is unity: the estimates are skipped and only the histories follow the chunk.
    // A NaN sample is left out of the largest magnitude, as it is left out of every estimate it enters.
    float largest = 0.0f;
    for (int ch = 0; ch < channels; ++ch)
    {
        const auto& h = truePeak[(size_t) ch].h;
        const auto range = juce::FloatVectorOperations::findMinAndMax (writePointers[ch], frames);
        largest = std::max ({ largest, std::abs (h[0]), std::abs (h[1]), std::abs (h[2]), range.getEnd(), -range.getStart() });
    }
    const float lowestKnee = std::min (ceilingDb.getCurrentValue(), ceilingDb.getTargetValue()) - kneeHalfWidthDb;
    const bool belowKnee = truePeakBound * largest < DecibelGain::toGain (lowestKnee);
    if (belowKnee)
        for (int ch = 0; ch < channels; ++ch)
            takeIntoHistory (truePeak[(size_t) ch], writePointers[ch], frames);

    for (int frame = 0; frame < frames; ++frame)
    {
        const float ceiling = ceilingDb.getNextValue();
        if (ceiling != lastCeilingDb)
        {
            lastCeilingDb = ceiling;
            ceilingGain = DecibelGain::toGain (ceiling);
            kneeStartGain = DecibelGain::toGain (ceiling - kneeHalfWidthDb);
        }

        // Below the knee the wanted gain is exactly unity; skip the logarithms there.
        float wanted = 1.0f;
        if (! belowKnee)
        {
            float peak = 0.0f;
            for (int ch = 0; ch < channels; ++ch)
                peak = std::max (peak, truePeakOfNewSample (truePeak[(size_t) ch], writePointers[ch][frame]));

            if (peak > kneeStartGain)
            {
                const float levelDb = DecibelGain::fromGain (peak, levelFloorDb);
                wanted = DecibelGain::toGain (gainReductionDb (levelDb, ceiling));
            }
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
