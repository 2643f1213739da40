/*
 * Holds the vocal compressor against a plain second implementation, against itself at other block
 * lengths, and against a run spoilt by one sample that is not a number. preparedCompressor() sets
 * up a processor from a Setting. ReferenceCompressor borrows the settings and ramps of such a
 * processor but computes both stages itself, so it needs a twin of its own, processed in step with
 * the compressor under test. The test signals come from fixed seeds, so each run hears the same
 * samples.
 */
#include "dsp/engine/VocalDynamicsProcessor.h"
#include "support/ChunkInvariance.h"
#include "support/HostSettings.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace
{
using HostSettings::rate;

// One way through the compressor. An amount of 0 for peak or level switches that stage off, and
// mix is the processed share of the output.
struct Setting
{
    int style;
    float peak, level;
    bool peakFirst;
    int channels;
    float mix;
    int blockSize;
};

// The longest block is a parameter of its own because one test varies it for the same setting;
// blockSize is not read here.
VocalDynamicsProcessor preparedCompressor (const Setting& s, int maxBlock)
{
    VocalDynamicsProcessor d;
    d.prepare ({ rate, (juce::uint32) maxBlock, (juce::uint32) s.channels });
    d.setStyle (s.style);
    d.setStageSwitches (s.peak > 0.0f, s.level > 0.0f, s.peakFirst);
    d.setPeakAmount (s.peak);
    d.setLevelAmount (s.level);
    d.setPeakRatio (12.0f);
    d.setLevelRatio (4.0f);
    d.setMix (s.mix);
    d.setPeakTimes (0.1f, 150.0f);
    d.setLevelTimes (12.0f, 1200.0f);
    return d; // the ramps still move: the reference reads them block by block as the processor does
}

// The compressor written plainly from its description, one sample at a time with the standard library's
// exponential, power and logarithm, in the same single-precision steps. It reads the processor's ramps, curve
// settings and coefficients that are computed once per block the same way and keeps its own state.
struct ReferenceCompressor
{
    explicit ReferenceCompressor (int channels) : states ((size_t) channels) {}

    // The filters and the power average run separately for each channel, while the reductions
    // below are shared by the channels.
    struct ChannelState
    {
        float s1 = 0, s2 = 0, emphasis = 0, low = 0, band = 0, power = 0;
    };
    std::vector<ChannelState> states;
    // Reductions are in dB and 0 or negative, so a smaller number is a deeper reduction. held is
    // the target last followed during an attack or hold, and memory, from 0 to 1, tells how long
    // the level stage has been at work.
    float peakDb = 0, levelDb = 0, held = 0, memory = 0;
    // Samples left before the peak stage may release.
    int hold = 0;

    // The share of the old value that a one-pole smoother keeps per sample: 100 ms at 48 kHz gives
    // exp (-1 / 4800) = 0.99979.
    static float coefficient (float ms) { return (float) std::exp (-1.0 / (0.001 * ms * rate)); }
    // The opposite convention to coefficient(): the share of the way to the new value taken per
    // sample, about 0.42 for 4200 Hz at 48 kHz.
    static float corner (double hz) { return (float) (1.0 - std::exp (-juce::MathConstants<double>::twoPi * hz / rate)); }
    // Silence takes the floor of -96 dB instead of the logarithm of zero.
    static float decibels (float gain) { return gain > 0.0f ? std::max (-96.0f, 20.0f * std::log10 (gain)) : -96.0f; }
    static float gainOf (float db) { return db > -100.0f ? std::pow (10.0f, 0.05f * db) : 0.0f; }

    // The reduction a level d asks for, in dB. With threshold -20, ratio 4 and knee 6, a level of
    // -10 gives -0.75 * 10 = -7.5 dB, and a level right at the threshold gives -0.75 * 3 * 3 / 12
    // = -0.56 dB. At the upper end of the knee both formulas give slope * halfKnee, so the curve
    // has no step.
    static float target (float d, float threshold, float ratio, float knee, bool hot)
    {
        const float halfKnee = 0.5f * knee, slope = 1.0f / ratio - 1.0f;
        if (d <= -90.0f || d <= threshold - halfKnee)
            return 0.0f;
        const float o = d - threshold;
        float g = o > halfKnee ? slope * o : slope * (o + halfKnee) * (o + halfKnee) / (2.0f * knee);
        // The hot style deepens reductions beyond 3 dB, by 18 % in full from 13 dB on. The -7.5 dB
        // above become -7.5 * (1 + 0.18 * 0.45) = -8.1 dB.
        if (hot && g < -0.01f && (-3.0f - g) / 10.0f >= 0.0f)
            g *= 1.0f + 0.18f * std::min ((-3.0f - g) / 10.0f, 1.0f);
        return g;
    }

    // Processes the block in place. From d it reads the settings and moves the ramps on by the
    // block's length, so the same d has to be passed block after block, and nothing else may
    // process it in between.
    void process (VocalDynamicsProcessor& d, juce::AudioBuffer<float>& block)
    {
        auto& r = d.ramps;
        const int n = block.getNumSamples(), k = block.getNumChannels();
        auto take = [n] (juce::SmoothedValue<float>& ramp)
        {
            // The value at the block's start holds for the whole block; the ramp then jumps ahead
            // to where the next block begins.
            const float v = ramp.getCurrentValue();
            ramp.skip (n);
            return v;
        };
        const float pT = take (r.peakThresholdDb), pR = take (r.peakRatio), pA = take (r.peakAttackMs), pRel = take (r.peakReleaseMs);
        const float lT = take (r.levelThresholdDb), lR = take (r.levelRatio), lA = take (r.levelAttackMs), lRel = take (r.levelReleaseMs);
        const float mix = take (r.mix), pDrive = take (r.peakDriveDb), lDrive = take (r.levelDriveDb);

        const bool hot = d.style == VocalDynamicsProcessor::hot;
        // The knee narrows as the amount grows: at full amount it is 0.75 dB in the hot style and
        // 1.25 dB in the others.
        const float pKnee = hot ? (1.0f - d.peakAmount) * 1.05f + 0.75f : (1.0f - d.peakAmount) * 1.75f + 1.25f;
        const float lKnee = (1.0f - d.levelAmount) * 6.0f + 9.0f;
        // A peak release of 150 ms gives 112.5 ms as the fast and 300 ms as the slow release.
        const float attack = coefficient (pA), fast = coefficient (std::max (0.75f * pRel, 50.0f)), slow = coefficient (2.0f * pRel);
        const float lAttack = coefficient (lA), lRelease = coefficient (lRel), lFast = coefficient (std::max (0.08f * lRel, 60.0f));
        // At this step the memory fills from 0 to 1 in two seconds of deepening reduction.
        const float lSlow = coefficient (5.0f * lRel), averaging = coefficient (85.0f), memoryStep = (float) (1.0 / (2.0 * rate));
        const float pSat = std::clamp (0.13f * d.peakAmount + 0.012f * pDrive, 0.0f, 0.24f), lift = std::pow (10.0f, 0.0055f * pDrive);
        const float lSat = std::clamp (0.055f * d.levelAmount + 0.006f * lDrive, 0.0f, 0.1f);
        // Rounded down: 0.8 ms at 48 kHz are 38.4 samples, so the hold lasts 38.
        const int holdLength = (int) std::floor (0.0008 * rate);
        const auto highPass = juce::dsp::IIR::Coefficients<float>::makeHighPass (rate, 95.0f, 0.707f);
        // The raw coefficients are b0, b1, b2, a1, a2, already divided by a0, which is itself left
        // out. Indices 3 and 4 are therefore the feedback terms.
        const auto* hp = highPass->getRawCoefficients();
        const float emphasisCoeff = corner (4200.0), lowCoeff = corner (4200.0), bandCoeff = corner (90.0);
        const bool peakOn = d.peakActive && d.peakAmount > 0.001f, levelOn = d.levelActive && d.levelAmount > 0.001f;
        juce::AudioBuffer<float> dry; // a copy of a view would share its samples
        dry.makeCopyOf (block);

        // One sample through the peak stage. The detector goes over the channels first and keeps
        // the loudest, and only then is one common gain applied, so the stereo balance does not
        // move with the reduction.
        auto peakStage = [&] (int i)
        {
            float largest = 0.0f;
            for (int ch = 0; ch < k; ++ch)
            {
                auto& s = states[(size_t) ch];
                const float x = block.getSample (ch, i);
                const float y = hp[0] * x + s.s1;
                s.s1 = hp[1] * x - hp[3] * y + s.s2;
                s.s2 = hp[2] * x - hp[4] * y;
                s.emphasis += (y - s.emphasis) * emphasisCoeff;
                // The part above the 4200 Hz low-pass is added once more at 0.22, which makes the
                // detector react more strongly to bright sounds.
                largest = std::max (largest, std::abs (y + 0.22f * (y - s.emphasis)));
            }
            // The reduction of the previous sample feeds back into the detected level: at -10 dB
            // the detector hears 4.2 dB less, which softens the effective ratio. The sample loop
            // therefore cannot be reordered.
            const float g = target (decibels (largest) + pDrive + 0.42f * peakDb, pT, pR, pKnee, hot);
            // The target is deeper than the present reduction, so this is the attack, and it winds
            // the hold up again.
            if (peakDb > g)
            {
                peakDb = peakDb * attack + (1.0f - attack) * g;
                hold = holdLength;
                held = g;
            }
            else if (hold > 0)
            {
                // While the hold runs the reduction stands still, unless the target drops below
                // the one held; it then moves toward that target at the attack's speed.
                if (g < held)
                {
                    peakDb = peakDb * attack + (1.0f - attack) * g;
                    held = g;
                }
                --hold;
            }
            else
            {
                // The deeper the reduction, the slower the release: at 5 dB the fast and slow
                // coefficients are mixed half and half, from 10 dB on only the slow one counts.
                const float w = std::min (0.1f * std::abs (peakDb), 1.0f), rel = (1.0f - w) * fast + w * slow;
                peakDb = rel * peakDb + (1.0f - rel) * g;
            }
            // The saturation follows the reduction and reaches its full strength at 12 dB, so a
            // stage at rest stays linear.
            const float gain = gainOf (peakDb), s = pSat * std::min (std::abs (peakDb) / 12.0f, 1.0f);
            for (int ch = 0; ch < k; ++ch)
            {
                float x = block.getSample (ch, i) * gain;
                if (s > 0.001f)
                {
                    const float m = (7.0f * s + 1.0f) * lift, bias = 0.025f * s;
                    // The bias makes the curve asymmetric. Subtracting its own tanh keeps silence
                    // at exactly 0, and dividing by m takes back the gain put in before the curve.
                    x = (std::tanh (m * x + bias) - std::tanh (bias)) / m * (1.0f + 0.65f * s);
                }
                // Written back into the block, so that the stage that comes second hears the
                // output of the first.
                block.setSample (ch, i, x);
            }
        };

        // One sample through the level stage. It follows a running average of the power, not
        // single peaks, and has neither the feedback nor the hot curve of the peak stage.
        auto levelStage = [&] (int i)
        {
            float largest = 0.0f;
            for (int ch = 0; ch < k; ++ch)
            {
                auto& s = states[(size_t) ch];
                const float x = block.getSample (ch, i);
                s.low += (x - s.low) * lowCoeff;
                s.band += (s.low - s.band) * bandCoeff;
                // Some 28 % of the detector's input is the band between 90 and 4200 Hz, so rumble
                // and hiss weigh less than the middle of the voice.
                const float v = 0.72f * x + 0.28f * (s.low - s.band);
                s.power = averaging * s.power + (1.0f - averaging) * v * v;
                largest = std::max (largest, s.power);
            }
            // The power is a mean square over 85 ms, hence the root before the conversion to dB.
            const float g = target (decibels (std::sqrt (largest)) + lDrive, lT, lR, lKnee, false);
            if (levelDb > g)
            {
                levelDb = levelDb * lAttack + (1.0f - lAttack) * g;
                memory = std::min (1.0f, memory + memoryStep);
            }
            else
            {
                // The other way round than in the peak stage: deep reductions let go faster here,
                // at the full fast rate from 6 dB on.
                const float w = std::min (std::abs (levelDb) / 6.0f, 1.0f), r1 = (1.0f - w) * lRelease + w * lFast;
                // Long work slows the release: with the memory full, only the slow coefficient
                // counts, five times the set release time.
                const float rel = (1.0f - memory) * r1 + memory * lSlow;
                levelDb = rel * levelDb + (1.0f - rel) * g;
                // The memory empties at 0.3 of the speed it fills with, about 6.7 s from full to
                // empty, so short pauses do not wipe it out.
                memory = std::max (0.0f, memory - 0.3f * memoryStep);
            }
            const float gain = gainOf (levelDb);
            // The saturation's gain grows with the reduction up to 8 dB: at the largest lSat, 0.1,
            // it runs from 1.18 to 1.48.
            const float h = (3.0f * std::min (0.125f * std::abs (levelDb), 1.0f) + 1.8f) * lSat + 1.0f;
            for (int ch = 0; ch < k; ++ch)
            {
                const float x = block.getSample (ch, i) * gain;
                block.setSample (ch, i, lSat > 0.001f ? std::tanh (h * x) / h * (1.0f + 0.45f * lSat) : x);
            }
        };

        for (int i = 0; i < n; ++i)
        {
            if (d.peakFirst)
            {
                // A stage that is off leaves the audio alone, and its reduction fades toward 0
                // with a time constant of 100 ms. The order of the two lines matters, because each
                // stage detects on what the block holds at that moment.
                peakOn ? peakStage (i) : void (peakDb *= coefficient (100.0f));
                levelOn ? levelStage (i) : void (levelDb *= coefficient (100.0f));
            }
            else
            {
                levelOn ? levelStage (i) : void (levelDb *= coefficient (100.0f));
                peakOn ? peakStage (i) : void (peakDb *= coefficient (100.0f));
            }
        }
        // Blends with the copy taken before the stages ran: a mix of 0.6 is 0.6 of the processed
        // and 0.4 of the dry sample.
        if (mix < 0.999f)
            for (int ch = 0; ch < k; ++ch)
                for (int i = 0; i < n; ++i)
                    block.setSample (ch, i, block.getSample (ch, i) * mix + dry.getSample (ch, i) * (1.0f - mix));
    }
};

// Three seconds of syllables with pauses, louder in the second half (deep reductions, the saturation engaged), the
// channels apart by a little noise of their own.
juce::AudioBuffer<float> voiceWithPauses (int channels)
{
    auto voice = Signals::speechLikeBursts (channels, (int) (3.0 * rate), rate, 11);
    juce::Random random (12);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < voice.getNumSamples(); ++i)
        {
            // Three times is about 9.5 dB more.
            const float louder = i < voice.getNumSamples() / 2 ? 1.0f : 3.0f;
            voice.setSample (ch, i, louder * voice.getSample (ch, i) + 0.003f * (random.nextFloat() - 0.5f));
        }
    return voice;
}
} // namespace

TEST (VocalDynamicsProcessor, StaysWithinTwoMillionthsOfTheStagesComputedWithTheStandardFunctions)
{
    // Output within 2e-6 of full scale (-114 dB; 2.3e-7 measured), reductions within 0.001 dB (7e-5 measured),
    // sample by sample, over every way through the stages: styles, either stage alone or both in either order, mono
    // and stereo, a blend, block sizes.
    const Setting settings[] = {
        { VocalDynamicsProcessor::studio, 0.8f, 0.7f, true, 2, 1.0f, 480 },
        { VocalDynamicsProcessor::hot, 1.0f, 1.0f, false, 2, 0.6f, 64 },
        { VocalDynamicsProcessor::low, 0.5f, 0.0f, true, 1, 1.0f, 100 },
        { VocalDynamicsProcessor::studio, 0.0f, 0.9f, true, 2, 1.0f, 37 },
        { VocalDynamicsProcessor::hot, 0.3f, 0.4f, true, 2, 1.0f, 512 },
    };

    for (const auto& s : settings)
    {
        const auto input = voiceWithPauses (s.channels);
        auto output = input, expected = input;
        auto compressor = preparedCompressor (s, s.blockSize);
        // The twin lends its ramps to the reference, which moves them on. Reading them from the
        // compressor under test would advance its ramps twice per block.
        auto twin = preparedCompressor (s, s.blockSize);
        ReferenceCompressor reference (s.channels);

        float largestDifference = 0.0f, largestReductionDifference = 0.0f, deepest = 0.0f;
        // Samples after the last whole block are left out, so each call gets exactly blockSize
        // samples.
        for (int start = 0; start + s.blockSize <= input.getNumSamples(); start += s.blockSize)
        {
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), s.channels, start, s.blockSize);
            juce::AudioBuffer<float> referenceBlock (expected.getArrayOfWritePointers(), s.channels, start, s.blockSize);
            compressor.process (block);
            reference.process (twin, referenceBlock);

            for (int ch = 0; ch < s.channels; ++ch)
                for (int i = 0; i < s.blockSize; ++i)
                    largestDifference = std::max (largestDifference, std::abs (block.getSample (ch, i) - referenceBlock.getSample (ch, i)));
            largestReductionDifference = std::max ({ largestReductionDifference, std::abs (compressor.peakGainReductionDb - reference.peakDb),
                                                     std::abs (compressor.levelGainReductionDb - reference.levelDb) });
            // Guards against an empty success: two compressors that do nothing would agree as
            // well.
            deepest = std::min (deepest, compressor.peakGainReductionDb + compressor.levelGainReductionDb);
        }

        const auto where = "style " + std::to_string (s.style) + ", peak " + std::to_string (s.peak) + ", level " + std::to_string (s.level);
        EXPECT_LE (largestDifference, 2.0e-6f) << where;
        EXPECT_LE (largestReductionDifference, 1.0e-3f) << where;
        EXPECT_LT (deepest, -6.0f) << where << ": the stages reduce";
    }
}

TEST (VocalDynamicsProcessor, HowTheBlockIsCutDoesNotChangeASampleOnceTheSettingsRest)
{
    for (const bool peakFirst : { true, false })
        for (const int channels : { 1, 2 })
        {
            // The block size is 0 because it is not used here; the lengths come in through
            // maxBlock.
            const Setting s { VocalDynamicsProcessor::hot, 0.9f, 0.8f, peakFirst, channels, 1.0f, 0 };
            ChunkInvariance::expectInvariant (
                voiceWithPauses (channels), [&] (int maxBlock)
                {
                    auto d = preparedCompressor (s, maxBlock);
                    auto& r = d.ramps;
                    // The ramps are put at their targets because their values are taken once per
                    // block: while they still moved, other cuts would read them at other moments
                    // and the outputs would differ.
                    for (auto* ramp : { &r.peakThresholdDb, &r.peakRatio, &r.peakAttackMs, &r.peakReleaseMs, &r.levelThresholdDb, &r.levelRatio,
                                        &r.levelAttackMs, &r.levelReleaseMs, &r.mix, &r.peakDriveDb, &r.levelDriveDb })
                        ramp->setCurrentAndTargetValue (ramp->getTargetValue());
                    return d; },
                [] (VocalDynamicsProcessor& d, juce::AudioBuffer<float>& chunk)
                { d.process (chunk); });
        }
}

TEST (VocalDynamicsProcessor, ASampleThatIsNotFiniteIsForgottenByTheEndOfItsChunk)
{
    // Both detectors hear the sample; by the next block they hear the voice again, and the stages reduce as they
    // would have without it.
    auto settled = [] (bool spoilt)
    {
        const Setting s { VocalDynamicsProcessor::studio, 0.9f, 0.8f, true, 2, 1.0f, 480 };
        auto d = preparedCompressor (s, 480);
        juce::AudioBuffer<float> last;
        for (int start = 0; start < 48000; start += 480)
        {
            last = Signals::sine (2, 480, 440.0, rate, 0.5f, start);
            if (spoilt && start == 0)
                last.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
            // The processor works in place, so last holds the output from here on.
            d.process (last);
        }
        return std::tuple { d.peakGainReductionDb, d.levelGainReductionDb, last.getMagnitude (0, 0, 480) };
    };

    const auto [peak, level, magnitude] = settled (true);
    const auto [cleanPeak, cleanLevel, cleanMagnitude] = settled (false);
    // The clean run has to reduce by more than 3 dB in each stage; otherwise a detector stuck at
    // no reduction after the bad sample could pass as close to it.
    EXPECT_LT (cleanPeak, -3.0f);
    EXPECT_LT (cleanLevel, -3.0f);
    EXPECT_NEAR (peak, cleanPeak, 0.05f);
    EXPECT_NEAR (level, cleanLevel, 0.05f);
    EXPECT_TRUE (std::isfinite (magnitude));
    EXPECT_NEAR (magnitude, cleanMagnitude, 0.01f);
}
