/*
 * Turns sibilance down in place by subtracting a scaled band-pass of the high band from a
 * crossover's recombined output. Each piece runs in a fixed order: the controls step and set the
 * coefficients, every channel pair is split and followed, the maxima over the channels become one
 * detector value per sample, and one gain shared by all channels is smoothed from it. Only then
 * are the bands delayed and the cut applied, so the gain leads the audio by the lookahead. The
 * steps hand data on through per-sample scratch arrays sized by the preparation, which has to come
 * first. Filter, envelope and gain states carry over between pieces.
 */
#include "dsp/engine/DeEsserProcessor.h"

#include "dsp/common/ApproxMath.h"
#include "dsp/common/DecibelGain.h"
#include "dsp/common/OnePole.h"
#include "dsp/common/RingDelay.h"
#include "dsp/common/ToolSetup.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
using Section = BiquadSection::Coefficients;

constexpr double sqrt2 = juce::MathConstants<double>::sqrt2;
constexpr float restingFrequencyHz = 6500.0f;
constexpr float lowestFrequencyHz = 2000.0f;
constexpr double lowestSplitHz = 1500.0;
constexpr double splitRatio = 0.65;      // split frequency / detector frequency
// Keeps pi x hz / rate below pi / 2, where the tangent in the filter designs would blow up.
constexpr double highestFraction = 0.45; // of the rate, for the detector and the split
constexpr float detectorFloor = 0.00001f;
constexpr float transientFloor = 0.000001f;

/** Second-order Butterworth high-pass (bilinear form). */
Section highPass (double rate, double hz)
{
    const double k = std::tan (juce::MathConstants<double>::pi * hz / rate);
    const double c = 1.0 / (1.0 + sqrt2 * k + k * k);
    // The leading denominator coefficient is already divided out through c. The numerator sums to
    // zero, so a constant input gives nothing.
    return { (float) c, (float) (-2.0 * c), (float) c, (float) (2.0 * c * (k * k - 1.0)), (float) (c * (1.0 - sqrt2 * k + k * k)) };
}

/** Second-order Butterworth low-pass (bilinear form). */
Section lowPass (double rate, double hz)
{
    const double n = 1.0 / std::tan (juce::MathConstants<double>::pi * hz / rate);
    const double c = 1.0 / (1.0 + sqrt2 * n + n * n);
    return { (float) c, (float) (2.0 * c), (float) c, (float) (2.0 * c * (1.0 - n * n)), (float) (c * (1.0 - sqrt2 * n + n * n)) };
}

/** Constant-peak band-pass (bilinear form). */
Section bandPass (double rate, double hz, double q)
{
    const double n = 1.0 / std::tan (juce::MathConstants<double>::pi * hz / rate);
    const double c = 1.0 / (1.0 + n / q + n * n);
    // The numerator carries n / q like the middle term of the denominator, so the gain at the
    // centre is 1 for every q; width changes how much around the centre is caught, not how
    // strongly.
    return { (float) (c * n / q), 0.0f, (float) (-c * n / q), (float) (2.0 * c * (1.0 - n * n)), (float) (c * (1.0 - n / q + n * n)) };
}

/** The envelope's finite lanes as they are, the others 0. */
FloatLanes4 finiteOrZero (FloatLanes4 lanes) noexcept
{
    // A NaN compares false with everything, so this one test sends both NaN and infinite lanes to
    // 0 and leaves the other lanes alone.
    return select (magnitude (lanes) < FloatLanes4::all (std::numeric_limits<float>::infinity()), lanes, FloatLanes4::all (0.0f));
}
} // namespace

DeEsserProcessor::Curve DeEsserProcessor::Curve::forControls (float amount, float sensitivity) noexcept
{
    Curve c;
    // The square term makes the threshold fall faster toward high sensitivity. At 0.5 it is 0.85 -
    // 0.75 x (0.35 + 0.075) = 0.531.
    c.threshold = 0.85f - 0.75f * (0.7f * sensitivity + 0.3f * sensitivity * sensitivity);
    c.knee = 4.0f + 4.0f * (1.0f - amount);
    c.ratio = 2.0f + 10.0f * amount;
    c.maximumCutDb = -20.0f * amount;
    // With an amount of 0 the maximum cut is 0 dB and the floor is unity, so no detector value can
    // ask for a reduction.
    c.floorGain = DecibelGain::toGain (c.maximumCutDb);
    return c;
}

float DeEsserProcessor::Curve::targetGain (float detector) const noexcept
{
    if (detector <= threshold)
        return 1.0f;

    // The detector's excess over the threshold is scaled to a figure used as dB. With both
    // controls at 0.5 (threshold 0.531, knee 6, ratio 7) a detector of 1.0 gives 10.3, past the
    // knee, and so a reduction of 10.3 x 6/7 = 8.8 dB.
    const float overshoot = 22.0f * (detector - threshold);
    float reductionDb;
    if (overshoot > knee)
    {
        reductionDb = -overshoot * (1.0f - 1.0f / ratio);
    }
    else
    {
        // x runs from 0 to 1 through the knee. At x = 1 the last factor becomes 1 - 1 / ratio, so
        // the curve meets the straight branch without a step. With knee 6 and ratio 7, an
        // overshoot of 3 gives x = 0.5 and 3 x 0.5 x (1 - 1 / 2.5) = 0.9 dB.
        const float x = overshoot / knee;
        reductionDb = -overshoot * x * (1.0f - 1.0f / ((ratio - 1.0f) * x * x + 1.0f));
    }

    // Limited twice: in dB before the conversion and as a gain after it, so the result cannot fall
    // below floorGain whatever the conversion rounds to.
    return std::max (DecibelGain::toGain (std::max (reductionDb, maximumCutDb)), floorGain);
}

void DeEsserProcessor::prepare (const juce::dsp::ProcessSpec& processSpec)
{
    sampleRate = processSpec.sampleRate;
    maxBlockSize = (int) processSpec.maximumBlockSize;
    numChannels = processSpec.numChannels >= 2 ? (int) processSpec.numChannels : 1;
    const double fs = sampleRate;

    highSplit = highPass (fs, restingFrequencyHz);
    lowSplit = lowPass (fs, restingFrequencyHz);
    band = bandPass (fs, restingFrequencyHz, 2.0);
    // Rounded up so that an odd last channel gets a pair of its own: three channels make two
    // pairs. Assigning fresh pairs also clears all filter and envelope states.
    channelPairs.assign ((size_t) (numChannels + 1) / 2, ChannelPair {});

    ToolSetup::resetRamp (frequency, fs, 0.02, restingFrequencyHz);
    ToolSetup::resetRamp (width, fs, 0.02, 0.62f);
    ToolSetup::resetRamp (sensitivity, fs, 0.02, 0.5f);
    ToolSetup::resetRamp (amount, fs, 0.02, 0.5f);
    ToolSetup::resetRamp (release, fs, 0.05, 90.0f);

    gain = 1.0f;
    blockReductionDb = smoothedReductionDb = smoothedActivity = 0.0f;
    holdCounter = 0;

    // These coefficients are the weight of the old value in each one-pole. The two release ones
    // are missing here because stepControls sets them for every piece before they are used.
    envelopes.bandAttack = OnePole::decay (0.001, fs);
    envelopes.lowAttack = OnePole::decay (0.03, fs);
    envelopes.lowRelease = OnePole::decay (0.12, fs);
    envelopes.highFast = OnePole::decay (0.0008, fs);
    envelopes.highSlow = OnePole::decay (0.01, fs);
    envelopes.gainAttack = OnePole::decay (0.00015, fs);

    // At 44100 Hz the hold is 132 samples and the lookahead 88. Both are kept to at least one
    // sample at very low rates.
    holdLength = std::max (1, (int) std::floor (0.003 * fs));
    preparedLookahead = lookahead = std::max (1, (int) std::floor (0.002 * fs));

    // One sample more than the lookahead, because the ring has to hold the current sample as well
    // as the delayed one.
    for (auto* line : { &highDelay, &lowDelay })
        ToolSetup::prepareLine (*line, numChannels, preparedLookahead + 1);
    writeIndex = 0;

    for (auto* scratch : { &highBand, &lowBand })
        ToolSetup::prepareLine (*scratch, numChannels, maxBlockSize);
    for (auto* perSample : { &bandLevels, &lowLevels, &transients, &detectorValues, &gainCuts })
        perSample->assign ((size_t) std::max (maxBlockSize, 1), 0.0f);

    // No real control value comes within the rebuild tolerance of -1, so the first piece makes the
    // coefficients anew and the resting ones above are replaced.
    lastFrequency = lastWidth = -1.0f;
}

// Only sets where the ramps are heading; they advance in stepControls, so nothing is heard until
// the next processed piece. The values are not clamped here, and the curve relies on amount and
// sensitivity being within 0 ... 1.
void DeEsserProcessor::setParameters (const Parameters& p) noexcept
{
    amount.setTargetValue (p.amount);
    frequency.setTargetValue (p.frequencyHz);
    width.setTargetValue (p.width);
    sensitivity.setTargetValue (p.sensitivity);
    release.setTargetValue (p.releaseMs);
}

// The ring length follows from the lookahead, so samples stored under the old length would come
// out at the wrong time; hence the cleared lines and index. The filters, envelopes and gain keep
// their state. Without lookahead the ring is one sample long and the delay is 0.
void DeEsserProcessor::useLookahead (bool useIt) noexcept
{
    lookahead = useIt ? preparedLookahead : 0;
    writeIndex = 0;
    highDelay.clear();
    lowDelay.clear();
}

void DeEsserProcessor::process (juce::AudioBuffer<float>& block) noexcept
{
    // The block is left untouched and undelayed here, and the filters, ramps and smoothed meters
    // stay frozen where they were.
    if (! running)
    {
        reductionReading = activityReading = blockReductionDb = 0.0f;
        return;
    }

    // A longer block than prepared goes through in prepared-size pieces: passing it undelayed would make the
    // output jump in time against the latency the host was told.
    const int total = block.getNumSamples();
    // At least 1, so that the loop below advances even when the prepared size is 0.
    const int pieceLength = std::max (maxBlockSize, 1);
    if (total <= pieceLength)
    {
        processPiece (block);
        return;
    }

    for (int start = 0; start < total; start += pieceLength)
    {
        // Refers to the caller's samples rather than copying them, so each piece is processed in
        // place. With 512 prepared, a block of 1200 goes through as 512, 512 and 176, and the
        // controls step once for each.
        juce::AudioBuffer<float> piece (block.getArrayOfWritePointers(), block.getNumChannels(), start,
                                        std::min (pieceLength, total - start));
        processPiece (piece);
    }
}

void DeEsserProcessor::processPiece (juce::AudioBuffer<float>& block) noexcept
{
    const int n = block.getNumSamples();
    const int k = std::min (block.getNumChannels(), numChannels);
    // Checked before anything moves: a piece that does not fit the scratch buffers leaves the
    // ramps and states as they were.
    if (n <= 0 || k <= 0 || highBand.getNumSamples() < n || lowBand.getNumSamples() < n)
        return;

    Curve curve;
    stepControls (n, curve);
    // All pairs have to finish before the detector values are formed, since each pair raises the
    // same per-sample maxima. This links the channels: one gain serves them all and the stereo
    // image does not shift.
    for (int pair = 0; 2 * pair < k; ++pair)
        splitAndFollow (block, pair, k, n);
    findDetectorValues (n);

    float minimumGain = 1.0f, activity = 0.0f;
    followGain (n, curve, minimumGain, activity);
    removeBand (block, k, n);
    forgetWhatIsNotFinite();
    updateReadings (n, minimumGain, activity);
}

void DeEsserProcessor::stepControls (int n, Curve& curve) noexcept
{
    // The filters follow the frequency and width once per block; the law takes the block's first values.
    const float detectorHz = frequency.getNextValue();
    // getNextValue has already taken one step, so n - 1 more make n, the same advance as the
    // controls that read the current value and skip n.
    frequency.skip (n - 1);
    const float detectorWidth = width.getNextValue();
    width.skip (n - 1);
    const float s = sensitivity.getCurrentValue();
    sensitivity.skip (n);
    const float a = amount.getCurrentValue();
    amount.skip (n);
    const float releaseMs = release.getCurrentValue();
    release.skip (n);

    const double fs = sampleRate;
    // The outer maximum keeps the limits in order when 0.45 of the rate is below 2000 Hz. At 22050
    // Hz the detector stops at 9922 Hz.
    const float f = juce::jlimit (lowestFrequencyHz, std::max (lowestFrequencyHz, (float) (highestFraction * fs)), detectorHz);
    frequencyReading = f;
    // Compared with the values last built for, not with the previous piece's, so a slow glide
    // cannot drift further than the tolerance without a rebuild.
    if (std::abs (f - lastFrequency) > 0.5f || std::abs (detectorWidth - lastWidth) > 0.005f)
    {
        lastFrequency = f;
        lastWidth = detectorWidth;
        makeCoefficients (f, detectorWidth);
    }

    // The release moves only the two release coefficients, once per block; none is computed per sample.
    envelopes.bandRelease = OnePole::decay (releaseMs * 0.001, fs);
    // The gain recovers in 0.7 of the set release, so 90 ms gives 63 ms.
    envelopes.gainRelease = OnePole::decay (std::max (10.0f, 0.7f * releaseMs) * 0.001, fs);
    curve = Curve::forControls (a, s);
}

void DeEsserProcessor::makeCoefficients (float detectorHz, float detectorWidth) noexcept
{
    const double fs = sampleRate;
    // The split sits below the detector so that the whole sibilant band falls on the high side:
    // 6500 Hz splits at 4225 Hz, while 2000 Hz would give 1300 and is held at 1500.
    const double split = std::clamp (splitRatio * detectorHz, lowestSplitHz, std::max (lowestSplitHz, highestFraction * fs));
    const double q = 6.0 - 5.5 * detectorWidth;

    // Both sides need the same corner. Each runs its Butterworth section twice, and only with
    // matching corners do the two sides add up to a flat magnitude.
    highSplit = highPass (fs, split);
    lowSplit = lowPass (fs, split);
    band = bandPass (fs, detectorHz, q);
}

void DeEsserProcessor::splitAndFollow (const juce::AudioBuffer<float>& block, int pair, int channels, int n) noexcept
{
    // Lanes 0 and 1 are the pair's two channels (the same one twice for a lone last channel); the crossover runs the
    // high sections in lanes 0 and 1 and the low ones in lanes 2 and 3, so its output is (high, high, low, low).
    const int left = 2 * pair, right = std::min (left + 1, channels - 1);
    const float* inLeft = block.getReadPointer (left);
    const float* inRight = block.getReadPointer (right);
    float* highLeft = highBand.getWritePointer (left);
    // For a lone last channel the left and right pointers are the same. Both lanes then compute
    // equal values, so writing twice does no harm.
    float* highRight = highBand.getWritePointer (right);
    float* lowLeft = lowBand.getWritePointer (left);
    float* lowRight = lowBand.getWritePointer (right);

    auto& filters = channelPairs[(size_t) pair];
    // The loop works on copies of the states; they must be stored back after it, or the next piece
    // would start from stale ones.
    auto splitA = filters.splitA, splitB = filters.splitB, detect = filters.bandDetect;
    auto levels = filters.levels, highEnvelopes = filters.highEnvelopes;
    const auto split = BiquadLanes::pairs (highSplit, lowSplit);
    const auto bandPassLanes = BiquadLanes::pairs (band, band);

    // The level lanes: band power (attack 1 ms, release from the control) and low band level (30 / 120 ms), each
    // coefficient chosen per lane by whether its input rises above it. The high envelopes are plain one-poles.
    const auto& e = envelopes;
    const auto levelAttack = FloatLanes4::of (e.bandAttack, e.bandAttack, e.lowAttack, e.lowAttack);
    const auto levelRelease = FloatLanes4::of (e.bandRelease, e.bandRelease, e.lowRelease, e.lowRelease);
    const auto levelAttackRest = FloatLanes4::all (1.0f) - levelAttack, levelReleaseRest = FloatLanes4::all (1.0f) - levelRelease;
    const auto highCoefficients = FloatLanes4::of (e.highFast, e.highFast, e.highSlow, e.highSlow);
    const auto highRest = FloatLanes4::all (1.0f) - highCoefficients;
    const auto firstPair = FloatLanes4::lanes (true, true, false, false);
    const auto powerOffset = FloatLanes4::all (1.0e-12f), slowFloor = FloatLanes4::all (transientFloor), zero = FloatLanes4::all (0.0f);

    // The first pair writes the detector's per-sample maxima, later pairs raise them.
    const bool raise = pair > 0;
    for (int i = 0; i < n; ++i)
    {
        const auto x = FloatLanes4::of (inLeft[i], inRight[i], inLeft[i], inRight[i]);
        // The same coefficients run through two separate states, which makes the fourth-order
        // slopes.
        const auto bands = BiquadLanes::process (split, splitB, BiquadLanes::process (split, splitA, x));
        alignas (16) float split4[4];
        bands.storeTo (split4);
        highLeft[i] = split4[0];
        highRight[i] = split4[1];
        lowLeft[i] = split4[2];
        lowRight[i] = split4[3];

        // The low bands in lanes 2 and 3 pass through this filter too, but the selection below
        // drops that result and takes their plain magnitude.
        const auto detected = BiquadLanes::process (bandPassLanes, detect, bands);
        const auto levelInput = select (firstPair, detected * detected, magnitude (bands));
        const auto rising = levelInput > levels;
        levels = select (rising, levelAttack, levelRelease) * levels + select (rising, levelAttackRest, levelReleaseRest) * levelInput;
        // The high band is fed to both halves: lanes 0 and 1 follow it fast, lanes 2 and 3 slowly.
        highEnvelopes = highCoefficients * highEnvelopes + highRest * magnitude (bands).firstPairTwice();

        // Lane 0 of each: the larger of the two channels' band level, low level and fast / slow ratio (a ratio
        // counts only while its slow envelope is above the floor).
        const auto levelsOut = select (firstPair, squareRoot (levels + powerOffset), levels);
        const auto levelMaxima = larger (levelsOut, levelsOut.pairsSwapped());
        const auto slow = highEnvelopes.secondPairTwice();
        // Lanes 0 and 1 hold fast over slow for left and right. The upper lanes divide the slow
        // envelopes by themselves and are never read.
        const auto ratios = select (slow > slowFloor, highEnvelopes / slow, zero);
        const float bandLevel = levelMaxima.first(), lowLevel = levelMaxima.secondPairTwice().first();
        const float transient = larger (ratios, ratios.pairsSwapped()).first();

        bandLevels[(size_t) i] = raise ? std::max (bandLevels[(size_t) i], bandLevel) : bandLevel;
        lowLevels[(size_t) i] = raise ? std::max (lowLevels[(size_t) i], lowLevel) : lowLevel;
        transients[(size_t) i] = raise ? std::max (transients[(size_t) i], transient) : transient;
    }

    filters.splitA = splitA;
    filters.splitB = splitB;
    filters.bandDetect = detect;
    filters.levels = levels;
    filters.highEnvelopes = highEnvelopes;
}

void DeEsserProcessor::findDetectorValues (int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const auto s = (size_t) i;
        // A sudden onset lifts the detector by up to 60 %. A fast / slow ratio of 2 gives a factor
        // of 1.3, and 3 or more gives 1.6; ratios below 1, including the 0 used under the floor,
        // leave it at 1.
        const float excess = 0.3f * (transients[s] - 1.0f);
        const float transientFactor = ApproxMath::select (excess < 0.0f, 1.0f, 1.0f + ApproxMath::min (excess, 0.6f));
        // Being a ratio of levels, the value hardly changes with the overall loudness. A band
        // level of 0.2 over a low level of 0.3 with a factor of 1.3 gives 0.87. The floor keeps
        // the division finite when the low band is silent.
        detectorValues[s] = transientFactor * bandLevels[s] / (lowLevels[s] + detectorFloor);
    }
}

void DeEsserProcessor::followGain (int n, const Curve& curve, float& minimumGain, float& activity) noexcept
{
    const auto& coefficients = envelopes;
    for (int i = 0; i < n; ++i)
    {
        const float detector = detectorValues[(size_t) i];
        // The hold is armed a little below the threshold and restarted by every such sample. A
        // detector hovering around the threshold therefore keeps the gain down instead of letting
        // it flutter: with a threshold of 0.531, anything above 0.452 counts.
        if (detector > 0.85f * curve.threshold)
            holdCounter = holdLength;

        const float target = curve.targetGain (detector);
        if (holdCounter > 0)
        {
            // During the hold the gain may only fall. A higher target is ignored until the counter
            // has run out.
            if (target < gain)
                gain = coefficients.gainAttack * gain + (1.0f - coefficients.gainAttack) * target;
            --holdCounter;
        }
        else
        {
            const float coefficient = gain > target ? coefficients.gainAttack : coefficients.gainRelease;
            gain = coefficient * gain + (1.0f - coefficient) * target;
        }

        activity = std::max (activity, std::clamp (detector, 0.0f, 1.0f));
        minimumGain = std::min (minimumGain, gain);
        // Stored as the share to subtract: a gain of 0.36 removes 0.64 of the band, and a gain of
        // 1 removes nothing.
        gainCuts[(size_t) i] = 1.0f - gain;
    }
}

void DeEsserProcessor::removeBand (juce::AudioBuffer<float>& block, int channels, int n) noexcept
{
    // lookahead never exceeds what the lines were prepared for; the lines hold lookahead + 1 samples.
    const int ringLength = std::min (lookahead + 1, highDelay.getNumSamples());
    if (writeIndex >= ringLength)
        writeIndex = 0;

    int nextWriteIndex = writeIndex;
    for (int ch = 0; ch < channels; ++ch)
    {
        // Both bands of every channel start from the same write index, and the member moves on
        // only after the loop. Advancing it per channel would put the channels out of step, and
        // unequal delays would spoil the sum of the two bands. The scratch bands are overwritten
        // with their delayed versions.
        RingDelay::process (highBand.getWritePointer (ch), n, highDelay.getWritePointer (ch), ringLength, writeIndex, ringLength - 1);
        nextWriteIndex = RingDelay::process (lowBand.getWritePointer (ch), n, lowDelay.getWritePointer (ch), ringLength, writeIndex,
                                             ringLength - 1);
    }
    writeIndex = nextWriteIndex;

    const auto bandPassLanes = BiquadLanes::pairs (band, band);
    for (int pair = 0; 2 * pair < channels; ++pair)
    {
        const int left = 2 * pair, right = std::min (left + 1, channels - 1);
        const float* highLeft = highBand.getReadPointer (left);
        const float* highRight = highBand.getReadPointer (right);
        const float* lowLeft = lowBand.getReadPointer (left);
        const float* lowRight = lowBand.getReadPointer (right);
        float* outLeft = block.getWritePointer (left);
        float* outRight = block.getWritePointer (right);
        // This band-pass needs its own state, as it runs on the delayed high band while the
        // detector's runs on the current one.
        auto remove = channelPairs[(size_t) pair].bandRemove;

        for (int i = 0; i < n; ++i)
        {
            const auto delayedHigh = FloatLanes4::of (highLeft[i], highRight[i], highLeft[i], highRight[i]);
            // The cut is not delayed, so at 44100 Hz the gain found at sample i acts on audio from
            // 88 samples earlier. It is applied after the filter, which keeps gain changes out of
            // the filter's memory.
            const auto removed = BiquadLanes::process (bandPassLanes, remove, delayedHigh) * FloatLanes4::all (gainCuts[(size_t) i]);
            alignas (16) float removed4[4];
            removed.storeTo (removed4);
            // Reads only the scratch bands, never the output, so a lone last channel can be
            // written through both pointers with the same result.
            outLeft[i] = listenDelta ? removed4[0] : (lowLeft[i] + highLeft[i]) - removed4[0];
            outRight[i] = listenDelta ? removed4[1] : (lowRight[i] + highRight[i]) - removed4[1];
        }

        channelPairs[(size_t) pair].bandRemove = remove;
    }
}

// These states feed back into themselves, so a single NaN would otherwise stay for good. Checking
// once per piece is enough to let the next one start from finite values.
void DeEsserProcessor::forgetWhatIsNotFinite() noexcept
{
    for (auto& pair : channelPairs)
    {
        for (auto* filter : { &pair.splitA, &pair.splitB, &pair.bandDetect, &pair.bandRemove })
            BiquadLanes::settle (*filter);
        pair.levels = finiteOrZero (pair.levels);
        pair.highEnvelopes = finiteOrZero (pair.highEnvelopes);
    }

    // The hold is dropped along with the gain, so that the restart from unity is not held by an
    // old count.
    if (! std::isfinite (gain))
    {
        gain = 1.0f;
        holdCounter = 0;
    }
}

void DeEsserProcessor::updateReadings (int n, float minimumGain, float activity) noexcept
{
    // The meter takes the deepest gain of the piece, so a short cut still shows; a gain of 0.36
    // reads about -8.9 dB.
    blockReductionDb = DecibelGain::fromGain (minimumGain, -60.0f);

    // The decay is made for n samples at once, so the meters move at the same speed whatever the
    // piece length.
    const float q = OnePole::blockDecay (n, 0.05, sampleRate);
    smoothedReductionDb = q * smoothedReductionDb + (1.0f - q) * blockReductionDb;
    smoothedActivity = q * smoothedActivity + (1.0f - q) * activity;
    reductionReading = smoothedReductionDb;
    activityReading = std::clamp (smoothedActivity, 0.0f, 1.0f);
}
