/*
 * Measures two points of the chain, input and source, and the peaks of the output, and publishes
 * the readings through atomics. process cuts each block into runs that end at stretch boundaries;
 * a run is gathered straight from the buffers or held until its stretch is complete, and
 * finishStretch then turns the stretch's sums into readings. Gathering feeds peaks, sliding RMS
 * windows and K-weighted squares, the last with four channels filtered side by side. process does
 * nothing until prepare has sized the buffers, and the loudness part joins in only after
 * prepareLufs. A requested reset is carried out at the start of process, between blocks.
 */
#include "dsp/engine/GlobalMeters.h"

#include "dsp/common/BiquadLanes.h"
#include "dsp/common/FloatLanes.h"
#include "dsp/common/OnePole.h"

#include <algorithm>
#include <array>
#include <cmath>

// The loudness follows the BS.1770 measurement (K-weighting, -70 LUFS absolute gate, relative
// gate 10 LU down) with three deliberate departures, which the editor's readouts and the saved
// Auto Level results are calibrated to:
//  - the gating blocks are the meter stretches of GlobalMeters::stretchLength frames, the same
//    whatever the host's blocks, so the audio thread needs no 400 ms block buffer of its own;
//  - a stereo chunk's mean square is the average of its two channels, not their sum, so a mono
//    voice reads the same whether the track is mono or carries it on both channels (a true stereo
//    signal reads 3.01 dB below the standard);
//  - the reading integrates since the last meter reset, with the relative gate taken against the
//    running absolute-gated loudness, so it needs no history of past blocks.

namespace
{
// Also governs how fast the smoothed input RMS rises, since finishStretch takes peakDecay while
// the level climbs and rmsFall while it drops.
constexpr double peakDecaySeconds = 0.3;
constexpr double rmsFallSeconds = 0.6;
constexpr double rmsWindowSeconds = 0.3;

// NaN, infinite rates and rates of 1 Hz or less become 44100, which keeps the window length and
// the filter formulas finite.
double usableRate (double sampleRate) noexcept
{
    return std::isfinite (sampleRate) && sampleRate > 1.0 ? sampleRate : 44100.0;
}

// Raises the target without a lock. A failed exchange reloads current, so the loop ends once the
// value is in or something at least as large is found there.
void storeMax (std::atomic<float>& target, float value) noexcept
{
    float current = target.load();
    while (value > current && ! target.compare_exchange_weak (current, value))
    {
    }
}

// Needs a positive mean square, so callers check first; 0.01, for example, gives -20 - 0.691 =
// -20.691.
double loudnessOf (double meanSquare) noexcept { return 10.0 * std::log10 (meanSquare) - 0.691; }

// The gates compare mean squares, so a chunk needs no logarithm of its own: -70 LUFS is this mean square, and 10 LU
// below a loudness is a tenth of its mean square.
const double absoluteGateMeanSquare = std::pow (10.0, (-70.0 + 0.691) / 10.0);
constexpr double relativeGateFactor = 0.1;
} // namespace

//==============================================================================
void GlobalMeters::RmsWindow::resize (int length)
{
    mid.assign ((size_t) length, 0.0f);
    left.assign ((size_t) length, 0.0f);
    right.assign ((size_t) length, 0.0f);
    // Each sum is the total of its ring of squares. Zeroed rings and zero sums therefore go
    // together; clearing one without the other would offset every later RMS.
    index = count = 0;
    sumMid = sumLeft = sumRight = 0.0;
}

// Keeps the length and allocates nothing, because a reset request brings it into process.
void GlobalMeters::RmsWindow::clear() noexcept
{
    std::fill (mid.begin(), mid.end(), 0.0f);
    std::fill (left.begin(), left.end(), 0.0f);
    std::fill (right.begin(), right.end(), 0.0f);
    index = count = 0;
    sumMid = sumLeft = sumRight = 0.0;
}

// Checks all three rings because gatherLevels writes them through one shared index that wraps at
// this length.
bool GlobalMeters::RmsWindow::isSized (int length) const noexcept
{
    return (int) mid.size() == length && (int) left.size() == length && (int) right.size() == length;
}

//==============================================================================
void GlobalMeters::prepare (double sampleRate)
{
    const double rate = usableRate (sampleRate);
    // Decay per stretch, not per sample or host block: finish and finishStretch apply these
    // factors once for each completed stretch.
    peakDecay = OnePole::blockDecay (stretchLength, peakDecaySeconds, rate);
    rmsFall = OnePole::blockDecay (stretchLength, rmsFallSeconds, rate);
    // At 48000 Hz this is 0.3 x 48000 = 14400 squares. It is set before the windows are resized,
    // as isSized later compares them with it.
    rmsWindowLength = std::max (1, (int) std::lround (rmsWindowSeconds * rate));
    inputWindow.resize (rmsWindowLength);
    sourceWindow.resize (rmsWindowLength);
    // Four rows of one stretch each: input left and right, then source left and right. process
    // also takes an empty vector as the sign that prepare has not run.
    held.samples.assign (4 * (size_t) stretchLength, 0.0f);
    startStretchAgain();
}

void GlobalMeters::prepareLufs (double sampleRate)
{
    // Cleared first and set last; while it is false, gather and finish leave the weighting and the
    // loudness sums alone.
    lufsPrepared = false;
    lufsSampleRate = usableRate (sampleRate);
    // The weight of one stretch in the loudness integration.
    stretchSeconds = stretchLength / lufsSampleRate;
    const auto fs = (float) lufsSampleRate;

    {
        // First K-weighting stage, a high shelf. Here a is the square root of the shelf's linear
        // gain: 1.2589 squared is about 1.585, or +4 dB well above 1682 Hz, with unity gain at DC.
        const float a = 1.2589141f, sqrtA = 1.1220134f, q = 0.7071752f;
        const float w = juce::MathConstants<float>::twoPi * 1681.9744f / fs;
        const float cosW = std::cos (w);
        const float alpha = std::sin (w) / (2.0f * q);
        // The values are b0, b1, b2, a0, a1, a2, with a0 not yet divided out. The new object is a
        // heap allocation, so this method belongs outside the audio callback.
        kShelfCoefficients = new Coefficients (a * ((a + 1.0f) + (a - 1.0f) * cosW + 2.0f * sqrtA * alpha),
                                               -2.0f * a * ((a - 1.0f) + (a + 1.0f) * cosW),
                                               a * ((a + 1.0f) + (a - 1.0f) * cosW - 2.0f * sqrtA * alpha),
                                               (a + 1.0f) - (a - 1.0f) * cosW + 2.0f * sqrtA * alpha,
                                               2.0f * ((a - 1.0f) - (a + 1.0f) * cosW),
                                               (a + 1.0f) - (a - 1.0f) * cosW - 2.0f * sqrtA * alpha);
    }
    {
        // Second K-weighting stage, a high-pass near 38 Hz. k is the corner prewarped for the
        // bilinear transform and c divides out a0; at 48000 Hz they are about 0.0025 and 0.995.
        // The numerator c, -2c, c has a double zero at DC, so a constant offset adds no loudness
        // once the filter has settled.
        const float q = 0.5003271f;
        const float k = std::tan (juce::MathConstants<float>::pi * 38.135473f / fs);
        const float c = 1.0f / (1.0f + k / q + k * k);
        kHighPassCoefficients = new Coefficients (c, -2.0f * c, c, 1.0f, 2.0f * c * (k * k - 1.0f), c * (1.0f - k / q + k * k));
    }

    // Each filter copies the five numbers, so the sample loop does not touch the coefficient
    // objects.
    for (auto* point : { &sourceKWeighting, &inputKWeighting })
    {
        point->leftShelf.setCoefficients (*kShelfCoefficients);
        point->rightShelf.setCoefficients (*kShelfCoefficients);
        point->leftHighPass.setCoefficients (*kHighPassCoefficients);
        point->rightHighPass.setCoefficients (*kHighPassCoefficients);
    }

    // States left from other coefficients and sums taken at another rate must not enter the new
    // integration.
    resetLufs();
    lufsPrepared = true;
}

void GlobalMeters::resetLufs() noexcept
{
    sourceLoudness = {};
    inputLoudness = {};
    // -100 lies below the -99.9 floor of addLoudnessBlock, so it cannot be mistaken for a measured
    // value.
    inputLufs.store (-100.0f);
    sourceLufs.store (-100.0f);
    inputLufsReady.store (false);
    sourceLufsReady.store (false);

    for (auto* point : { &sourceKWeighting, &inputKWeighting })
        for (auto* filter : { &point->leftShelf, &point->rightShelf, &point->leftHighPass, &point->rightHighPass })
            filter->reset();
}

void GlobalMeters::Biquad::setCoefficients (const Coefficients& coefficients) noexcept
{
    // The framework's normalised coefficients: b0, b1, b2, a1, a2 (a0 divided out).
    const auto* raw = coefficients.getRawCoefficients();
    b0 = raw[0];
    b1 = raw[1];
    b2 = raw[2];
    a1 = raw[3];
    a2 = raw[4];
}

// Clears the running states together with the values published from them; a state left behind
// would bring the old level back at the next finished stretch.
void GlobalMeters::resetAll() noexcept
{
    inputPeakStateLeft = inputPeakStateRight = 0.0f;
    sourcePeakStateLeft = sourcePeakStateRight = 0.0f;
    inputRmsState = 0.0f;

    // inputPeakHold is among these: finishStretch can only raise it, so this is where it returns
    // to 0.
    for (auto* value : { &inputPeakDecayed, &sourcePeakDecayed, &inputPeakDecayedLeft, &inputPeakDecayedRight,
                         &sourcePeakDecayedLeft, &sourcePeakDecayedRight, &inputPeakLeft, &inputPeakRight,
                         &inputPeakHold, &sourcePeakLeft, &sourcePeakRight, &inputRmsMid, &sourceRmsMid,
                         &inputRmsLeft, &inputRmsRight, &sourceRmsLeft, &sourceRmsRight, &inputBlockRmsLeft,
                         &inputBlockRmsRight, &sourceBlockRmsLeft, &sourceBlockRmsRight, &inputRmsSmoothed,
                         &outputPeakLeft, &outputPeakRight })
        value->store (0.0f);

    inputWindow.clear();
    sourceWindow.clear();
    // Drops the partly filled stretch and its held frames, so audio from before the reset cannot
    // reach a reading made after it.
    startStretchAgain();
    resetLufs();
}

// The fill count, the sums and the held frames restart together, since finish divides by the full
// stretchLength and relies on the sums covering exactly that many frames. Held samples need no
// clearing: they are overwritten before they are read.
void GlobalMeters::startStretchAgain() noexcept
{
    stretchFill = 0;
    inputStretch = sourceStretch = {};
    outputStretchPeakLeft = outputStretchPeakRight = 0.0f;
    outputFollowsSource = false;
    held.frames = 0;
}

// The relaxed load spares the usual block a read-modify-write. The exchange takes the request
// before the reset runs, so one arriving meanwhile stays set for the next block.
void GlobalMeters::takeResetRequest() noexcept
{
    if (resetRequested.load (std::memory_order_relaxed) && resetRequested.exchange (false))
        resetAll();
}

//==============================================================================
namespace
{
/** One K-weighting stage of the four channels of both points (the input's left and right, then the source's), its
    coefficients and states taken into lanes for a run of samples; each lane runs its channel's sums in their order. */
struct KWeightingLanes
{
    // Must stay the first member: the initialisers of coefficients and state read the filters
    // through it, and members are initialised in declaration order.
    std::array<GlobalMeters::Biquad*, 4> stages;
    BiquadLanes::Coefficients coefficients { of (&GlobalMeters::Biquad::b0), of (&GlobalMeters::Biquad::b1),
                                             of (&GlobalMeters::Biquad::b2), of (&GlobalMeters::Biquad::a1),
                                             of (&GlobalMeters::Biquad::a2) };
    BiquadLanes::State state { of (&GlobalMeters::Biquad::state1), of (&GlobalMeters::Biquad::state2) };

    FloatLanes4 of (float GlobalMeters::Biquad::*field) const noexcept
    {
        return FloatLanes4::of (stages[0]->*field, stages[1]->*field, stages[2]->*field, stages[3]->*field);
    }

    FloatLanes4 step (FloatLanes4 input) noexcept { return BiquadLanes::process (coefficients, state, input); }

    /** Keeps the states of the first `lanes` stages. */
    void store (int lanes) noexcept
    {
        // The advanced states exist only in the lanes until this copies them back; without it the
        // next run would continue from stale states. With `lanes` at 2, the source's filters keep
        // what they had.
        float first[4], second[4];
        state.s1.storeTo (first);
        state.s2.storeTo (second);
        for (int n = 0; n < lanes; ++n)
        {
            stages[(size_t) n]->state1 = first[n];
            stages[(size_t) n]->state2 = second[n];
        }
    }
};
} // namespace

//==============================================================================
void GlobalMeters::process (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& source,
                            const juce::AudioBuffer<float>& output) noexcept
{
    takeResetRequest();

    // The input's length drives the loop, and source and output are read over the same range, so
    // both need at least this many frames in the channels they have.
    const int numSamples = input.getNumSamples();
    if (input.getNumChannels() <= 0 || numSamples <= 0 || held.samples.empty()) // nothing, or not prepared
        return;

    // By default the source point is the output, whose peaks it gathers.
    const bool outputIsSource = output.getNumChannels() == source.getNumChannels()
                                && output.getArrayOfReadPointers()[0] == source.getArrayOfReadPointers()[0];

    // In runs up to each stretch's end, where the stretch's readings are finished.
    for (int start = 0; start < numSamples;)
    {
        // With 512 frames left in the block and 100 left in the stretch, this run takes 100 and
        // the stretch is finished before the next one starts.
        const int run = std::min (numSamples - start, stretchLength - stretchFill);
        if (! outputIsSource && output.getNumChannels() > 0)
        {
            // Reached when the output parts from the source in the middle of a stretch. Held
            // frames are gathered first so that the source's peaks cover everything up to here,
            // and this happens before the present run is added to them.
            if (outputFollowsSource) // the output's peaks so far are the source's so far
            {
                gatherHeld();
                outputStretchPeakLeft = sourceStretch.peakLeft;
                outputStretchPeakRight = sourceStretch.peakRight;
                outputFollowsSource = false;
            }
            outputStretchPeakLeft = std::max (outputStretchPeakLeft, output.getMagnitude (0, start, run));
            if (output.getNumChannels() > 1)
                outputStretchPeakRight = std::max (outputStretchPeakRight, output.getMagnitude (1, start, run));
        }
        else
        {
            // No scan is needed, as finishStretch copies the source's peaks. An output without
            // channels also ends up here.
            outputFollowsSource = true;
        }
        // Must come before stretchFill advances, because it adds the run's length to stretchFill
        // to tell whether the stretch is complete.
        gatherOrHold (input, source, start, run);

        start += run;
        stretchFill += run;
        if (stretchFill == stretchLength)
            finishStretch();
    }
}

// Joins the short runs of small host blocks, so that a stretch normally passes through gather
// once, with one load and store of the filter states.
void GlobalMeters::gatherOrHold (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& source, int start,
                                 int length) noexcept
{
    // Channels beyond the second are not measured.
    const int inputChannels = std::min (input.getNumChannels(), 2), sourceChannels = std::min (source.getNumChannels(), 2);
    // One pair of channel counts describes all held frames, so frames of the old layout are
    // gathered before any of the new one are added.
    if (held.frames > 0 && (inputChannels != held.inputChannels || sourceChannels != held.sourceChannels))
        gatherHeld();

    // A stretch that lies whole in the chunk is gathered from there.
    const bool completes = stretchFill + length == stretchLength;
    // Also takes the rest of a stretch whose held beginning was gathered just above.
    if (held.frames == 0 && completes)
    {
        gather (input.getReadPointer (0, start), inputChannels > 1 ? input.getReadPointer (1, start) : nullptr,
                sourceChannels > 0 ? source.getReadPointer (0, start) : nullptr,
                sourceChannels > 1 ? source.getReadPointer (1, start) : nullptr, length);
        return;
    }

    held.inputChannels = inputChannels;
    held.sourceChannels = sourceChannels;
    // Fits within the row, because process ends every run at the stretch's end at the latest.
    float* const heldSamples = held.samples.data() + held.frames;
    for (int ch = 0; ch < inputChannels; ++ch)
        juce::FloatVectorOperations::copy (heldSamples + ch * stretchLength, input.getReadPointer (ch, start), length);
    // The source stays in rows 2 and 3 even when the input has one channel, which is where
    // gatherHeld looks for it.
    for (int ch = 0; ch < sourceChannels; ++ch)
        juce::FloatVectorOperations::copy (heldSamples + (2 + ch) * stretchLength, source.getReadPointer (ch, start), length);
    held.frames += length;
    if (completes)
        gatherHeld();
}

void GlobalMeters::gatherHeld() noexcept
{
    if (held.frames == 0)
        return;
    gather (held.channel (0), held.inputChannels > 1 ? held.channel (1) : nullptr,
            held.sourceChannels > 0 ? held.channel (2) : nullptr, held.sourceChannels > 1 ? held.channel (3) : nullptr,
            held.frames);
    // Emptied at once, so the same frames cannot be counted twice when the stretch goes on after
    // an early gathering.
    held.frames = 0;
}

void GlobalMeters::finishStretch() noexcept
{
    // This and the input's mid level and peak hold are read before the finish calls, which zero
    // the stretches they come from.
    if (outputFollowsSource)
    {
        outputStretchPeakLeft = sourceStretch.peakLeft;
        outputStretchPeakRight = sourceStretch.peakRight;
    }
    const float inputMidRms = (float) std::sqrt (inputStretch.mid / stretchLength);
    storeMax (inputPeakHold, std::max (inputStretch.peakLeft, inputStretch.peakRight));
    finish (inputPoint);

    if (inputWindow.isSized (rmsWindowLength))
    {
        // One-pole smoothing per stretch: with a factor of 0.9, a state of 0.5 and a new level of
        // 0.1 give 0.45 + 0.01 = 0.46.
        const float coeff = inputMidRms > inputRmsState ? peakDecay : rmsFall;
        inputRmsState = coeff * inputRmsState + (1.0f - coeff) * inputMidRms;
        inputRmsSmoothed.store (inputRmsState);
    }
    else
    {
        inputRmsSmoothed.store (0.0f);
    }

    // Runs even if the source had no channels: its stretch peaks are then 0, its decayed peaks
    // fall, and addLoudnessBlock ignores the zero mean square.
    finish (sourcePoint);

    outputPeakLeft.store (outputStretchPeakLeft);
    outputPeakRight.store (outputStretchPeakRight);
    outputStretchPeakLeft = outputStretchPeakRight = 0.0f;
    outputFollowsSource = false;
    stretchFill = 0;
}

void GlobalMeters::gather (const float* inputLeft, const float* inputRight, const float* sourceLeft,
                           const float* sourceRight, int length) noexcept
{
    gatherLevels (inputLeft, inputRight, length, inputPoint);
    const bool withSource = sourceLeft != nullptr;
    if (withSource)
        gatherLevels (sourceLeft, sourceRight, length, sourcePoint);
    if (! lufsPrepared)
        return;

    // A point of one channel weighs it on both sides.
    inputRight = inputRight != nullptr ? inputRight : inputLeft;
    sourceRight = sourceRight != nullptr ? sourceRight : sourceLeft;
    // Without a source, its two lanes run on the input so that the loop always has valid pointers;
    // their states and sum are then discarded.
    gatherWeighted (inputLeft, inputRight, withSource ? sourceLeft : inputLeft, withSource ? sourceRight : inputRight,
                    length, withSource);
}

void GlobalMeters::gatherWeighted (const float* inputLeft, const float* inputRight, const float* sourceLeft,
                                   const float* sourceRight, int length, bool withSource) noexcept
{
    auto &input = inputKWeighting, &source = sourceKWeighting;
    KWeightingLanes shelf { { &input.leftShelf, &input.rightShelf, &source.leftShelf, &source.rightShelf } },
        highPass { { &input.leftHighPass, &input.rightHighPass, &source.leftHighPass, &source.rightHighPass } };

    // Each point adds the mean of its channels' squares, in sample order.
    double inputSum = inputStretch.weighted, sourceSum = sourceStretch.weighted;
    float weighted[4];
    for (int i = 0; i < length; ++i)
    {
        // Shelf first, then high-pass, one sample at a time for all four channels.
        highPass.step (shelf.step (FloatLanes4::of (inputLeft[i], inputRight[i], sourceLeft[i], sourceRight[i]))).storeTo (weighted);
        // Weighted samples of 0.6 and 0.2 add 0.5 x (0.36 + 0.04) = 0.2. The squares are formed
        // and summed in double, so small ones are not lost against a large sum.
        inputSum += 0.5 * ((double) weighted[0] * weighted[0] + (double) weighted[1] * weighted[1]);
        sourceSum += 0.5 * ((double) weighted[2] * weighted[2] + (double) weighted[3] * weighted[3]);
    }

    const int kept = withSource ? 4 : 2;
    shelf.store (kept);
    highPass.store (kept);
    inputStretch.weighted = inputSum;
    if (withSource)
        sourceStretch.weighted = sourceSum;
}

// Peaks are taken in any case, the RMS sums only with a sized window. The sliding RMS costs the
// same per sample whatever the window's length, because each new square replaces the oldest one in
// the running sum.
void GlobalMeters::gatherLevels (const float* left, const float* right, int length, const PointValues& point) noexcept
{
    auto& stretch = point.stretch;
    const auto magnitude = [length] (const float* samples)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (samples, length);
        // The largest absolute value: a range of -0.8 to 0.5 gives 0.8.
        return juce::jmax (range.getStart(), -range.getStart(), range.getEnd(), -range.getEnd());
    };
    stretch.peakLeft = std::max (stretch.peakLeft, magnitude (left));
    // With one channel the right peak is not raised, but the RMS sums below take the left samples
    // for both sides, which makes mid equal to left.
    if (right != nullptr)
        stretch.peakRight = std::max (stretch.peakRight, magnitude (right));
    else
        right = left;

    auto& w = point.window;
    if (w.isSized (rmsWindowLength))
    {
        double stretchLeft = stretch.left, stretchRight = stretch.right, stretchMid = stretch.mid;

        // In runs up to the window's end, where the write position wraps; the sums take the squares in sample order.
        for (int i = 0; i < length;)
        {
            const int run = std::min (length - i, rmsWindowLength - w.index);
            float* const mids = w.mid.data() + w.index;
            float* const lefts = w.left.data() + w.index;
            float* const rights = w.right.data() + w.index;
            for (int k = 0; k < run; ++k, ++i)
            {
                const float l = left[i], r = right[i];
                // Half the sum, so opposite channels cancel: 0.5 and -0.5 give a mid of 0, while
                // left and right each add 0.25.
                const float m = 0.5f * (l + r);
                const float midSquare = m * m, leftSquare = l * l, rightSquare = r * r;

                // The slot still holds the square from one window length ago, or 0 if not yet
                // filled, so it has to be subtracted before it is overwritten below. Replacing
                // 0.04 by 0.09 raises the sum by 0.05.
                w.sumMid += midSquare - mids[k];
                w.sumLeft += leftSquare - lefts[k];
                w.sumRight += rightSquare - rights[k];
                mids[k] = midSquare;
                lefts[k] = leftSquare;
                rights[k] = rightSquare;

                stretchLeft += leftSquare;
                stretchRight += rightSquare;
                stretchMid += midSquare;
            }
            // A run stops at the ring's end at the latest, so the index lands exactly on the
            // length and never passes it.
            w.index = w.index + run == rmsWindowLength ? 0 : w.index + run;
        }
        // Until the window is full, finish divides by the frames seen so far. After 4800 frames at
        // 48000 Hz that is 4800, not 14400, so early readings are not too low.
        w.count = std::min (w.count + length, rmsWindowLength);
        stretch.left = stretchLeft;
        stretch.right = stretchRight;
        stretch.mid = stretchMid;
    }
}

void GlobalMeters::finish (const PointValues& point) noexcept
{
    auto& stretch = point.stretch;
    point.peakLeft.store (stretch.peakLeft);
    point.peakRight.store (stretch.peakRight);

    // A higher peak is taken at once; otherwise the state falls by one factor per stretch, at the
    // same pace for every host block size.
    point.peakStateLeft = stretch.peakLeft > point.peakStateLeft ? stretch.peakLeft : point.peakStateLeft * peakDecay;
    point.peakStateRight = stretch.peakRight > point.peakStateRight ? stretch.peakRight : point.peakStateRight * peakDecay;
    point.decayedLeft.store (point.peakStateLeft);
    point.decayedRight.store (point.peakStateRight);
    point.decayed.store (std::max (point.peakStateLeft, point.peakStateRight));

    const auto& w = point.window;
    if (w.isSized (rmsWindowLength))
    {
        const double count = std::max (w.count, 1);
        // Repeated adding and subtracting leaves rounding errors that can push the sum of a silent
        // window slightly below 0, where the square root would give NaN.
        point.rmsMid.store ((float) std::sqrt (std::max (0.0, w.sumMid) / count));
        point.rmsLeft.store ((float) std::sqrt (std::max (0.0, w.sumLeft) / count));
        point.rmsRight.store ((float) std::sqrt (std::max (0.0, w.sumRight) / count));
        // These cover the finished stretch alone, not the sliding window. The full length is the
        // right divisor because finish runs only on complete stretches.
        point.blockRmsLeft.store ((float) std::sqrt (stretch.left / stretchLength));
        point.blockRmsRight.store ((float) std::sqrt (stretch.right / stretchLength));
    }
    else
    {
        for (auto* value : { &point.rmsMid, &point.rmsLeft, &point.rmsRight, &point.blockRmsLeft, &point.blockRmsRight })
            value->store (0.0f);
    }

    if (lufsPrepared)
    {
        for (auto* stage : { &point.weighting.leftShelf, &point.weighting.leftHighPass, &point.weighting.rightShelf,
                             &point.weighting.rightHighPass })
        {
            // Denormals and the smallest values flushed to zero, as the framework's filter does after each call.
            juce::dsp::util::snapToZero (stage->state1);
            juce::dsp::util::snapToZero (stage->state2);
        }
        addLoudnessBlock (stretch.weighted / stretchLength, stretchSeconds, point.loudnessSums, point.loudness,
                          point.loudnessReady);
    }

    // Zeroed last, once every reading has been taken; the next stretch adds to these same sums.
    stretch = {};
}

// Keeps two pairs of sums: all blocks above the absolute gate, whose mean sets the relative gate,
// and those that also passed that gate, whose mean is the reading. A block is judged once, against
// the mean at its arrival including itself, and not again when the mean moves.
void addLoudnessBlock (double meanSquare, double seconds, GlobalMeters::LoudnessSums& sums, std::atomic<float>& loudness,
                       std::atomic<bool>& ready) noexcept
{
    // A NaN or infinity let into the sums would spoil every reading until the next reset.
    if (! (std::isfinite (meanSquare) && meanSquare > 0.0 && std::isfinite (seconds) && seconds > 0.0))
        return;

    // A block below the absolute gate is below the relative one too: it leaves the sums, and so the reading, as
    // they were.
    if (! (meanSquare > absoluteGateMeanSquare))
        return;

    sums.gatedSum += meanSquare * seconds;
    sums.gatedSeconds += seconds;
    const double absoluteGatedMean = sums.gatedSum / sums.gatedSeconds;
    const double relativeGate = std::isfinite (absoluteGatedMean) && absoluteGatedMean > 0.0
                                    ? std::max (absoluteGatedMean * relativeGateFactor, absoluteGateMeanSquare)
                                    : absoluteGateMeanSquare;
    // With blocks of one second at 0.01 and then 0.0005, the mean is 0.00525 and the gate
    // 0.000525. The second block fails, and the reading stays at -20.69.
    if (meanSquare > relativeGate)
    {
        sums.relativeSum += meanSquare * seconds;
        sums.relativeSeconds += seconds;
    }

    double integrated;
    if (sums.relativeSeconds > 0.0)
    {
        const double mean = sums.relativeSum / sums.relativeSeconds;
        // An unusable mean becomes -1000, which the clamp below turns into -99.9.
        integrated = std::isfinite (mean) && mean > 0.0 ? loudnessOf (mean) : -1000.0;
    }
    else if (std::isfinite (absoluteGatedMean) && absoluteGatedMean > 0.0)
    {
        integrated = loudnessOf (absoluteGatedMean);
    }
    else
    {
        return;
    }

    // The value goes in before the flag, so when ready first turns true the loudness already holds
    // a reading.
    loudness.exchange ((float) std::clamp (integrated, -99.9, 9.9));
    ready.exchange (true);
}
