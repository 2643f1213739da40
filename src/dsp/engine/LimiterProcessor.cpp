#include "dsp/engine/LimiterProcessor.h"

#include "dsp/common/DecibelGain.h"
#include "dsp/common/FloatLanes.h"
#include "dsp/engine/LimiterPeakEstimate.h"
#include "dsp/engine/LimiterTopBand.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace
{
constexpr double maxLookaheadSeconds = 0.005;
constexpr double ceilingRampSeconds = 0.015;
constexpr float kneeHalfWidthDb = 1.5f;
constexpr float minimumGain = 0.001f; // 60 dB of reduction: drive far past any level a voice reaches still meets the ceiling
constexpr float readingFloorDb = -48.0f;
constexpr float levelFloorDb = -120.0f;
constexpr int kneeCheckFrames = 64; // the stretch of frames whose estimates are skipped together when none can reach the knee

// Without lookahead the gain reaches a peak between samples only by the estimate of the newest interval, which cannot
// see the samples after it; the levels are read this much higher, so that what it misses stays small.
constexpr float unforeseenMarginDb = 0.5f;

// The attack settles to within e^-8 of its target (0.03 %) in the lookahead left after the true-peak filter's delay.
constexpr float attackSettlingTimeConstants = 8.0f;

/** The attack's time constant in frames: 0.2 ms, shortened so that the attack settles within the lookahead that is
    left after the true-peak filter's delay; 0 (immediate) without that room. */
float attackFrames (float sampleRate, int32_t lookahead) noexcept
{
    const auto settlingRoom = (float) std::max (0, lookahead - LimiterPeakEstimate::delaySamples);
    return std::min (0.0002f * sampleRate, settlingRoom / attackSettlingTimeConstants);
}

/** The true-peak estimate of a frame of one channel: the new sample and the points between earlier ones, raised by
    the top band's margin, and with newestToo the points between the new sample and the one before. Takes the new
    sample into the history and the top band. */
float truePeakOfNewSample (LimiterProcessor::TruePeakState& state, LimiterTopBand::Follower& topBand, float sample, bool newestToo) noexcept
{
    const float* const newestFirst = state.push (sample);
    const float peak = std::max (std::abs (sample), LimiterPeakEstimate::largestPoint (newestFirst) + topBand.push (newestFirst));
    return newestToo ? std::max (peak, LimiterPeakEstimate::largestNewestPoint (newestFirst)) : peak;
}

/** Takes a chunk's samples of one channel into its history and its top band without estimating: the top band as the
    frames one by one leave it, from the last `window` samples. */
void takeIntoHistory (LimiterProcessor::TruePeakState& state, LimiterTopBand::Follower& topBand, const float* samples, int numSamples) noexcept
{
    const int unfollowed = numSamples - LimiterTopBand::window;
    if (unfollowed >= LimiterPeakEstimate::taps)
        state.takeLast (samples, unfollowed);
    else
        for (int i = 0; i < unfollowed; ++i)
            state.push (samples[i]);
    for (int i = std::max (unfollowed, 0); i < numSamples; ++i)
        topBand.push (state.push (samples[i]));
}

/** The largest magnitude of count samples, four at a time; a sample that is not a number is left out. */
float largestMagnitude (const float* samples, int count) noexcept
{
    auto largest = FloatLanes4::all (0.0f);
    int i = 0;
    for (; i + 4 <= count; i += 4)
        largest = larger (magnitude (FloatLanes4::loadFrom (samples + i)), largest); // not a number -> the lane stays
    const auto pairs = larger (largest, largest.secondPairTwice());
    float result = larger (pairs, pairs.pairsSwapped()).first();
    for (; i < count; ++i)
        result = std::max (result, std::abs (samples[i]));
    return result;
}

/** One channel of a stretch of frames: each sample goes into the delay ring and the sample of la frames before comes
    out, times the frame's gain and clamped to the frame's ceiling. */
void delayAndApplyGains (float* ring, int ringLength, int writePos, float* samples, int numFrames, int la, const float* gains,
                         const float* ceilingGains) noexcept
{
    std::array<float, kneeCheckFrames> delayed;
    for (int i = 0; i < numFrames; ++i)
    {
        // The sample of la frames before lies in this stretch or, for the first la frames, in the ring.
        const int ringPos = writePos + i - la;
        delayed[(size_t) i] = i >= la ? samples[i - la] : ring[ringPos < 0 ? ringPos + ringLength : ringPos];
    }

    for (int i = 0, pos = writePos; i < numFrames;)
    {
        const int run = std::min (numFrames - i, ringLength - pos);
        std::copy (samples + i, samples + i + run, ring + pos);
        i += run;
        pos = 0;
    }

    for (int i = 0; i < numFrames; ++i)
        samples[i] = std::clamp (delayed[(size_t) i] * gains[i], -ceilingGains[i], ceilingGains[i]);
}
} // namespace

bool LimiterProcessor::skipBelowKnee (float* const* channels, int numChannels, int start, int length, float kneeStart) noexcept
{
    // A NaN sample is left out of the largest magnitude, as it is left out of every estimate it enters.
    float largest = 0.0f, topBandBefore = 0.0f;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        largest = std::max ({ largest, largestMagnitude (truePeak[(size_t) ch].newestFirst(), LimiterPeakEstimate::taps),
                              largestMagnitude (channels[ch] + start, length) });
        topBandBefore = std::max (topBandBefore, topBand[(size_t) ch].largest());
    }

    // No estimate exceeds the largest magnitude of the samples it reads times the kernel's largest gain, and its top
    // band's margin is one taken before the stretch or one of the stretch's samples times the high-pass's largest gain.
    if (largest * estimateBound + std::max (topBandBefore, largest * topBandBound) >= kneeStart)
        return false;

    for (int ch = 0; ch < numChannels; ++ch)
        takeIntoHistory (truePeak[(size_t) ch], topBand[(size_t) ch], channels[ch] + start, length);
    return true;
}

void LimiterProcessor::prepare (double newSampleRate, int channels, int blockSize)
{
    sampleRate = newSampleRate;
    numChannels = std::max (0, channels);
    maxBlockSize = blockSize;
    maxLookaheadSamples = std::max (0, (int32_t) std::ceil (maxLookaheadSeconds * sampleRate));

    // The bounds of what an estimate and its top band's margin can read above their samples; the allowance covers the
    // rounding of the estimate and of the knee.
    estimateBound = LimiterPeakEstimate::kernel().largestGain * 1.001f;
    topBandBound = LimiterTopBand::filter().largestGain * 1.001f;

    delayLines.assign ((size_t) numChannels, std::vector<float> ((size_t) maxLookaheadSamples + 1, 0.0f));
    delayWritePos = 0;
    sampleCounter = 0;
    window.assign ((size_t) maxLookaheadSamples + 2, MinEntry {});
    windowHead = 0;
    windowCount = 0;
    truePeak.assign ((size_t) numChannels, TruePeakState {});
    topBand.assign ((size_t) numChannels, LimiterTopBand::Follower {});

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

float LimiterProcessor::lowestWantedGain (float wanted, int32_t lookahead, int64_t frameIndex) noexcept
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
        entries[windowHead] = { frameIndex, wanted };
        windowCount = 1;
        return wanted;
    }

    int32_t head = windowHead, count = windowCount;
    const auto dropFront = [&]
    {
        head = wrap (head + 1);
        --count;
    };

    // The frames from frameIndex - lookahead on: the one whose sample comes out now and those after it.
    while (count > 0 && entries[head].index < frameIndex - lookahead)
        dropFront();

    while (count > 0 && entries[wrap (head + count - 1)].gain >= wanted)
        --count;

    if (count == capacity)
        dropFront();

    entries[wrap (head + count)] = { frameIndex, wanted };
    windowHead = head;
    windowCount = count + 1;
    return entries[head].gain;
}

namespace
{
/** The gain envelope of one chunk, held in locals: attack toward a lower wanted gain, hold, then a release toward
    unity (never above the wanted gain) that is slower after sustained limiting. */
struct Envelope
{
    float attackCoeff, fastCoeff, slowCoeff, busyScale;
    int32_t hold, busyLimit;
    float gain;
    int32_t holdLeft, busy;

    float step (float wanted) noexcept
    {
        if (gain > wanted)
        {
            gain = gain * attackCoeff + wanted * (1.0f - attackCoeff);
            holdLeft = hold;
            busy = std::min (busy + 1, busyLimit);
        }
        else if (holdLeft > 0)
        {
            --holdLeft;
            busy = std::min (busy + 1, busyLimit);
        }
        else
        {
            const float coeff = releaseCoeff (busy);
            gain = std::min (gain * coeff + (1.0f - coeff), wanted); // never above what the peaks ahead allow
            busy = std::max (busy, 1) - 1;
        }

        gain = std::clamp (gain, minimumGain, 1.0f);
        return gain;
    }

    /** The release's coefficient after a busy count: from the fast one at 0 to the slow one at busyScale and above. */
    float releaseCoeff (int32_t busyCount) const noexcept
    {
        const float k = std::clamp ((float) busyCount / busyScale, 0.0f, 1.0f);
        return fastCoeff + k * (slowCoeff - fastCoeff);
    }

    /** The gains of frames whose wanted gain is unity into gains[0 ... length), the very gains step (1.0f) gives frame
        by frame; returns the lowest. Worked in runs: the hold, where the gain stands, then the release in stretches
        whose coefficient stands still (the slow one while the busy count is at busyScale or above, the fast one once
        it is 0) or moves with the count in between. */
    float towardUnity (float* gains, int length) noexcept
    {
        // Every step clamps the gain to unity at most, so step (1.0f) never attacks.
        const int held = std::min (holdLeft, length);
        std::fill (gains, gains + held, gain);
        holdLeft -= held;
        busy = std::min (busy + held, busyLimit);
        float lowest = held > 0 ? gain : 1.0f;

        for (int i = held; i < length;)
        {
            // The slow coefficient stands while the count is at busyScale or above, the fast one once it is 0; in
            // between the coefficient follows the count frame by frame.
            int run = length - i;
            float runLowest = 1.0f;
            if ((float) busy >= busyScale || busy == 0)
            {
                if (busy > 0)
                    run = std::min (run, busy - (int32_t) busyScale + 1);
                const float coeff = releaseCoeff (busy);
                runLowest = releaseToUnity (gains + i, run, [coeff] (int)
                                            { return coeff; });
            }
            else
            {
                run = std::min (run, busy);
                runLowest = releaseToUnity (gains + i, run, [this] (int frame)
                                            { return releaseCoeff (busy - frame); });
            }
            lowest = std::min (lowest, runLowest);
            busy = std::max (busy - run, 0);
            i += run;
        }
        return lowest;
    }

    /** The release toward unity over frames with the coefficient of each; returns the lowest gain. */
    template <typename Coefficient>
    float releaseToUnity (float* gains, int length, Coefficient&& coefficientOfFrame) noexcept
    {
        float g = gain, lowest = 1.0f;
        for (int i = 0; i < length; ++i)
        {
            const float coeff = coefficientOfFrame (i);
            g = std::clamp (std::min (g * coeff + (1.0f - coeff), 1.0f), minimumGain, 1.0f);
            gains[i] = g;
            lowest = std::min (lowest, g);
        }
        gain = g;
        return lowest;
    }
};
} // namespace

void LimiterProcessor::process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int channels = std::min ({ buffer.getNumChannels(), (int) numChannels, (int) delayLines.size(), (int) truePeak.size(), (int) topBand.size() });
    const int frames = std::min (numSamples, buffer.getNumSamples());
    if (channels <= 0 || frames <= 0 || window.empty())
        return;

    const int32_t la = computeLookaheadSamples();
    lookaheadSamples = la;
    const bool estimateNewest = la < LimiterPeakEstimate::delaySamples; // the points come too late for the sample
    const float marginDb = estimateNewest ? unforeseenMarginDb : 0.0f;

    const auto fs = (float) sampleRate;
    const float attack = attackFrames (fs, la);
    const auto busyWindow = (int32_t) (0.02f * fs);
    Envelope envelope { attack > 0.0f ? std::exp (-1.0f / attack) : 0.0f,
                        std::exp (-1.0f / (std::max (0.5f * releaseMs, 30.0f) * 0.001f * fs)),
                        std::exp (-1.0f / (3.0f * releaseMs * 0.001f * fs)),
                        (float) std::max (busyWindow, 1),
                        (int32_t) (0.002f * fs),
                        4 * busyWindow,
                        gain,
                        holdCounter,
                        busyCounter };

    const int32_t ringLength = maxLookaheadSamples + 1;
    float* const* writePointers = buffer.getArrayOfWritePointers();

    float lastCeilingDb = std::numeric_limits<float>::quiet_NaN();
    float ceilingGain = 1.0f;
    float kneeStartGain = 1.0f;
    const auto followCeiling = [&] (float ceiling)
    {
        if (ceiling != lastCeilingDb)
        {
            lastCeilingDb = ceiling;
            ceilingGain = DecibelGain::toGain (ceiling);
            kneeStartGain = DecibelGain::toGain (ceiling - kneeHalfWidthDb - marginDb);
        }
    };
    float lowestGain = 1.0f;

    // The ceiling only glides between its present value and its target: no frame's knee starts lower than this.
    const float lowestKneeStart = DecibelGain::toGain (std::min (ceilingDb.getCurrentValue(), ceilingDb.getTargetValue()) - kneeHalfWidthDb - marginDb);

    // Stretch by stretch: first the gain of every frame (the envelope is a recurrence), then each channel's samples
    // through the delay, the gains and the ceiling together.
    std::array<float, kneeCheckFrames> gains, ceilingGains;
    for (int start = 0; start < frames; start += kneeCheckFrames)
    {
        const int length = std::min (kneeCheckFrames, frames - start);
        const bool belowKnee = skipBelowKnee (writePointers, channels, start, length, lowestKneeStart);

        if (belowKnee && la == 0 && ! ceilingDb.isSmoothing())
        {
            // Every wanted gain of the stretch is unity and the ceiling stands still: only the envelope moves.
            followCeiling (ceilingDb.getTargetValue());
            std::fill (ceilingGains.begin(), ceilingGains.begin() + length, ceilingGain);
            lowestGain = std::min (lowestGain, envelope.towardUnity (gains.data(), length));
            sampleCounter += length;
        }
        else
        {
            int64_t frameIndex = sampleCounter;
            for (int i = 0; i < length; ++i)
            {
                const float ceiling = ceilingDb.getNextValue();
                followCeiling (ceiling);
                ceilingGains[(size_t) i] = ceilingGain;

                // Below the knee the wanted gain is exactly unity; skip the logarithms there.
                float wanted = 1.0f;
                if (! belowKnee)
                {
                    float peak = 0.0f;
                    for (int ch = 0; ch < channels; ++ch)
                        peak = std::max (peak, truePeakOfNewSample (truePeak[(size_t) ch], topBand[(size_t) ch], writePointers[ch][start + i],
                                                                    estimateNewest));

                    if (peak > kneeStartGain)
                    {
                        const float levelDb = DecibelGain::fromGain (peak, levelFloorDb) + marginDb;
                        wanted = DecibelGain::toGain (gainReductionDb (levelDb, ceiling));
                    }
                }

                if (la > 0)
                    wanted = lowestWantedGain (wanted, la, frameIndex);

                gains[(size_t) i] = envelope.step (wanted);
                lowestGain = std::min (lowestGain, gains[(size_t) i]);
                ++frameIndex;
            }
            sampleCounter = frameIndex;
        }

        for (int ch = 0; ch < channels; ++ch)
            delayAndApplyGains (delayLines[(size_t) ch].data(), ringLength, delayWritePos, writePointers[ch] + start, length, la,
                                gains.data(), ceilingGains.data());
        delayWritePos = (delayWritePos + length) % ringLength;
    }

    gain = envelope.gain;
    holdCounter = envelope.holdLeft;
    busyCounter = envelope.busy;

    // The per-frame reading is monotonic in the gain, so the chunk's minimum reading is the reading
    // of the chunk's smallest gain.
    reductionDb = DecibelGain::fromGain (lowestGain, readingFloorDb);
}
