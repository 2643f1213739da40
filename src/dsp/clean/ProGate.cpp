/*
 * Turns audio down while its level lies below a threshold, with the gain computed from the
 * undelayed input and applied to a copy up to 3 ms late, so that the gate begins to open before an
 * onset comes out. In each chunk measure() filters the input into per-sample detector steps,
 * process() turns these into envelopes, a level in dB, a target and a smoothed gain, and the delay
 * line and the delta bus follow last. Filter states, envelopes, hold counter and gains carry over
 * between calls, so prepare() must set them up first. setParameters() moves the targets of the
 * ramps that process() reads.
 */
#include "dsp/clean/ProGate.h"

#include "dsp/common/Clamp01.h"
#include "dsp/common/DecibelGain.h"
#include "dsp/common/OnePole.h"
#include "dsp/common/RingDelay.h"
#include "dsp/common/ToolSetup.h"

#include <cmath>
#include <limits>

namespace ZuvovIvez
{
namespace
{
/** A one-pole coefficient exp(-1 / (ms x rate x 0.001)), computed again only when its time changes. */
struct CachedCoefficient
{
    // No time in use is negative, so the first call computes the coefficient.
    float ms = -1.0f;
    float coefficient = 0.0f;

    float of (float newMs, float rate) noexcept
    {
        if (newMs != ms)
        {
            ms = newMs;
            coefficient = std::exp (-1.0f / (newMs * rate * 0.001f));
        }
        return coefficient;
    }
};

/** The framework's state-variable filter coefficients for a cutoff and resonance: g, g + 1/resonance and h. */
struct SvfCoefficients
{
    float g, gPlusR2, h;

    // The cutoff must lie below half the sample rate, where the tangent is positive and finite;
    // the 3500 Hz band-pass thus needs a rate above 7000 Hz. The sum g + r2 is stored because the
    // filter step multiplies its first state by it for every sample.
    SvfCoefficients (double rate, float cutoffHz, float resonance)
    {
        g = (float) std::tan (juce::MathConstants<double>::pi * cutoffHz / rate);
        const auto r2 = (float) (1.0 / resonance);
        h = (float) (1.0 / (1.0 + r2 * g + g * g));
        gPlusR2 = g + r2;
    }
};

FloatLanes4 finiteOrZero (FloatLanes4 lanes) noexcept
{
    // The comparison is false for NaN as well as for either infinity, so both kinds of lane become
    // 0.
    return select (magnitude (lanes) < FloatLanes4::all (std::numeric_limits<float>::infinity()), lanes, FloatLanes4::all (0.0f));
}
} // namespace

void ProGate::prepare (double newSampleRate, int maxBlockSize, int numChannels)
{
    sampleRate = newSampleRate;
    blockSize = maxBlockSize;
    maxLookahead = (int) (0.003 * sampleRate);
    // The product is truncated: 132 samples at 44.1 kHz.
    lookahead = maxLookahead;
    ToolSetup::prepareLine (delayBuffer, numChannels, maxLookahead + 1);
    writeIndex = 0;

    const SvfCoefficients highPass (sampleRate, 80.0f, (float) (1.0 / std::sqrt (2.0))), bandPass (sampleRate, 3500.0f, 0.5f);
    // Lane order is high-pass left, high-pass right, band-pass left, band-pass right, and
    // measure() relies on it.
    filterG = FloatLanes4::of (highPass.g, highPass.g, bandPass.g, bandPass.g);
    filterGPlusR2 = FloatLanes4::of (highPass.gPlusR2, highPass.gPlusR2, bandPass.gPlusR2, bandPass.gPlusR2);
    filterH = FloatLanes4::of (highPass.h, highPass.h, bandPass.h, bandPass.h);
    // Rounded up, so three channels get two pairs and the last channel has a pair of its own.
    detectorPairs.assign ((size_t) (std::max (1, numChannels) + 1) / 2, DetectorFilters {});

    rmsEnv = peakEnv = bandEnv = 0.0f;
    // The gate starts shut and fades in with the first signal that opens it.
    gain = outputGain = 0.0f;
    holdCounter = 0;
    autoMode = false;

    peakAttackCoef = OnePole::decay (0.0002, sampleRate);
    peakReleaseCoef = OnePole::decay (0.104, sampleRate);
    bandCoef = OnePole::decay (0.021, sampleRate);
    floorFastCoef = OnePole::decay (0.06, sampleRate);
    floorSlowCoef = OnePole::decay (1.04, sampleRate);
    outputCoef = OnePole::decay (0.042, sampleRate);
    rmsCoef = std::exp (-1.0f / (0.03f * (float) sampleRate));

    ToolSetup::resetRamp (thresholdDb, sampleRate, 0.03, -60.0f);
    ToolSetup::resetRamp (floorGainDb, sampleRate, 0.03, -80.0f);
    ToolSetup::resetRamp (attackMs, sampleRate, 0.02, 1.5f);
    ToolSetup::resetRamp (releaseMs, sampleRate, 0.02, 120.0f);
    ToolSetup::resetRamp (holdMs, sampleRate, 0.02, 75.0f);

    effectiveThresholdDb = -60.0f;
    floorDb = -80.0f;
    gainDb = 0.0f;
}

// Maps one amount onto all five ramps. At 0.5 the threshold goes to -47.5 dB and the closed gain
// to -60 dB; automatic timing is then about 2 ms attack, 202.5 ms release and 152.5 ms hold. The
// mode switches at once, while the values glide.
void ProGate::setParameters (float amount, bool automatic, float manualAttackMs, float manualReleaseMs) noexcept
{
    const auto a = clamp01 (amount);
    autoMode = automatic;
    thresholdDb.setTargetValue (45.0f * a - 70.0f);
    floorGainDb.setTargetValue (-40.0f - 40.0f * a);

    if (automatic)
    {
        attackMs.setTargetValue (3.2f - 2.35f * a);
        releaseMs.setTargetValue (260.0f - 115.0f * a);
        holdMs.setTargetValue (210.0f - 115.0f * a);
    }
    else
    {
        // The lower limits keep both times above zero, as the coefficient formula divides by them.
        attackMs.setTargetValue (juce::jlimit (0.1f, 30.0f, manualAttackMs));
        releaseMs.setTargetValue (juce::jlimit (20.0f, 500.0f, manualReleaseMs));
        holdMs.setTargetValue (110.0f - 75.0f * a);
    }
}

// Fills the input with weighted RMS and band steps and the high-passed peak for n samples, leaving
// just the recursions to process(). The filter states advance here, so a stretch of audio must be
// measured once and in order.
void ProGate::measure (float* const* audio, int start, int n, int numChannels, DetectorInput& input) noexcept
{
    // Both filters of a channel pair in one pass; then, channel by channel in order, the sums and the peak.
    float sumSq[chunkLength], sumBand[chunkLength];
    const auto highPassLanes = FloatLanes4::lanes (true, true, false, false);

    for (int pair = 0; 2 * pair < numChannels; ++pair)
    {
        // With an odd channel count the last channel fills both sides of its pair; the test on
        // right and left below keeps it from being counted twice.
        const int left = 2 * pair, right = std::min (left + 1, numChannels - 1);
        const float* inLeft = audio[left] + start;
        const float* inRight = audio[right] + start;
        auto s1 = detectorPairs[(size_t) pair].s1, s2 = detectorPairs[(size_t) pair].s2;

        for (int i = 0; i < n; ++i)
        {
            const auto x = FloatLanes4::of (inLeft[i], inRight[i], inLeft[i], inRight[i]);
            // The high-pass output needs both states from the previous sample, and each state may
            // change only after the output that reads it has been taken.
            const auto highPassed = filterH * (x - s1 * filterGPlusR2 - s2);
            const auto bandPassed = highPassed * filterG + s1;
            s1 = highPassed * filterG + bandPassed;
            const auto lowPassed = bandPassed * filterG + s2;
            s2 = bandPassed * filterG + lowPassed;

            alignas (16) float y[4]; // high left, high right, band left, band right
            select (highPassLanes, highPassed, bandPassed).storeTo (y);
            // The first pair starts the sums, as the arrays hold no values before it; later pairs
            // add to them.
            float squares = pair == 0 ? 0.0f : sumSq[i], bands = pair == 0 ? 0.0f : sumBand[i], peak = pair == 0 ? 0.0f : input.peak[i];
            squares += y[0] * y[0];
            bands += std::abs (y[2]);
            peak = std::max (peak, std::abs (y[0]));
            if (right != left)
            {
                squares += y[1] * y[1];
                bands += std::abs (y[3]);
                peak = std::max (peak, std::abs (y[1]));
            }
            sumSq[i] = squares;
            sumBand[i] = bands;
            input.peak[i] = peak;
        }

        detectorPairs[(size_t) pair].s1 = s1;
        detectorPairs[(size_t) pair].s2 = s2;
    }

    // Four samples at a time in float lanes (the square root of each lane is the exact one), the rest one by one.
    const auto channels = (float) numChannels;
    // The steps already carry the share 1 - coefficient, so process() merely adds them to the
    // decayed envelope. The root is taken across the channels of one sample: 0.3 and 0.4 give
    // 0.354, and smoothing over time comes afterwards.
    const auto rmsShare = FloatLanes4::all (1.0f - rmsCoef), bandShare = FloatLanes4::all (1.0f - bandCoef);
    const auto channelLanes = FloatLanes4::all (channels);
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        (rmsShare * squareRoot (FloatLanes4::loadFrom (sumSq + i) / channelLanes)).storeTo (input.rmsStep + i);
        (bandShare * FloatLanes4::loadFrom (sumBand + i) / channelLanes).storeTo (input.bandStep + i);
    }
    for (; i < n; ++i)
    {
        input.rmsStep[i] = (1.0f - rmsCoef) * std::sqrt (sumSq[i] / channels);
        input.bandStep[i] = (1.0f - bandCoef) * sumBand[i] / channels;
    }
}

void ProGate::process (juce::AudioBuffer<float>& buffer) noexcept
{
    // Bounded by the ring and the filter pairs too, so a buffer with more channels than were
    // prepared reads past neither.
    const int numChannels = std::min ({ buffer.getNumChannels(), delayBuffer.getNumChannels(), 2 * (int) detectorPairs.size() });
    const int numSamples = buffer.getNumSamples();

    if (numChannels < 1 || numSamples < 1)
        return;

    const auto rate = (float) sampleRate;
    const int delayLength = delayBuffer.getNumSamples();
    const int deltaChannels = deltaBus != nullptr ? std::min (deltaBus->getNumChannels(), numChannels) : 0;
    auto* const* audio = buffer.getArrayOfWritePointers();
    auto* const* delay = delayBuffer.getArrayOfWritePointers();
    auto* const* delta = deltaChannels > 0 ? deltaBus->getArrayOfWritePointers() : nullptr;

    // The ramps are advanced sample by sample only in chunks where one of them moves; otherwise they rest at their
    // targets. Coefficients and the floor gain are computed again only when their times or level change.
    const bool ramping = thresholdDb.isSmoothing() || floorGainDb.isSmoothing() || attackMs.isSmoothing()
                         || releaseMs.isSmoothing() || holdMs.isSmoothing();
    float threshold = thresholdDb.getTargetValue(), attack = attackMs.getTargetValue(), hold = holdMs.getTargetValue();
    float release = releaseMs.getTargetValue(), floorGainInDb = floorGainDb.getTargetValue();
    float floorGain = DecibelGain::toGain (floorGainInDb);
    CachedCoefficient releaseCoef, autoReleaseCoef, attackCoef;

    // The level in dB decides the tracked floor (held within -90 ... -24 dB), the threshold in force (that of the
    // ramp, or -70 ... -28 dB with auto on) and the target. Well outside both ranges only the side it lies on matters,
    // so there a bound stands in for it and the logarithm is taken only in between (the level bounds keep a margin
    // for the logarithm's rounding).
    const float lowestThreshold = std::min ({ -70.0f, thresholdDb.getCurrentValue(), thresholdDb.getTargetValue() });
    const float highestThreshold = std::max ({ -28.0f, thresholdDb.getCurrentValue(), thresholdDb.getTargetValue() });
    const float loudDb = std::max (-13.0f, highestThreshold + 3.0f), quietDb = std::min (-90.0f, lowestThreshold - 7.0f);
    const float loudLevel = 1.001f * DecibelGain::toGain (loudDb), quietLevel = 0.999f * DecibelGain::toGain (quietDb);

    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const int n = std::min (chunkLength, numSamples - start);
        DetectorInput input;
        measure (audio, start, n, numChannels, input);

        float gains[chunkLength];
        for (int i = 0; i < n; ++i)
        {
            if (ramping)
            {
                threshold = thresholdDb.getNextValue();
                attack = attackMs.getNextValue();
                hold = holdMs.getNextValue();
                release = releaseMs.getNextValue();

                if (const auto next = floorGainDb.getNextValue(); next != floorGainInDb)
                {
                    floorGainInDb = next;
                    floorGain = DecibelGain::toGain (floorGainInDb);
                }
            }

            const float peak = input.peak[i];
            rmsEnv = rmsEnv * rmsCoef + input.rmsStep[i];
            // Above the envelope the peak is approached within a fraction of a millisecond;
            // otherwise the envelope decays freely, whatever the input.
            peakEnv = peak > peakEnv ? peakEnv * peakAttackCoef + peak * (1.0f - peakAttackCoef) : peakEnv * peakReleaseCoef;
            bandEnv = bandCoef * bandEnv + input.bandStep[i];

            // Energy in the 3500 Hz band can up to double the level, which favours consonants over
            // rumble. With RMS 0.1, peak 0.2 and band 0.05 the blend 0.14 is multiplied by 1.5 to
            // 0.21. The small constants prevent a division by zero and the logarithm of zero.
            const auto level = (0.6f * rmsEnv + 0.4f * peakEnv) * (1.0f + clamp01 (bandEnv / (rmsEnv + 1.0e-9f))) + 1.0e-10f;
            const auto levelDb = level >= loudLevel ? loudDb : (level <= quietLevel ? quietDb : DecibelGain::fromGain (level));

            if (autoMode)
            {
                // While the gate is open and the level stands 10 dB or more above the floor, the
                // floor moves slowly, so speech hardly raises it; otherwise it follows the
                // background quickly.
                const auto c = (levelDb >= floorDb + 10.0f && outputGain >= 0.45f) ? floorSlowCoef : floorFastCoef;
                floorDb = floorDb * c + (1.0f - c) * juce::jlimit (-90.0f, -24.0f, levelDb);
                // Places the threshold 5 dB or more above the tracked floor, but within 4 dB above
                // the set value. For a setting of -60 dB, a floor of -65 gives -59.1, a floor of
                // -80 gives -60 and a floor of -50 gives -56.
                auto t = (threshold + 70.0f) * 4.0f / 45.0f + 5.0f + floorDb;
                t = std::max (std::min (t, threshold + 4.0f), threshold);
                effectiveThresholdDb = juce::jlimit (-70.0f, -28.0f, t);
            }
            else
            {
                effectiveThresholdDb = threshold;
            }

            const auto T = effectiveThresholdDb;
            float target;

            if (levelDb >= T + 2.0f)
            {
                // Each loud sample arms the hold in full, so it counts from the last one: 75 ms at
                // 48 kHz is 3600 samples.
                holdCounter = (int) (hold * rate * 0.001f);
                target = 1.0f;
            }
            else if (holdCounter >= 1)
            {
                --holdCounter;
                target = 1.0f;
            }
            else if (levelDb > T - 6.0f)
            {
                // A smooth curve between closed and open: at the threshold itself x is 0.5 and the
                // target lies midway between the floor gain and 1.
                const auto x = (levelDb - (T - 6.0f)) / 12.0f;
                target = floorGain + (1.0f - floorGain) * (3.0f - 2.0f * x) * x * x;
            }
            else
            {
                target = floorGain;
            }

            float k;

            if (target > gain)
                k = attackCoef.of (attack, rate);
            else if (autoMode && target < gain)
                k = autoReleaseCoef.of (release * (1.35f - 0.65f * clamp01 (1.0f - target)), rate);
            else
                k = releaseCoef.of (release, rate);

            gain += (1.0f - k) * (target - gain);
            // A second smoothing rounds off the corners of the first. This value, not the inner
            // gain, is applied to the audio and decides whether the floor tracker sees an open
            // gate.
            outputGain = outputCoef * outputGain + (1.0f - outputCoef) * gain;
            gains[i] = outputGain;
        }

        // The lookahead delay (the ring keeps a sample that is not finite as 0), then the gain; what it takes away
        // goes to the delta bus.
        int nextWriteIndex = writeIndex;
        // All channels start from the same write index, which is stored after the loop; moving it
        // per channel would set them apart in time.
        for (int c = 0; c < numChannels; ++c)
        {
            float* samples = audio[c] + start;
            nextWriteIndex = RingDelay::process (samples, n, delay[c], delayLength, writeIndex, lookahead);
            if (c < deltaChannels)
                for (int i = 0; i < n; ++i)
                    delta[c][start + i] += samples[i] * (1.0f - gains[i]);
            for (int i = 0; i < n; ++i)
                samples[i] = gains[i] * samples[i];
        }
        writeIndex = nextWriteIndex;
    }

    // One NaN or infinity would feed back through these recursions for good, so they are checked
    // after each block and can recover with the next.
    forgetWhatIsNotFinite();
    // The added constant makes a fully shut gate read -200 dB instead of minus infinity.
    gainDb = DecibelGain::fromGain (outputGain + 1.0e-10f);
}

void ProGate::forgetWhatIsNotFinite() noexcept
{
    for (auto& pair : detectorPairs)
    {
        pair.s1 = finiteOrZero (pair.s1);
        pair.s2 = finiteOrZero (pair.s2);
    }

    for (auto* envelope : { &rmsEnv, &peakEnv, &bandEnv, &gain, &outputGain })
        if (! std::isfinite (*envelope))
            *envelope = 0.0f;
    if (! std::isfinite (floorDb))
        floorDb = -80.0f;
}

} // namespace ZuvovIvez
