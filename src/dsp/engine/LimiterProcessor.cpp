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
constexpr int kneeCheckFrames = 32; // the stretch of frames whose estimates are skipped together when none can reach the knee

// No estimate exceeds the largest magnitude of the samples it reads times this; the margin covers the rounding of the
// estimate and of the knee.
constexpr float truePeakBound = TruePeakFilter::largestGain * 1.001f;

// The attack settles to within e^-8 of its target (0.03 %) in the lookahead left after the true-peak filter's delay.
constexpr float attackSettlingTimeConstants = 8.0f;

/** The attack's time constant in frames: 0.2 ms, shortened so that the attack settles within the lookahead that is
    left after the true-peak filter's delay; 0 (immediate) without that room. */
float attackFrames (float sampleRate, int32_t lookahead) noexcept
{
    const auto settlingRoom = (float) std::max (0, lookahead - TruePeakFilter::delaySamples);
    return std::min (0.0002f * sampleRate, settlingRoom / attackSettlingTimeConstants);
}

/** The true-peak estimate of a frame of one channel: the new sample and the filter's four points between earlier
    ones. Takes the new sample into the history. */
float truePeakOfNewSample (LimiterProcessor::TruePeakState& state, float sample) noexcept
{
    return std::max (std::abs (sample), TruePeakFilter::largestPoint (state.push (sample)));
}

/** Takes a chunk's samples of one channel into its history without estimating. */
void takeIntoHistory (LimiterProcessor::TruePeakState& state, const float* samples, int numSamples) noexcept
{
    for (int i = std::max (0, numSamples - TruePeakFilter::taps); i < numSamples; ++i)
        state.push (samples[i]);
}

/** The largest magnitude in a channel's history. */
float largestInHistory (const LimiterProcessor::TruePeakState& state) noexcept
{
    float largest = 0.0f;
    for (const float sample : state.ring)
        largest = std::max (largest, std::abs (sample));
    return largest;
}
} // namespace

bool LimiterProcessor::skipBelowKnee (float* const* channels, int numChannels, int start, int length, float kneeStart) noexcept
{
    // A NaN sample is left out of the largest magnitude, as it is left out of every estimate it enters.
    float largest = 0.0f;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (channels[ch] + start, length);
        largest = std::max ({ largest, largestInHistory (truePeak[(size_t) ch]), range.getEnd(), -range.getStart() });
    }

    if (truePeakBound * largest >= kneeStart)
        return false;

    for (int ch = 0; ch < numChannels; ++ch)
        takeIntoHistory (truePeak[(size_t) ch], channels[ch] + start, length);
    return true;
}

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

float LimiterProcessor::lowestWantedGain (float wanted, int32_t lookahead) noexcept
{
    // The deque's ends are kept in locals; head and offsets stay below the capacity, so one subtraction wraps them.
    const auto capacity = (int32_t) window.size();
    MinEntry* const entries = window.data();
    const auto wrap = [capacity] (int32_t index)
    { return index < capacity ? index : index - capacity; };

    // A gain at or below the front's (the minimum) empties the deque: it becomes the only entry. This is every frame
    // while the wanted gain rests at unity or falls.
    if (windowCount == 0 || wanted <= entries[windowHead].gain)
    {
        entries[windowHead] = { sampleCounter, wanted };
        windowCount = 1;
        return wanted;
    }

    int32_t head = windowHead, count = windowCount;
    const auto dropFront = [&]
    {
        head = wrap (head + 1);
        --count;
    };

    // The frames from sampleCounter - lookahead on: the one whose sample comes out now and those after it.
    while (count > 0 && entries[head].index < sampleCounter - lookahead)
        dropFront();

    while (count > 0 && entries[wrap (head + count - 1)].gain >= wanted)
        --count;

    if (count == capacity)
        dropFront();

    entries[wrap (head + count)] = { sampleCounter, wanted };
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
    const float attack = attackFrames (fs, la);
    const float attackCoeff = attack > 0.0f ? std::exp (-1.0f / attack) : 0.0f;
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
    float lowestGain = 1.0f;

    // The ceiling only glides between its present value and its target: no frame's knee starts lower than this.
    const float lowestKneeStart = DecibelGain::toGain (std::min (ceilingDb.getCurrentValue(), ceilingDb.getTargetValue()) - kneeHalfWidthDb);
    bool belowKnee = false;

    for (int frame = 0; frame < frames; ++frame)
    {
        if (frame % kneeCheckFrames == 0)
            belowKnee = skipBelowKnee (writePointers, channels, frame, std::min (kneeCheckFrames, frames - frame), lowestKneeStart);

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

        if (la > 0)
            wanted = lowestWantedGain (wanted, la);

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
            gain = std::min (gain * coeff + (1.0f - coeff), wanted); // never above what the peaks ahead allow
            busyCounter = std::max (busyCounter, 1) - 1;
        }

        gain = std::clamp (gain, minimumGain, 1.0f);
        ++sampleCounter;

        const int32_t readPos = delayWritePos - la < 0 ? delayWritePos - la + ringLength : delayWritePos - la;
        for (int ch = 0; ch < channels; ++ch)
        {
            auto& line = delayLines[(size_t) ch];
            line[(size_t) delayWritePos] = writePointers[ch][frame];
            writePointers[ch][frame] = std::clamp (line[(size_t) readPos] * gain, -ceilingGain, ceilingGain);
        }
        if (++delayWritePos == ringLength)
            delayWritePos = 0;

        lowestGain = std::min (lowestGain, gain);
    }

    // The per-frame reading is monotonic in the gain, so the chunk's minimum reading is the reading
    // of the chunk's smallest gain.
    reductionDb = DecibelGain::fromGain (lowestGain, readingFloorDb);
}
