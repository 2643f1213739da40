#include "dsp/engine/DeEsserProcessor.h"

#include "dsp/common/DecibelGain.h"
#include "dsp/common/OnePole.h"
#include "dsp/common/RingDelay.h"
#include "dsp/common/ToolSetup.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
using Coefficients = juce::dsp::IIR::Coefficients<float>;
using Raw = std::array<float, 6>; // b0, b1, b2, a0, a1, a2

constexpr double sqrt2 = juce::MathConstants<double>::sqrt2;
constexpr float restingFrequencyHz = 6500.0f;
constexpr float lowestFrequencyHz = 2000.0f;
constexpr double lowestSplitHz = 1500.0;
constexpr double splitRatio = 0.65;      // split frequency / detector frequency
constexpr double highestFraction = 0.45; // of the rate, for the detector and the split
constexpr float detectorFloor = 0.00001f;
constexpr float transientFloor = 0.000001f;

/** Second-order Butterworth high-pass (bilinear form). */
Raw highPass (double rate, double hz)
{
    const double k = std::tan (juce::MathConstants<double>::pi * hz / rate);
    const double c = 1.0 / (1.0 + sqrt2 * k + k * k);
    return { (float) c, (float) (-2.0 * c), (float) c, 1.0f, (float) (2.0 * c * (k * k - 1.0)), (float) (c * (1.0 - sqrt2 * k + k * k)) };
}

/** Second-order Butterworth low-pass (bilinear form). */
Raw lowPass (double rate, double hz)
{
    const double n = 1.0 / std::tan (juce::MathConstants<double>::pi * hz / rate);
    const double c = 1.0 / (1.0 + sqrt2 * n + n * n);
    return { (float) c, (float) (2.0 * c), (float) c, 1.0f, (float) (2.0 * c * (1.0 - n * n)), (float) (c * (1.0 - sqrt2 * n + n * n)) };
}

/** Constant-peak band-pass (bilinear form). */
Raw bandPass (double rate, double hz, double q)
{
    const double n = 1.0 / std::tan (juce::MathConstants<double>::pi * hz / rate);
    const double c = 1.0 / (1.0 + n / q + n * n);
    return { (float) (c * n / q), 0.0f, (float) (-c * n / q), 1.0f, (float) (2.0 * c * (1.0 - n * n)), (float) (c * (1.0 - n / q + n * n)) };
}

/** One filter per channel, all sharing one set of coefficients, from rest. */
void shareCoefficients (std::vector<juce::dsp::IIR::Filter<float>>& filters, int channels, const Coefficients::Ptr& coefficients)
{
    filters.clear();
    filters.reserve ((size_t) channels);
    for (int ch = 0; ch < channels; ++ch)
        filters.emplace_back (coefficients);
}

void filterInPlace (juce::dsp::IIR::Filter<float>& filter, float* samples, int numSamples) noexcept
{
    float* channels[] = { samples };
    juce::dsp::AudioBlock<float> block (channels, 1, (size_t) numSamples);
    filter.process (juce::dsp::ProcessContextReplacing<float> (block));
}
} // namespace

DeEsserProcessor::Curve DeEsserProcessor::Curve::forControls (float amount, float sensitivity) noexcept
{
    Curve c;
    c.threshold = 0.85f - 0.75f * (0.7f * sensitivity + 0.3f * sensitivity * sensitivity);
    c.knee = 4.0f + 4.0f * (1.0f - amount);
    c.ratio = 2.0f + 10.0f * amount;
    c.maximumCutDb = -20.0f * amount;
    c.floorGain = DecibelGain::toGain (c.maximumCutDb);
    return c;
}

float DeEsserProcessor::Curve::targetGain (float detector) const noexcept
{
    if (detector <= threshold)
        return 1.0f;

    const float overshoot = 22.0f * (detector - threshold);
    float reductionDb;
    if (overshoot > knee)
    {
        reductionDb = -overshoot * (1.0f - 1.0f / ratio);
    }
    else
    {
        const float x = overshoot / knee;
        reductionDb = -overshoot * x * (1.0f - 1.0f / ((ratio - 1.0f) * x * x + 1.0f));
    }

    return std::max (DecibelGain::toGain (std::max (reductionDb, maximumCutDb)), floorGain);
}

void DeEsserProcessor::prepare (const juce::dsp::ProcessSpec& processSpec)
{
    sampleRate = processSpec.sampleRate;
    maxBlockSize = (int) processSpec.maximumBlockSize;
    numChannels = processSpec.numChannels >= 2 ? (int) processSpec.numChannels : 1;
    const double fs = sampleRate;

    highSplitCoefficients = new Coefficients (highPass (fs, restingFrequencyHz));
    lowSplitCoefficients = new Coefficients (lowPass (fs, restingFrequencyHz));
    bandCoefficients = new Coefficients (bandPass (fs, restingFrequencyHz, 2.0));
    shareCoefficients (highSplitA, numChannels, highSplitCoefficients);
    shareCoefficients (highSplitB, numChannels, highSplitCoefficients);
    shareCoefficients (lowSplitA, numChannels, lowSplitCoefficients);
    shareCoefficients (lowSplitB, numChannels, lowSplitCoefficients);
    shareCoefficients (bandDetect, numChannels, bandCoefficients);
    shareCoefficients (bandRemove, numChannels, bandCoefficients);

    ToolSetup::resetRamp (frequency, fs, 0.02, restingFrequencyHz);
    ToolSetup::resetRamp (width, fs, 0.02, 0.62f);
    ToolSetup::resetRamp (sensitivity, fs, 0.02, 0.5f);
    ToolSetup::resetRamp (amount, fs, 0.02, 0.5f);
    ToolSetup::resetRamp (release, fs, 0.05, 90.0f);

    for (auto* envelope : { &bandPower, &lowEnvelope, &highFastEnvelope, &highSlowEnvelope })
        envelope->assign ((size_t) numChannels, 0.0f);
    gain = 1.0f;
    blockReductionDb = smoothedReductionDb = smoothedActivity = 0.0f;
    holdCounter = 0;

    envelopes.bandAttack = OnePole::decay (0.001, fs);
    envelopes.lowAttack = OnePole::decay (0.03, fs);
    envelopes.lowRelease = OnePole::decay (0.12, fs);
    envelopes.highFast = OnePole::decay (0.0008, fs);
    envelopes.highSlow = OnePole::decay (0.01, fs);
    envelopes.gainAttack = OnePole::decay (0.00015, fs);

    holdLength = std::max (1, (int) std::floor (0.003 * fs));
    preparedLookahead = lookahead = std::max (1, (int) std::floor (0.002 * fs));

    for (auto* line : { &highDelay, &lowDelay })
        ToolSetup::prepareLine (*line, numChannels, preparedLookahead + 1);
    writeIndex = 0;

    for (auto* scratch : { &highBand, &lowBand, &bandScratch })
        ToolSetup::prepareLine (*scratch, numChannels, maxBlockSize);
    gainCuts.assign ((size_t) std::max (maxBlockSize, 1), 0.0f);

    lastFrequency = lastWidth = -1.0f;
}

void DeEsserProcessor::setParameters (const Parameters& p) noexcept
{
    amount.setTargetValue (p.amount);
    frequency.setTargetValue (p.frequencyHz);
    width.setTargetValue (p.width);
    sensitivity.setTargetValue (p.sensitivity);
    release.setTargetValue (p.releaseMs);
}

void DeEsserProcessor::useLookahead (bool useIt) noexcept
{
    lookahead = useIt ? preparedLookahead : 0;
    writeIndex = 0;
    highDelay.clear();
    lowDelay.clear();
}

void DeEsserProcessor::process (juce::AudioBuffer<float>& block) noexcept
{
    if (! running)
    {
        reductionReading = activityReading = blockReductionDb = 0.0f;
        return;
    }

    // A longer block than prepared goes through in prepared-size pieces: passing it undelayed would make the
    // output jump in time against the latency the host was told.
    const int total = block.getNumSamples();
    const int pieceLength = std::max (maxBlockSize, 1);
    if (total <= pieceLength)
    {
        processPiece (block);
        return;
    }

    for (int start = 0; start < total; start += pieceLength)
    {
        juce::AudioBuffer<float> piece (block.getArrayOfWritePointers(), block.getNumChannels(), start,
                                        std::min (pieceLength, total - start));
        processPiece (piece);
    }
}

void DeEsserProcessor::processPiece (juce::AudioBuffer<float>& block) noexcept
{
    const int n = block.getNumSamples();
    const int k = std::min (block.getNumChannels(), numChannels);
    if (n <= 0 || k <= 0 || highBand.getNumSamples() < n || lowBand.getNumSamples() < n)
        return;

    Curve curve;
    stepControls (n, curve);
    splitBands (block, k, n);

    float minimumGain = 1.0f, activity = 0.0f;
    followDetector (k, n, envelopes, curve, minimumGain, activity);
    removeBand (block, k, n);
    updateReadings (n, minimumGain, activity);
}

void DeEsserProcessor::stepControls (int n, Curve& curve) noexcept
{
    // The filters follow the frequency and width once per block; the law takes the block's first values.
    const float detectorHz = frequency.getNextValue();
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
    const float f = juce::jlimit (lowestFrequencyHz, std::max (lowestFrequencyHz, (float) (highestFraction * fs)), detectorHz);
    frequencyReading = f;
    if (std::abs (f - lastFrequency) > 0.5f || std::abs (detectorWidth - lastWidth) > 0.005f)
    {
        lastFrequency = f;
        lastWidth = detectorWidth;
        makeCoefficients (f, detectorWidth);
    }

    // The release moves only the two release coefficients, once per block; none is computed per sample.
    envelopes.bandRelease = OnePole::decay (releaseMs * 0.001, fs);
    envelopes.gainRelease = OnePole::decay (std::max (10.0f, 0.7f * releaseMs) * 0.001, fs);
    curve = Curve::forControls (a, s);
}

void DeEsserProcessor::makeCoefficients (float detectorHz, float detectorWidth) noexcept
{
    const double fs = sampleRate;
    const double split = std::clamp (splitRatio * detectorHz, lowestSplitHz, std::max (lowestSplitHz, highestFraction * fs));
    const double q = 6.0 - 5.5 * detectorWidth;

    // In place: the filters share these objects, and assigning keeps their storage.
    *highSplitCoefficients = highPass (fs, split);
    *lowSplitCoefficients = lowPass (fs, split);
    *bandCoefficients = bandPass (fs, detectorHz, q);
}

void DeEsserProcessor::splitBands (const juce::AudioBuffer<float>& block, int channels, int n) noexcept
{
    for (int ch = 0; ch < channels; ++ch)
    {
        const auto c = (size_t) ch;
        float* high = highBand.getWritePointer (ch);
        float* low = lowBand.getWritePointer (ch);
        float* detector = bandScratch.getWritePointer (ch);

        juce::FloatVectorOperations::copy (high, block.getReadPointer (ch), n);
        filterInPlace (highSplitA[c], high, n);
        filterInPlace (highSplitB[c], high, n);

        juce::FloatVectorOperations::copy (low, block.getReadPointer (ch), n);
        filterInPlace (lowSplitA[c], low, n);
        filterInPlace (lowSplitB[c], low, n);

        juce::FloatVectorOperations::copy (detector, high, n);
        filterInPlace (bandDetect[c], detector, n);
    }
}

void DeEsserProcessor::followDetector (int channels, int n, const Envelopes& coefficients, const Curve& curve, float& minimumGain,
                                       float& activity) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        float transient = 0.0f, bandLevel = 0.0f, lowLevel = 0.0f;

        for (int ch = 0; ch < channels; ++ch)
        {
            const auto c = (size_t) ch;

            const float band = bandScratch.getSample (ch, i);
            const float bandSquared = band * band;
            float& power = bandPower[c];
            const float powerCoefficient = bandSquared > power ? coefficients.bandAttack : coefficients.bandRelease;
            power = powerCoefficient * power + (1.0f - powerCoefficient) * bandSquared;

            const float low = std::abs (lowBand.getSample (ch, i));
            float& lowLevelOfChannel = lowEnvelope[c];
            const float lowCoefficient = low > lowLevelOfChannel ? coefficients.lowAttack : coefficients.lowRelease;
            lowLevelOfChannel = lowCoefficient * lowLevelOfChannel + (1.0f - lowCoefficient) * low;

            const float high = std::abs (highBand.getSample (ch, i));
            float& fast = highFastEnvelope[c];
            float& slow = highSlowEnvelope[c];
            fast = coefficients.highFast * fast + (1.0f - coefficients.highFast) * high;
            slow = coefficients.highSlow * slow + (1.0f - coefficients.highSlow) * high;
            if (slow > transientFloor)
                transient = std::max (transient, fast / slow);

            bandLevel = std::max (bandLevel, std::sqrt (power + 1.0e-12f));
            lowLevel = std::max (lowLevel, lowLevelOfChannel);
        }

        const float excess = 0.3f * (transient - 1.0f);
        const float transientFactor = excess < 0.0f ? 1.0f : 1.0f + std::min (0.6f, excess);
        const float detector = transientFactor * bandLevel / (lowLevel + detectorFloor);

        if (detector > 0.85f * curve.threshold)
            holdCounter = holdLength;

        const float target = curve.targetGain (detector);
        if (holdCounter > 0)
        {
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
        float* high = highBand.getWritePointer (ch);
        float* low = lowBand.getWritePointer (ch);
        float* removed = bandScratch.getWritePointer (ch);
        float* output = block.getWritePointer (ch);

        RingDelay::process (high, n, highDelay.getWritePointer (ch), ringLength, writeIndex, ringLength - 1);
        nextWriteIndex = RingDelay::process (low, n, lowDelay.getWritePointer (ch), ringLength, writeIndex, ringLength - 1);

        juce::FloatVectorOperations::copy (removed, high, n);
        filterInPlace (bandRemove[(size_t) ch], removed, n);
        juce::FloatVectorOperations::multiply (removed, gainCuts.data(), n);

        if (listenDelta)
        {
            juce::FloatVectorOperations::copy (output, removed, n);
        }
        else
        {
            juce::FloatVectorOperations::add (output, low, high, n);
            juce::FloatVectorOperations::subtract (output, removed, n);
        }
    }
    writeIndex = nextWriteIndex;
}

void DeEsserProcessor::updateReadings (int n, float minimumGain, float activity) noexcept
{
    blockReductionDb = DecibelGain::fromGain (minimumGain, -60.0f);

    const float q = OnePole::blockDecay (n, 0.05, sampleRate);
    smoothedReductionDb = q * smoothedReductionDb + (1.0f - q) * blockReductionDb;
    smoothedActivity = q * smoothedActivity + (1.0f - q) * activity;
    reductionReading = smoothedReductionDb;
    activityReading = std::clamp (smoothedActivity, 0.0f, 1.0f);
}
