#include "dsp/engine/LimiterProcessor.h"

#include "dsp/common/DecibelGain.h"
#include "dsp/common/FloatLanes.h"
#include "dsp/engine/LimiterPeakEstimate.h"
#include "dsp/engine/LimiterTopBand.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr double maxLookaheadSeconds = 0.005;
constexpr double ceilingRampSeconds = 0.015;
constexpr float kneeHalfWidthDb = 1.5f;
constexpr float minimumGain = 0.001f; // 60 dB of reduction: drive far past any level a voice reaches still meets the ceiling
constexpr float readingFloorDb = -48.0f;
constexpr float levelFloorDb = -120.0f;
constexpr int kneeCheckFrames = 128; // the stretch of frames whose estimates are bounded together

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

// A channel's recent input, newest first: a stretch's frames at the end of the first kneeCheckFrames places (its
// newest at kneeCheckFrames - length, its oldest at kneeCheckFrames - 1), then the samples before the stretch. A frame's
// estimate reads its 16 samples and the top band's outputs of the 31 frames before it, each of which reads 16.
constexpr int historyFrames = 56;
constexpr int recentInputLength = kneeCheckFrames + historyFrames;

// The outputs of the top band a stretch's estimates can read: those of its frames and the window's frames before them.
constexpr int topBandOutputsEnd = kneeCheckFrames + LimiterTopBand::window - 1;

// The samples that the estimates of a stretch of length frames and their top bands read, and the second differences
// among them, lie in the first length + readBeyond places from the stretch's newest sample.
constexpr int readBeyond = LimiterTopBand::window - 1 + LimiterPeakEstimate::taps;
static_assert (kneeCheckFrames + readBeyond + 3 + 2 < recentInputLength, "room for reading four at a time");

// Rounding: a point or a top-band output computed in single precision lies within 16 roundings of its weights' sum,
// far below this share of the largest magnitude of a sample; the bounds' own products are raised by the same factor.
constexpr float roundingAllowance = 1.0e-4f;
constexpr float boundFactor = 1.001f;

/** The largest of four lanes. */
float largestLane (FloatLanes4 lanes) noexcept
{
    const auto pairs = larger (lanes, lanes.secondPairTwice());
    return larger (pairs, pairs.pairsSwapped()).first();
}

/** The largest of count values (count a multiple of 4). */
float largestOf (const float* values, int count) noexcept
{
    auto largest = FloatLanes4::loadFrom (values);
    for (int i = 4; i < count; i += 4)
        largest = larger (largest, FloatLanes4::loadFrom (values + i));
    return largestLane (largest);
}

/** One channel of a stretch of frames: each sample goes into the delay ring and the sample of la frames before comes
    out, times the frame's gain and clamped to the frame's ceiling. */
void delayAndApplyGains (float* ring, int ringLength, int writePos, float* samples, int numFrames, int la, const float* gains,
                         const float* ceilingGains) noexcept
{
    const auto writeToRing = [&]
    {
        for (int i = 0, pos = writePos; i < numFrames;)
        {
            const int run = std::min (numFrames - i, ringLength - pos);
            std::copy (samples + i, samples + i + run, ring + pos);
            i += run;
            pos = 0;
        }
    };

    // Without lookahead each sample comes out as it goes in; the ring still takes it for a lookahead set later.
    if (la == 0)
    {
        writeToRing();
        for (int i = 0; i < numFrames; ++i)
            samples[i] = std::clamp (samples[i] * gains[i], -ceilingGains[i], ceilingGains[i]);
        return;
    }

    // The sample of la frames before lies, for the first la frames, in the ring (from la places before the write
    // position, wrapping at its end), and after them in this stretch.
    std::array<float, kneeCheckFrames> delayed;
    const int fromRing = std::min (la, numFrames);
    const int readPos = writePos - la < 0 ? writePos - la + ringLength : writePos - la;
    const int beforeWrap = std::min (fromRing, ringLength - readPos);
    std::copy (ring + readPos, ring + readPos + beforeWrap, delayed.begin());
    std::copy (ring, ring + fromRing - beforeWrap, delayed.begin() + beforeWrap);
    std::copy (samples, samples + numFrames - fromRing, delayed.begin() + fromRing);
    writeToRing();

    for (int i = 0; i < numFrames; ++i)
        samples[i] = std::clamp (delayed[(size_t) i] * gains[i], -ceilingGains[i], ceilingGains[i]);
}
} // namespace

float LimiterProcessor::boundEstimates (float* const* channels, int numChannels, int start, int length, bool newestToo, float* bounds) noexcept
{
    const int newest = kneeCheckFrames - length;
    const int secondDifferences = (length + readBeyond + 3) / 4 * 4;
    bool bounded = true, boundsEmpty = true;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* const recent = recentInput[(size_t) ch].data();
        const float* const samples = channels[ch] + start;
        for (int i = 0; i < length; ++i)
            recent[kneeCheckFrames - 1 - i] = samples[i];

        // How much the stretch's samples bend and how large they are (read four at a time, with up to three samples
        // before them); a sample that is not finite turns `unknown` into a NaN (inf times 0 is one).
        auto bend = FloatLanes4::all (0.0f), level = FloatLanes4::all (0.0f), unknown = FloatLanes4::all (0.0f);
        for (int j = newest; j < kneeCheckFrames; j += 4)
        {
            const auto here = FloatLanes4::loadFrom (recent + j);
            const auto next = FloatLanes4::loadFrom (recent + j + 1);
            bend = larger (magnitude (here - (next + next) + FloatLanes4::loadFrom (recent + j + 2)), bend);
            level = larger (magnitude (here), level);
            unknown = unknown + here * FloatLanes4::all (0.0f);
        }
        const auto pairs = unknown + unknown.secondPairTwice();
        const StretchExtent own { length, largestLane (bend), largestLane (level), ! std::isnan ((pairs + pairs.pairsSwapped()).first()) };

        // The samples before the stretch that its estimates read: those of the latest stretches, whose extents were
        // found when they were new. If any is not finite, no frame of the stretch is bounded.
        auto& extents = recentExtents[(size_t) ch];
        float largestBend = own.bend, largestLevel = own.level;
        bool finite = own.finite;
        for (int covered = 0, e = extents.newest; covered < secondDifferences - length; e = (e - 1) & (int) (extents.entries.size() - 1))
        {
            const auto& before = extents.entries[(size_t) e];
            largestBend = std::max (largestBend, before.bend);
            largestLevel = std::max (largestLevel, before.level);
            finite = finite && before.finite;
            covered += before.length;
        }
        extents.newest = (extents.newest + 1) & (int) (extents.entries.size() - 1);
        extents.entries[(size_t) extents.newest] = own;
        if (! finite)
        {
            bounded = false;
            continue;
        }

        const auto spreadOf = [&] (const LimiterPeakEstimate::SmoothBound& bound)
        { return FloatLanes4::all (bound.curvatureGain * largestBend + (bound.levelGain + roundingAllowance) * largestLevel); };
        const auto pointsSpread = spreadOf (pointsBound), newestSpread = spreadOf (newestBound);
        const auto pointsNear = FloatLanes4::all (pointsBound.nearGain), newestNear = FloatLanes4::all (newestBound.nearGain);

        // Frame by frame, four at a time (from the newest): the sample itself, the eight points between the samples 7
        // and 8 places back with their top band, and without the lookahead the newest interval's points.
        for (int back = newest; back < kneeCheckFrames; back += 4)
        {
            const auto sample = magnitude (FloatLanes4::loadFrom (recent + back));
            const auto around = larger (magnitude (FloatLanes4::loadFrom (recent + back + LimiterPeakEstimate::delaySamples - 1)),
                                        magnitude (FloatLanes4::loadFrom (recent + back + LimiterPeakEstimate::delaySamples)));
            auto bound = larger (sample, pointsNear * around + pointsSpread);
            if (newestToo)
                bound = larger (bound, newestNear * larger (sample, magnitude (FloatLanes4::loadFrom (recent + back + 1))) + newestSpread);
            if (! boundsEmpty)
                bound = larger (bound, FloatLanes4::loadFrom (bounds + back));
            bound.storeTo (bounds + back);
        }
        boundsEmpty = false;
    }

    if (! bounded)
    {
        std::fill (bounds + newest, bounds + kneeCheckFrames, std::numeric_limits<float>::infinity());
        return std::numeric_limits<float>::infinity();
    }
    return juce::FloatVectorOperations::findMaximum (bounds + newest, length);
}

int LimiterProcessor::lookAheadOverUnity (float* applied, int length, int32_t lookahead) noexcept
{
    if (lookahead <= 0)
    {
        std::fill (applied, applied + length, 1.0f);
        return 0;
    }

    // The deque's gains rise from its front; those below unity leave it lookahead frames after the last of them was
    // wanted, and from then on every frame applies unity and leaves only itself in the deque.
    const auto capacity = (int32_t) window.size();
    int64_t lastBelowUnity = std::numeric_limits<int64_t>::min();
    for (int32_t e = windowCount - 1; e >= 0; --e)
    {
        const auto& entry = window[(size_t) ((windowHead + e) % capacity)];
        if (entry.gain < 1.0f)
        {
            lastBelowUnity = entry.index;
            break;
        }
    }
    const int frameByFrame = lastBelowUnity == std::numeric_limits<int64_t>::min()
                                 ? 0
                                 : (int) std::clamp<int64_t> (lastBelowUnity + lookahead + 1 - sampleCounter, 0, length);
    for (int i = 0; i < frameByFrame; ++i)
        applied[i] = lowestWantedGain (1.0f, lookahead, sampleCounter + i);
    if (frameByFrame < length)
    {
        std::fill (applied + frameByFrame, applied + length, 1.0f);
        window[(size_t) windowHead] = { sampleCounter + length - 1, 1.0f };
        windowCount = 1;
    }
    return frameByFrame;
}

float LimiterProcessor::estimateOfFrame (int numChannels, int back, int length, bool newestToo, bool& topBandReady) noexcept
{
    if (! topBandReady)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            for (int g = kneeCheckFrames - length; g < topBandOutputsEnd; ++g)
                topBandOutputs[(size_t) ch][(size_t) g] = LimiterTopBand::outputMagnitude (recentInput[(size_t) ch].data() + g);
        topBandReady = true;
    }

    float peak = 0.0f;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const float* const newestFirst = recentInput[(size_t) ch].data() + back;
        const float margin = largestOf (topBandOutputs[(size_t) ch].data() + back, LimiterTopBand::window);
        const float points = std::max (std::abs (newestFirst[0]), LimiterPeakEstimate::largestPoint (newestFirst) + margin);
        peak = std::max (peak, newestToo ? std::max (points, LimiterPeakEstimate::largestNewestPoint (newestFirst)) : points);
    }
    return peak;
}

void LimiterProcessor::prepare (double newSampleRate, int channels, int blockSize)
{
    sampleRate = newSampleRate;
    numChannels = std::max (0, channels);
    maxBlockSize = blockSize;
    maxLookaheadSamples = std::max (0, (int32_t) std::ceil (maxLookaheadSeconds * sampleRate));

    // The bounds of the estimates: the points with their top band's margin, and the newest interval's points. The
    // margin's outputs lie over the stretch and the frames before, so its part near the middle tap counts as level.
    const auto& kernel = LimiterPeakEstimate::kernel();
    const auto& topBandBound = LimiterTopBand::filter().bound;
    pointsBound = { kernel.pointsBound.nearGain * boundFactor,
                    (kernel.pointsBound.curvatureGain + topBandBound.curvatureGain) * boundFactor,
                    (kernel.pointsBound.levelGain + topBandBound.nearGain + topBandBound.levelGain) * boundFactor };
    newestBound = { kernel.newestBound.nearGain * boundFactor, kernel.newestBound.curvatureGain * boundFactor,
                    kernel.newestBound.levelGain * boundFactor };

    delayLines.assign ((size_t) numChannels, std::vector<float> ((size_t) maxLookaheadSamples + 1, 0.0f));
    delayWritePos = 0;
    sampleCounter = 0;
    window.assign ((size_t) maxLookaheadSamples + 2, MinEntry {});
    windowHead = 0;
    windowCount = 0;
    recentInput.assign ((size_t) numChannels, std::vector<float> ((size_t) recentInputLength, 0.0f));
    topBandOutputs.assign ((size_t) numChannels, std::vector<float> ((size_t) topBandOutputsEnd + LimiterTopBand::window, 0.0f));
    RecentExtents silence; // the recent input starts silent
    silence.entries.fill ({ recentInputLength, 0.0f, 0.0f, true });
    recentExtents.assign ((size_t) numChannels, silence);

    ceilingDb.reset (std::max (0, (int) std::floor (ceilingRampSeconds * sampleRate)));
    ceilingDb.setCurrentAndTargetValue (-1.0f);
    gain = 1.0f;
    holdCounter = 0;
    busyCounter = 0;
    lookaheadSamples = 0;
    reductionDb = 0.0f;
    envelopeCoefficients = {};
    ceilingGains = {};
    readingGain = std::numeric_limits<float>::quiet_NaN();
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

        // At unity the release stays there: gain x coefficient + (1 - coefficient) is 1 exactly, as 1 - coefficient is
        // exact for a coefficient of a half or more; only the busy count falls.
        if (gain == 1.0f && risesPlainly())
        {
            std::fill (gains + held, gains + length, 1.0f);
            busy = std::max (busy - (length - held), 0);
            return lowest;
        }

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
        if (risesPlainly())
        {
            // With a coefficient c of a half or more, 1 - c is exact, and from a gain g within [minimumGain, 1] the
            // rounded g c + (1 - c) lies within [g, 1]: the clamps change nothing and the first gain is the lowest.
            for (int i = 0; i < length; ++i)
            {
                const float coeff = coefficientOfFrame (i);
                g = g * coeff + (1.0f - coeff);
                gains[i] = g;
            }
            lowest = length > 0 ? gains[0] : 1.0f;
        }
        else
        {
            for (int i = 0; i < length; ++i)
            {
                const float coeff = coefficientOfFrame (i);
                g = std::clamp (std::min (g * coeff + (1.0f - coeff), 1.0f), minimumGain, 1.0f);
                gains[i] = g;
                lowest = std::min (lowest, g);
            }
        }
        gain = g;
        return lowest;
    }

    /** Both coefficients, and so every one between them, are a half or more, and the gain lies within its range. */
    bool risesPlainly() const noexcept
    {
        return fastCoeff >= 0.5f && slowCoeff >= 0.5f && gain >= minimumGain && gain <= 1.0f;
    }
};
} // namespace

void LimiterProcessor::process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int channels = std::min ({ buffer.getNumChannels(), (int) numChannels, (int) delayLines.size(), (int) recentInput.size(), (int) topBandOutputs.size(), (int) recentExtents.size() });
    const int frames = std::min (numSamples, buffer.getNumSamples());
    if (channels <= 0 || frames <= 0 || window.empty())
        return;

    const int32_t la = computeLookaheadSamples();
    lookaheadSamples = la;
    const bool estimateNewest = la < LimiterPeakEstimate::delaySamples; // the points come too late for the sample
    const float marginDb = estimateNewest ? unforeseenMarginDb : 0.0f;

    const auto fs = (float) sampleRate;
    const auto busyWindow = (int32_t) (0.02f * fs);
    const auto& coefficients = envelopeCoefficientsFor (la);
    Envelope envelope { coefficients.attack,
                        coefficients.fastRelease,
                        coefficients.slowRelease,
                        (float) std::max (busyWindow, 1),
                        (int32_t) (0.002f * fs),
                        4 * busyWindow,
                        gain,
                        holdCounter,
                        busyCounter };

    const int32_t ringLength = maxLookaheadSamples + 1;
    float* const* writePointers = buffer.getArrayOfWritePointers();

    float lowestGain = 1.0f;

    // Stretch by stretch: first a bound of every frame's estimate, then the estimates of the frames whose bound reaches
    // the knee, the wanted gains, their lowest over the lookahead and the envelope (a recurrence), then each channel's
    // samples through the delay, the gains and the ceiling together.
    std::array<float, kneeCheckFrames + 4> bounds;
    std::array<float, kneeCheckFrames> gains, frameCeilings;
    for (int start = 0; start < frames; start += kneeCheckFrames)
    {
        const int length = std::min (kneeCheckFrames, frames - start);
        const float largestBound = boundEstimates (writePointers, channels, start, length, estimateNewest, bounds.data());

        const bool gliding = ceilingDb.isSmoothing();
        if (! gliding)
        {
            followCeiling (ceilingDb.getTargetValue(), marginDb);
            std::fill (frameCeilings.begin(), frameCeilings.begin() + length, ceilingGains.ceiling);
        }

        int unityFrom = length; // the gains from here on are unity
        if (! gliding && largestBound <= ceilingGains.kneeStart)
            unityFrom = lookAheadOverUnity (gains.data(), length, la);
        else
        {
            bool topBandReady = false;
            for (int i = 0; i < length; ++i)
            {
                const float ceiling = gliding ? ceilingDb.getNextValue() : ceilingGains.ceilingDb;
                if (gliding)
                {
                    followCeiling (ceiling, marginDb);
                    frameCeilings[(size_t) i] = ceilingGains.ceiling;
                }

                // Below the knee the wanted gain is exactly unity; only a frame whose bound reaches it is estimated.
                float wanted = 1.0f;
                const int back = kneeCheckFrames - 1 - i;
                if (bounds[(size_t) back] > ceilingGains.kneeStart)
                {
                    const float peak = estimateOfFrame (channels, back, length, estimateNewest, topBandReady);
                    if (peak > ceilingGains.kneeStart)
                    {
                        const float levelDb = DecibelGain::fromGain (peak, levelFloorDb) + marginDb;
                        wanted = DecibelGain::toGain (gainReductionDb (levelDb, ceiling));
                    }
                }
                gains[(size_t) i] = la > 0 ? lowestWantedGain (wanted, la, sampleCounter + i) : wanted;
            }
        }
        sampleCounter += length;

        // The envelope: frame by frame, but where the applied gain rests at unity in runs.
        for (int i = 0; i < length;)
        {
            int run = 0;
            while (i + run < unityFrom && gains[(size_t) (i + run)] == 1.0f)
                ++run;
            if (i + run == unityFrom)
                run = length - i;
            if (run > 0)
            {
                lowestGain = std::min (lowestGain, envelope.towardUnity (gains.data() + i, run));
                i += run;
            }
            else
            {
                gains[(size_t) i] = envelope.step (gains[(size_t) i]);
                lowestGain = std::min (lowestGain, gains[(size_t) i]);
                ++i;
            }
        }

        for (int ch = 0; ch < channels; ++ch)
        {
            delayAndApplyGains (delayLines[(size_t) ch].data(), ringLength, delayWritePos, writePointers[ch] + start, length, la,
                                gains.data(), frameCeilings.data());

            // The stretch's samples join those before it.
            float* const recent = recentInput[(size_t) ch].data();
            std::memmove (recent + kneeCheckFrames, recent + kneeCheckFrames - length, sizeof (float) * historyFrames);
        }
        delayWritePos = (delayWritePos + length) % ringLength;
    }

    gain = envelope.gain;
    holdCounter = envelope.holdLeft;
    busyCounter = envelope.busy;

    // The per-frame reading is monotonic in the gain, so the chunk's minimum reading is the reading
    // of the chunk's smallest gain.
    if (lowestGain != readingGain)
    {
        readingGain = lowestGain;
        reductionDb = DecibelGain::fromGain (lowestGain, readingFloorDb);
    }
}

const LimiterProcessor::EnvelopeCoefficients& LimiterProcessor::envelopeCoefficientsFor (int32_t lookahead) noexcept
{
    auto& c = envelopeCoefficients;
    if (lookahead != c.lookahead || ! (releaseMs == c.releaseMs))
    {
        const auto fs = (float) sampleRate;
        const float attack = attackFrames (fs, lookahead);
        c = { releaseMs,
              lookahead,
              attack > 0.0f ? std::exp (-1.0f / attack) : 0.0f,
              std::exp (-1.0f / (std::max (0.5f * releaseMs, 30.0f) * 0.001f * fs)),
              std::exp (-1.0f / (3.0f * releaseMs * 0.001f * fs)) };
    }
    return c;
}

void LimiterProcessor::followCeiling (float ceiling, float marginDb) noexcept
{
    auto& c = ceilingGains;
    if (ceiling != c.ceilingDb || marginDb != c.marginDb)
        c = { ceiling, marginDb, DecibelGain::toGain (ceiling), DecibelGain::toGain (ceiling - kneeHalfWidthDb - marginDb) };
}
