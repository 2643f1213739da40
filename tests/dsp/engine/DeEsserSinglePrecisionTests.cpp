/*
 * Feeds the same blocks to the de-esser stage and to a scalar float model of it, and demands equal
 * samples and equal meter readings after each block. Exact equality works only if both sides get
 * the same controls at the same block borders and round in the same order, so the grouping of the
 * model's arithmetic is part of the test. A second test puts a NaN or an infinity into one block
 * and compares the stage with a run that never saw it.
 */
#include "dsp/engine/DeEsserProcessor.h"
#include "dsp/engine/DeEsserReference.h"
#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/SibilantVoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace
{
using HostSettings::rate;
// The block size the stage is prepared for in the comparison; no case may use a larger one.
constexpr int maxBlock = 512;

// Has no defaults, so a test has to state all five values.
struct LawControls
{
    float amount, frequencyHz, width, sensitivity, releaseMs;
};

// The de-esser's law written plainly: one sample and one channel at a time, in single precision, each filter in the
// framework's float form with its states snapped to 0 within +-1e-8 at the end of every block. The block-rate
// values (ramps, coefficients, curve) follow the same steps as the stage; the coefficients come from the test
// model's double-precision forms, and the static curve is the stage's own (tested on its own).
class SinglePrecisionLaw
{
public:
    // The ramps start at fixed values and only then get the initial controls as targets. The first
    // blocks therefore glide, for instance the amount from 0.5 to 0.8 over 20 ms, and do not start
    // at the requested setting.
    SinglePrecisionLaw (int numChannels, bool useLookahead, LawControls initial)
        : lookahead (useLookahead ? (int) std::floor (0.002 * rate) : 0), channels ((size_t) numChannels)
    {
        for (auto* ramp : { &frequency, &width, &sensitivity, &amount })
            ramp->reset (rate, 0.02);
        release.reset (rate, 0.05);
        frequency.setCurrentAndTargetValue (6500.0f);
        width.setCurrentAndTargetValue (0.62f);
        sensitivity.setCurrentAndTargetValue (0.5f);
        amount.setCurrentAndTargetValue (0.5f);
        release.setCurrentAndTargetValue (90.0f);
        setControls (initial);
        for (auto& c : channels)
            c.highLine.assign ((size_t) lookahead + 1, 0.0f), c.lowLine.assign ((size_t) lookahead + 1, 0.0f);
    }

    // Moves the targets only; process() walks the ramps towards them, so a change takes effect
    // from the next block on.
    void setControls (const LawControls& c)
    {
        frequency.setTargetValue (c.frequencyHz);
        width.setTargetValue (c.width);
        sensitivity.setTargetValue (c.sensitivity);
        amount.setTargetValue (c.amount);
        release.setTargetValue (c.releaseMs);
    }

    void process (juce::AudioBuffer<float>& block, bool listenDelta)
    {
        const int n = block.getNumSamples();
        // Frequency and width are read after one ramp step, the three controls below before any
        // step. All five ramps still advance by n in total: here 1 + (n - 1), there skip (n).
        // Reading them alike would shift the values while a ramp runs and break the equality.
        const float detectorHz = frequency.getNextValue();
        frequency.skip (n - 1);
        const float w = width.getNextValue();
        width.skip (n - 1);
        const float s = sensitivity.getCurrentValue(), a = amount.getCurrentValue(), releaseMs = release.getCurrentValue();
        for (auto* ramp : { &sensitivity, &amount, &release })
            ramp->skip (n);

        const float f = std::clamp (detectorHz, 2000.0f, std::max (2000.0f, (float) (0.45 * rate)));
        // Small moves leave the coefficients alone. The last values are stored only when new
        // coefficients are taken, so a slow glide adds up until it passes 0.5 Hz or 0.005. take()
        // leaves the filter states as they are, so the sound runs on through the change.
        if (std::abs (f - lastFrequency) > 0.5f || std::abs (w - lastWidth) > 0.005f)
        {
            lastFrequency = f, lastWidth = w;
            const double split = std::clamp (0.65 * f, 1500.0, 0.45 * rate);
            for (auto& c : channels)
            {
                c.hpA.take (DeEsserReference::butterworth (rate, split, true));
                c.hpB.take (DeEsserReference::butterworth (rate, split, true));
                c.lpA.take (DeEsserReference::butterworth (rate, split, false));
                c.lpB.take (DeEsserReference::butterworth (rate, split, false));
                c.detect.take (DeEsserReference::bandPass (rate, f, 6.0 - 5.5 * w));
                c.remove.take (DeEsserReference::bandPass (rate, f, 6.0 - 5.5 * w));
            }
        }

        // The exponential is worked out in double and rounded to float once, at the end.
        auto coefficient = [] (double seconds)
        { return (float) std::exp (-1.0 / (seconds * rate)); };
        const float bandAttack = coefficient (0.001), bandRelease = coefficient (releaseMs * 0.001);
        const float lowAttack = coefficient (0.03), lowRelease = coefficient (0.12);
        const float fastCoefficient = coefficient (0.0008), slowCoefficient = coefficient (0.01);
        const float gainAttack = coefficient (0.00015), gainRelease = coefficient (std::max (10.0f, 0.7f * releaseMs) * 0.001);
        // Built once per block from the values at its start, so threshold and curve stay constant
        // within the block even while amount and sensitivity are gliding.
        const auto curve = DeEsserProcessor::Curve::forControls (a, s);
        const int holdLength = (int) std::floor (0.003 * rate);

        float minimumGain = 1.0f, activity = 0.0f;
        for (int i = 0; i < n; ++i)
        {
            float transient = 0.0f, bandLevel = 0.0f, lowLevel = 0.0f;
            // The gain depends on the loudest channel, so all channels must be measured before any
            // output is written. Each channel keeps its two bands in high and low for the second
            // loop.
            for (size_t ch = 0; ch < channels.size(); ++ch)
            {
                auto& c = channels[ch];
                const float x = block.getSample ((int) ch, i);
                c.high = c.hpB (c.hpA (x));
                c.low = c.lpB (c.lpA (x));

                const float band = c.detect (c.high);
                const float bandPower = c.power, lowLevelOfChannel = c.lowLevel;
                const float powerCoefficient = band * band > bandPower ? bandAttack : bandRelease;
                // The square is bracketed because float products depend on their grouping;
                // multiplying from left to right can change the last bit.
                c.power = powerCoefficient * bandPower + (1.0f - powerCoefficient) * (band * band);
                const float lowCoefficient = std::abs (c.low) > lowLevelOfChannel ? lowAttack : lowRelease;
                c.lowLevel = lowCoefficient * lowLevelOfChannel + (1.0f - lowCoefficient) * std::abs (c.low);
                c.fast = fastCoefficient * c.fast + (1.0f - fastCoefficient) * std::abs (c.high);
                c.slow = slowCoefficient * c.slow + (1.0f - slowCoefficient) * std::abs (c.high);
                if (c.slow > 0.000001f)
                    transient = std::max (transient, c.fast / c.slow);
                bandLevel = std::max (bandLevel, std::sqrt (c.power + 1.0e-12f));
                lowLevel = std::max (lowLevel, c.lowLevel);
            }

            const float excess = 0.3f * (transient - 1.0f);
            const float d = (excess < 0.0f ? 1.0f : 1.0f + std::min (0.6f, excess)) * bandLevel / (lowLevel + 0.00001f);
            if (d > 0.85f * curve.threshold)
                hold = holdLength;
            const float target = curve.targetGain (d);
            if (hold > 0)
            {
                if (target < gain)
                    gain = gainAttack * gain + (1.0f - gainAttack) * target;
                --hold;
            }
            else
            {
                const float k = gain > target ? gainAttack : gainRelease;
                gain = k * gain + (1.0f - k) * target;
            }
            // The block's highest detector value, limited to 1 so that a single large ratio cannot
            // dominate the smoothed reading.
            activity = std::max (activity, std::clamp (d, 0.0f, 1.0f));
            minimumGain = std::min (minimumGain, gain);

            const int read = (position + 1) % (lookahead + 1);
            for (size_t ch = 0; ch < channels.size(); ++ch)
            {
                auto& c = channels[ch];
                c.highLine[(size_t) position] = c.high;
                c.lowLine[(size_t) position] = c.low;
                const float delayedHigh = c.highLine[(size_t) read], delayedLow = c.lowLine[(size_t) read];
                const float removed = c.remove (delayedHigh) * (1.0f - gain);
                // The bands are added first and the removed part is subtracted last; another order
                // can round differently.
                block.setSample ((int) ch, i, listenDelta ? removed : (delayedLow + delayedHigh) - removed);
            }
            position = read;
        }

        // Runs after the last sample and not per sample, so the block size has an influence on the
        // output. Both sides must cut the signal at the same places.
        for (auto& c : channels)
            for (auto* section : { &c.hpA, &c.hpB, &c.lpA, &c.lpB, &c.detect, &c.remove })
                section->snap();

        // The logarithm needs a positive gain; zero and anything below -60 dB read as -60.
        blockReductionDb = minimumGain > 0.0f ? std::max (-60.0f, 20.0f * std::log10 (minimumGain)) : -60.0f;
        // The weight follows the block length, so the readings settle with a time constant of 50
        // ms at any block size. A 5 ms block keeps exp (-0.1) = 0.905 of the old reading.
        const float q = (float) std::exp (-(double) n / (0.05 * rate));
        smoothedReductionDb = q * smoothedReductionDb + (1.0f - q) * blockReductionDb;
        smoothedActivity = q * smoothedActivity + (1.0f - q) * activity;
    }

    float blockReductionDb = 0.0f, smoothedReductionDb = 0.0f, smoothedActivity = 0.0f;

private:
    // A biquad with two states. The default coefficients pass the input unchanged until take() has
    // been called.
    struct Section
    {
        float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, s1 = 0, s2 = 0;

        void take (const DeEsserReference::Biquad& c)
        {
            b0 = (float) c.b0, b1 = (float) c.b1, b2 = (float) c.b2, a1 = (float) c.a1, a2 = (float) c.a2;
        }

        float operator() (float x)
        {
            const float y = x * b0 + s1;
            // s1 needs the s2 of the previous sample, so it has to be updated first.
            s1 = x * b1 - y * a1 + s2;
            s2 = x * b2 - y * a2;
            return y;
        }

        void snap()
        {
            for (auto* s : { &s1, &s2 })
                if (! (*s < -1.0e-8f || *s > 1.0e-8f))
                    *s = 0.0f;
        }
    };

    struct Channel
    {
        Section hpA, hpB, lpA, lpB, detect, remove;
        float high = 0, low = 0, power = 0, lowLevel = 0, fast = 0, slow = 0;
        std::vector<float> highLine, lowLine;
    };

    juce::SmoothedValue<float> frequency, width, sensitivity, amount, release;
    // The values of -1 lie outside the range of both controls, so the first block always computes
    // coefficients.
    float lastFrequency = -1.0f, lastWidth = -1.0f, gain = 1.0f;
    int hold = 0, position = 0;
    // Fixed at construction, because the delay lines are sized from it and the read index wraps by
    // it.
    const int lookahead;
    std::vector<Channel> channels;
};

/** A voice with sibilant bursts on every channel, each channel its own mix and level, and a third of a second of
    silence in the middle (so the states decay toward the snap). */
juce::AudioBuffer<float> sibilantChannels (int numChannels, int length)
{
    const double seconds = (double) length / rate;
    const auto voice = SibilantVoice::sibilantVoice (seconds, rate, SibilantVoice::everySixHundredMs (seconds, { 5000.0, 7500.0 }));
    const auto noise = SibilantVoice::bandNoise (11, length, rate, 6500.0, 0.05f);
    juce::AudioBuffer<float> buffer (numChannels, length);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < length; ++i)
        {
            const bool silent = i > length / 3 && i < length / 3 + (int) (rate / 3);
            // Higher channels get less voice and more noise: channel 0 is the voice alone, channel
            // 1 has 0.75 of it with 0.2 of the noise, channel 3 has 0.25 with 0.6. Different
            // channels show whether the gain really follows the loudest of them.
            const float mix = silent ? 0.0f : (1.0f - 0.25f * (float) ch) * voice[(size_t) i] + 0.2f * (float) ch * noise[(size_t) i];
            buffer.setSample (ch, i, mix);
        }
    return buffer;
}
} // namespace

TEST (DeEsserSinglePrecision, TheStageGivesTheBitsOfTheLawWrittenSampleBySample)
{
    struct Case
    {
        int channels;
        bool lookahead, listenDelta;
        int blockSize;
    };
    // Block sizes run from a single sample to maxBlock, with 37 and 100 as sizes that are no
    // multiple of eight. Channel counts include one, three and four besides stereo.
    const Case cases[] = {
        { 2, false, false, 64 },
        { 2, true, false, 512 },
        { 1, true, false, 37 },
        { 3, false, false, 100 },
        { 2, true, true, 64 },
        { 4, false, false, 1 },
    };
    const LawControls first { 0.8f, 6500.0f, 0.62f, 0.9f, 90.0f }, second { 0.4f, 4200.0f, 0.3f, 0.6f, 160.0f };
    // Gives half a second of voice, a third of a second of silence, and then two thirds of a
    // second of voice under the second controls.
    const int length = (int) (1.5 * rate);

    for (const auto& c : cases)
    {
        const auto input = sibilantChannels (c.channels, length);
        DeEsserProcessor stage;
        stage.prepare ({ rate, (juce::uint32) maxBlock, (juce::uint32) c.channels });
        stage.running = true;
        stage.listenDelta = c.listenDelta;
        stage.useLookahead (c.lookahead);
        stage.setParameters ({ first.amount, first.frequencyHz, first.width, first.sensitivity, first.releaseMs });
        // Gets the same first controls as the stage, before either has processed a block, so both
        // start the same glide.
        SinglePrecisionLaw law (c.channels, c.lookahead, first);

        auto processed = input, expected = input;
        int mismatches = 0;
        bool moved = false;
        // Stops after the first block that differs: the states have parted by then, and later
        // blocks would only repeat the failure.
        for (int start = 0; start < length && mismatches == 0; start += c.blockSize)
        {
            // std::exchange hands back the old flag, so the change happens once, at the first
            // block that starts at or after the middle.
            if (start >= length / 2 && ! std::exchange (moved, true)) // the controls move half-way: ramps, new coefficients
            {
                stage.setParameters ({ second.amount, second.frequencyHz, second.width, second.sensitivity, second.releaseMs });
                law.setControls (second);
            }
            const int n = std::min (c.blockSize, length - start);
            // These buffers refer to the samples of the long ones without copying, so processing
            // in place fills processed and expected piece by piece.
            juce::AudioBuffer<float> block (processed.getArrayOfWritePointers(), c.channels, start, n);
            juce::AudioBuffer<float> lawBlock (expected.getArrayOfWritePointers(), c.channels, start, n);
            stage.process (block);
            law.process (lawBlock, c.listenDelta);

            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < n; ++i)
                    if (block.getSample (ch, i) != lawBlock.getSample (ch, i) && mismatches++ == 0)
                        ADD_FAILURE() << c.channels << " channels, block " << c.blockSize << ", lookahead " << c.lookahead << ": sample "
                                      << start + i << " of channel " << ch << " is " << block.getSample (ch, i) << ", the law gives "
                                      << lawBlock.getSample (ch, i);
            // The meters are compared exactly too. They carry over from block to block, so a
            // deviation in one block would linger in the next ones.
            ASSERT_EQ (stage.blockReductionDb, law.blockReductionDb) << c.channels << " channels, block at " << start;
            ASSERT_EQ (stage.reductionReading, law.smoothedReductionDb) << c.channels << " channels, block at " << start;
            ASSERT_EQ (stage.activityReading, std::clamp (law.smoothedActivity, 0.0f, 1.0f)) << c.channels << " channels";
        }

        // The case did something: the bursts were turned down.
        EXPECT_GT (Measures::largestDifference (processed, input), 0.01f) << c.channels;
    }
}

TEST (DeEsserSinglePrecision, ASampleThatIsNotFiniteIsForgottenByTheEndOfItsBlock)
{
    // A NaN or an infinity in one block used to stay in the detector's envelopes for good: the detector value was
    // NaN from then on and the sibilant band stayed at the deepest cut. From the next block on the stage now works as
    // one that never met it, once the bad sample's trace has died away (here over a third of a second of silence).
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        const int length = (int) rate;
        const auto input = sibilantChannels (2, length);
        auto spoiled = input;
        // Sample 1000 lies in the block from 768 to 1023, so the check for finite output below
        // starts at 1024. Both channels are checked there although only channel 1 is spoiled, as
        // they share one gain.
        spoiled.setSample (1, 1000, bad);

        // Takes the signal by value, because the stage writes into it and the caller still needs
        // its input.
        auto run = [] (juce::AudioBuffer<float> signal, float& reductionDb)
        {
            DeEsserProcessor stage;
            stage.prepare ({ rate, 256, 2 });
            stage.running = true;
            stage.setParameters ({ 1.0f, 6500.0f, 0.62f, 0.5f, 90.0f });
            for (int start = 0; start < signal.getNumSamples(); start += 256)
            {
                juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, start, std::min (256, signal.getNumSamples() - start));
                stage.process (block);
                // The readings have to be finite after each block, the one with the bad sample
                // included.
                EXPECT_TRUE (std::isfinite (stage.reductionReading) && std::isfinite (stage.activityReading)) << start;
            }
            reductionDb = stage.reductionReading;
            return signal;
        };
        float cleanDb = 0.0f, spoiledDb = 0.0f;
        const auto clean = run (input, cleanDb), after = run (spoiled, spoiledDb);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 1024; i < length; ++i)
                ASSERT_TRUE (std::isfinite (after.getSample (ch, i))) << "channel " << ch << " sample " << i;
        float largest = 0.0f; // after the silence
        for (int ch = 0; ch < 2; ++ch)
            for (int i = length / 3 + (int) (rate / 3); i < length; ++i)
                largest = std::max (largest, std::abs (after.getSample (ch, i) - clean.getSample (ch, i)));
        // Near and not equal: the two runs come together by decay, so tiny differences in their
        // states may remain.
        EXPECT_LT (largest, 1.0e-4f) << bad;
        EXPECT_NEAR (spoiledDb, cleanDb, 0.1f) << bad;
    }
}
