/*
 * Drives a two-stage voice compressor with generated sines and noise and compares its ramp
 * targets, gain reductions, meter readings and output samples with expected values. A helper
 * prepares the processor, applies settings and jumps the parameter ramps to their targets, so a
 * run starts at final values. Expected reductions are worked out separately: a detector response
 * gives the level that a sine reads, and the knee and ratio law turns it into decibels. Reductions
 * are negative decibels, so a smaller number means more reduction. Audio is processed in place and
 * state carries from block to block, so comparisons need a copy of the input and independent runs
 * need a fresh processor.
 */
#include "dsp/engine/VocalDynamicsProcessor.h"
#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>

namespace
{
using HostSettings::rate;
using HostSettings::tenMsBlock;

// A compressor prepared for stereo at 48 kHz, with stage amounts and ratios as given and every ramp settled.
struct Compressor
{
    VocalDynamicsProcessor dynamics;

    // Preparation comes first because it puts the ramps back at their starting values. The setters
    // then move ramp targets, and settling last lets the first block run at the final values. A
    // stage is switched on only when its amount is above zero, so the defaults leave both stages
    // off.
    explicit Compressor (int style = VocalDynamicsProcessor::studio, float peak = 0.0f, float level = 0.0f,
                         float peakRatio = 8.0f, float levelRatio = 3.5f, int maxBlock = tenMsBlock, int channels = 2)
    {
        dynamics.prepare ({ rate, (juce::uint32) maxBlock, (juce::uint32) channels });
        dynamics.setStyle (style);
        dynamics.setStageSwitches (peak > 0.0f, level > 0.0f, true);
        dynamics.setPeakAmount (peak);
        dynamics.setLevelAmount (level);
        dynamics.setPeakRatio (peakRatio);
        dynamics.setLevelRatio (levelRatio);
        settleRamps();
    }

    // Jumps each listed ramp to the target it already has. Call it again after a later setter, as
    // the mix test does, or the change is still gliding during the following blocks.
    void settleRamps()
    {
        auto& r = dynamics.ramps;
        for (auto* ramp : { &r.peakThresholdDb, &r.peakRatio, &r.peakAttackMs, &r.peakReleaseMs, &r.levelThresholdDb, &r.levelRatio,
                            &r.levelAttackMs, &r.levelReleaseMs, &r.mix, &r.peakDriveDb, &r.levelDriveDb })
            ramp->setCurrentAndTargetValue (ramp->getTargetValue());
    }

    // Runs a steady sine for the given time in blocks; returns the last block's output and keeps its input.
    juce::AudioBuffer<float> runSine (double hz, float amplitude, double seconds)
    {
        juce::AudioBuffer<float> block;
        // The time is rounded up to whole blocks: 0.5 s at 48 kHz is 24000 samples, or 50 blocks.
        // The start position moves on with them so that the sine continues across block edges
        // instead of restarting its phase.
        for (int64_t start = 0; start < (int64_t) (seconds * rate); start += tenMsBlock)
        {
            // Two channels are fed whatever count was prepared, which the test of surplus channels
            // relies on. The input is kept separately because process overwrites its block.
            lastInput = Signals::sine (2, tenMsBlock, hz, rate, amplitude, start);
            block = lastInput;
            dynamics.process (block);
        }
        return block;
    }

    juce::AudioBuffer<float> lastInput;
};

// The knee/ratio law of both stages, in double: no reduction up to the knee, a quadratic knee, then the ratio.
double staticReductionDb (double levelDb, double thresholdDb, double ratio, double kneeDb)
{
    const double over = levelDb - thresholdDb;
    const double slope = 1.0 / ratio - 1.0;
    // The branches meet at both knee edges. With knee 12 and ratio 2 the slope is -0.5: 6 dB below
    // the threshold gives 0, at the threshold -0.5 * 36 / 24 = -0.75, and 6 dB over gives -0.5 *
    // 144 / 24 = -3, the same as slope * over. A knee of zero never reaches the division.
    if (over <= -kneeDb / 2.0)
        return 0.0;
    if (over > kneeDb / 2.0)
        return slope * over;
    return slope * std::pow (over + kneeDb / 2.0, 2.0) / (2.0 * kneeDb);
}

// The response of a one-pole low-pass y += (x - y)(1 - exp(-2 pi fc / fs)) at a frequency.
std::complex<double> onePoleLowPass (double cutoffHz, double hz)
{
    // For 4200 Hz at 48 kHz the exponent is about -0.55 and a about 0.42. At 0 Hz z1 is 1 and the
    // response is 1, so a steady signal passes at full level.
    const double a = 1.0 - std::exp (-juce::MathConstants<double>::twoPi * cutoffHz / rate);
    const auto z1 = std::polar (1.0, -juce::MathConstants<double>::twoPi * hz / rate);
    return a / (1.0 - (1.0 - a) * z1);
}

// The level detector's settled reading of a sine: the RMS of 0.72 x + 0.28 (low-passed at 4.2 kHz, minus that
// low-passed again at 90 Hz), in dB.
double levelDetectorDbOfSine (double hz, double amplitude)
{
    const auto low = onePoleLowPass (4200.0, hz);
    // The paths are summed as complex numbers because the filters shift phase; adding magnitudes
    // would give another level.
    const auto weighting = 0.72 + 0.28 * (low - low * onePoleLowPass (90.0, hz));
    // Dividing by the root of two turns the crest into an RMS. The reading is linear in amplitude,
    // so the level at amplitude 1 is enough to find the amplitude for a wanted decibel value.
    return 20.0 * std::log10 (amplitude * std::abs (weighting) / std::sqrt (2.0));
}

// The peak detector's reading of a sine's crest: the 95 Hz second-order high-pass (Q 0.707), lifted by 0.22 of
// what its 4.2 kHz one-pole low-pass leaves out, in dB.
double peakDetectorDbOfSine (double hz, double amplitude)
{
    const double n = std::tan (juce::MathConstants<double>::pi * 95.0 / rate);
    const double c1 = 1.0 / (1.0 + n / 0.707 + n * n);
    const auto z1 = std::polar (1.0, -juce::MathConstants<double>::twoPi * hz / rate);
    // The numerator is (1 - z1) squared, which is zero at 0 Hz, so a constant offset adds nothing
    // to the reading.
    const auto highPass = c1 * (1.0 - 2.0 * z1 + z1 * z1) / (1.0 + 2.0 * c1 * (n * n - 1.0) * z1 + c1 * (1.0 - n / 0.707 + n * n) * z1 * z1);
    // x + 0.22 (x - low) is gathered into 1.22 - 0.22 low. At 1 kHz the low-pass lets nearly
    // everything through, so the lift is under 0.1 dB. There is no root of two here, since the
    // crest itself is measured.
    const auto lifted = highPass * (1.22 - 0.22 * onePoleLowPass (4200.0, hz));
    return 20.0 * std::log10 (amplitude * std::abs (lifted));
}
} // namespace

TEST (VocalDynamicsProcessor, StylesSetThresholdsAndDrivesAcrossTheAmounts)
{
    struct Case
    {
        int style;
        float amount; // peak and level
        float peakThresholdDb, levelThresholdDb, peakDriveDb, levelDriveDb;
    };
    // The ends of the amount's travel are listed; values between lie on a straight line. Studio's
    // -12 and -24 dB give -18 dB at half amount, which later tests use.
    const Case cases[] = {
        { 0, 0.0f, -13.0f, -18.0f, 0.0f, 0.0f },
        { 0, 1.0f, -22.0f, -28.0f, 4.5f, 2.5f },
        { 1, 0.0f, -12.0f, -16.0f, 0.5f, 0.0f },
        { 1, 1.0f, -24.0f, -30.0f, 6.5f, 3.5f },
        { 2, 0.0f, -10.0f, -14.0f, 1.0f, 0.5f },
        { 2, 1.0f, -25.0f, -30.0f, 9.0f, 5.0f },
        { 7, 1.0f, -25.0f, -30.0f, 9.0f, 5.0f },
        { -3, 0.0f, -13.0f, -18.0f, 0.0f, 0.0f }, // styles clamp
        { 1, 2.0f, -24.0f, -30.0f, 6.5f, 3.5f },
        { 1, -1.0f, -12.0f, -16.0f, 0.5f, 0.0f }, // amounts clamp
    };

    for (const auto& c : cases)
    {
        // An amount of zero or below leaves both stages switched off, yet thresholds and drives
        // still get their targets, so those rows can be checked too.
        Compressor compressor (c.style, c.amount, c.amount);
        const auto& r = compressor.dynamics.ramps;
        SCOPED_TRACE (testing::Message() << "style " << c.style << ", amount " << c.amount);
        EXPECT_FLOAT_EQ (r.peakThresholdDb.getTargetValue(), c.peakThresholdDb);
        EXPECT_FLOAT_EQ (r.levelThresholdDb.getTargetValue(), c.levelThresholdDb);
        EXPECT_FLOAT_EQ (r.peakDriveDb.getTargetValue(), c.peakDriveDb);
        EXPECT_FLOAT_EQ (r.levelDriveDb.getTargetValue(), c.levelDriveDb);
    }
}

TEST (VocalDynamicsProcessor, RatiosSnapAndTimesClamp)
{
    struct Case
    {
        const char* what;
        // Plain function pointers: the lambdas below convert to them only as long as they capture
        // nothing.
        void (*set) (VocalDynamicsProcessor&, float);
        float (*get) (const VocalDynamicsProcessor&);
        float value, expected;
    };
    auto peakRatio = [] (VocalDynamicsProcessor& d, float v)
    { d.setPeakRatio (v); };
    auto levelRatio = [] (VocalDynamicsProcessor& d, float v)
    { d.setLevelRatio (v); };
    // Attack and release get the same value, and a case reads back just one of them.
    auto peakTimes = [] (VocalDynamicsProcessor& d, float v)
    { d.setPeakTimes (v, v); };
    auto levelTimes = [] (VocalDynamicsProcessor& d, float v)
    { d.setLevelTimes (v, v); };
    auto peakRatioTarget = [] (const VocalDynamicsProcessor& d)
    { return d.ramps.peakRatio.getTargetValue(); };
    auto levelRatioTarget = [] (const VocalDynamicsProcessor& d)
    { return d.ramps.levelRatio.getTargetValue(); };
    auto peakAttack = [] (const VocalDynamicsProcessor& d)
    { return d.ramps.peakAttackMs.getTargetValue(); };
    auto peakRelease = [] (const VocalDynamicsProcessor& d)
    { return d.ramps.peakReleaseMs.getTargetValue(); };
    auto levelAttack = [] (const VocalDynamicsProcessor& d)
    { return d.ramps.levelAttackMs.getTargetValue(); };
    auto levelRelease = [] (const VocalDynamicsProcessor& d)
    { return d.ramps.levelReleaseMs.getTargetValue(); };

    // Peak ratios go to the nearest of 4, 8, 12 and 20, with a tie going up: 6 lies midway between
    // 4 and 8 and becomes 8, while 5.9 becomes 4. Level ratios are only held within 2 to 5, so 2.7
    // stays as it is.
    const Case cases[] = {
        { "peak ratio", peakRatio, peakRatioTarget, 5.9f, 4.0f },
        { "peak ratio", peakRatio, peakRatioTarget, 6.0f, 8.0f },
        { "peak ratio", peakRatio, peakRatioTarget, 9.99f, 8.0f },
        { "peak ratio", peakRatio, peakRatioTarget, 10.0f, 12.0f },
        { "peak ratio", peakRatio, peakRatioTarget, 15.9f, 12.0f },
        { "peak ratio", peakRatio, peakRatioTarget, 16.0f, 20.0f },
        { "level ratio", levelRatio, levelRatioTarget, 1.0f, 2.0f },
        { "level ratio", levelRatio, levelRatioTarget, 9.0f, 5.0f },
        { "level ratio", levelRatio, levelRatioTarget, 2.7f, 2.7f },
        { "peak attack", peakTimes, peakAttack, 0.001f, 0.02f },
        { "peak release", peakTimes, peakRelease, 2000.0f, 1100.0f },
        { "level attack", levelTimes, levelAttack, 1.0f, 8.0f },
        { "level release", levelTimes, levelRelease, 100.0f, 500.0f },
    };

    for (const auto& c : cases)
    {
        Compressor compressor;
        c.set (compressor.dynamics, c.value);
        EXPECT_FLOAT_EQ (c.get (compressor.dynamics), c.expected) << c.what << " " << c.value;
    }
}

TEST (VocalDynamicsProcessor, SettingsChangedTogetherRampOnceFromWhereTheyAreToTheFinalTarget)
{
    Compressor compressor (VocalDynamicsProcessor::studio, 0.5f, 0.5f);
    auto& d = compressor.dynamics;
    auto& threshold = d.ramps.peakThresholdDb; // at -18 (Studio, half amount)
    // 50 ms at 48 kHz is 2400 samples.
    const int rampLength = (int) (0.05 * rate);

    d.setStyle (VocalDynamicsProcessor::hot); // on the way: Hot at half amount, -17.5
    d.setPeakAmount (1.0f);                   // final: Hot at full amount, -25
    // Read after both setters: they change the target but leave the current value at -18. Halfway
    // to -25 is then -21.5.
    const float start = threshold.getCurrentValue();
    EXPECT_FLOAT_EQ (threshold.getTargetValue(), -25.0f);

    // One straight ramp over the full length from the present value.
    EXPECT_NEAR (threshold.skip (rampLength / 2), start + 0.5f * (-25.0f - start), 1.0e-3f);
    // 1200 + 1199 samples leave the ramp one short of its end, so the next single step must be the
    // one that finishes it. A ramp restarted or lengthened by the second setter would fail here.
    threshold.skip (rampLength / 2 - 1);
    EXPECT_TRUE (threshold.isSmoothing());
    threshold.skip (1);
    EXPECT_FALSE (threshold.isSmoothing());
    EXPECT_EQ (threshold.getCurrentValue(), -25.0f);
}

TEST (VocalDynamicsProcessor, AnAmountOfExactlyOneThousandthLeavesTheStageOff)
{
    for (const bool peakStage : { true, false })
        for (const float amount : { 0.001f, 0.0011f })
        {
            // Both amounts are above zero, so the helper switches the stage on; what keeps it off
            // at 0.001 is the amount itself.
            Compressor compressor (VocalDynamicsProcessor::hot, peakStage ? amount : 0.0f, peakStage ? 0.0f : amount);
            const auto block = compressor.runSine (1000.0, 0.9f, 0.5);

            const bool off = amount <= 0.001f;
            SCOPED_TRACE (testing::Message() << (peakStage ? "peak" : "level") << " amount " << amount);
            // The sine is far above the thresholds, so a running stage must show some reduction.
            // Exactly zero therefore means that the stage was skipped.
            EXPECT_EQ (off, peakStage ? compressor.dynamics.peakGainReductionDb == 0.0f : compressor.dynamics.levelGainReductionDb == 0.0f);
            // Hot has drive even at the bottom of its travel, 1 dB for peak and 0.5 dB for level,
            // so identical samples also show that the drive is skipped with the stage.
            if (off)
                for (int i = 0; i < tenMsBlock; ++i)
                    ASSERT_EQ (block.getSample (0, i), compressor.lastInput.getSample (0, i));
        }
}

TEST (VocalDynamicsProcessor, LevelStageSettlesOnTheKneeAndRatioLawOfItsDetectorLevel)
{
    // Studio at half amount: threshold -23 dB, knee 12 dB, drive 1.75 dB.
    constexpr float amount = 0.5f;
    constexpr double thresholdDb = -23.0, kneeDb = 12.0, driveDb = 1.75;

    for (const float ratio : { 2.0f, 5.0f })
        for (const double overDb : { -10.0, -6.0, -3.0, 0.0, 3.0, 6.0, 10.0, 20.0 }) // below, across and above the knee
        {
            // The drive raises the level before the curve sees it, so it is taken off here and
            // added back for the expected value. At 0 dB over, the detector itself must read
            // -24.75 dB.
            const double detectorDb = thresholdDb + overDb - driveDb;
            const double amplitude = std::pow (10.0, (detectorDb - levelDetectorDbOfSine (1000.0, 1.0)) / 20.0);
            Compressor compressor (VocalDynamicsProcessor::studio, 0.0f, amount, 8.0f, ratio);
            // Three seconds give the slow level stage time to settle; a shorter run would measure
            // its attack instead of the curve.
            compressor.runSine (1000.0, (float) amplitude, 3.0);

            // At 20 dB over with ratio 5 this is -0.8 * 20 = -16 dB; at -10 and -6 dB over it is
            // 0.
            const double expected = staticReductionDb (detectorDb + driveDb, thresholdDb, ratio, kneeDb);
            EXPECT_NEAR (compressor.dynamics.levelGainReductionDb, expected, 0.2) << "ratio " << ratio << ", " << overDb << " dB over";
            EXPECT_NEAR (compressor.dynamics.readings[VocalDynamicsProcessor::levelReduction], expected, 0.2);
            EXPECT_EQ (compressor.dynamics.peakGainReductionDb, 0.0f);
        }
}

TEST (VocalDynamicsProcessor, PeakStageHearsPartOfItsOwnReductionAndSettlesShallowerThanItsCurve)
{
    // Studio at full amount: threshold -24 dB, knee 1.25 dB, drive 6.5 dB, ratio 8.
    constexpr double thresholdDb = -24.0, driveDb = 6.5, slope = 1.0 / 8.0 - 1.0;
    Compressor compressor (VocalDynamicsProcessor::studio, 1.0f, 0.0f, 8.0f);
    compressor.runSine (1000.0, 0.25f, 2.0);

    const double levelDb = peakDetectorDbOfSine (1000.0, 0.25) + driveDb;
    const double curveDb = staticReductionDb (levelDb, thresholdDb, 8.0, 1.25);
    // Solving P = slope (level - threshold + 0.42 P) for P gives this quotient. The level is about
    // 18.5 dB over, so the curve alone gives about -16 dB and the feedback form -0.875 * 18.5 /
    // 1.3675, about -12 dB. The knee can be left out because the level after feedback is still
    // some 13.5 dB over, far past half the knee.
    const double withFeedbackDb = slope * (levelDb - thresholdDb) / (1.0 - 0.42 * slope); // P = curve (level + 0.42 P)
    const float settled = compressor.dynamics.readings[VocalDynamicsProcessor::peakReduction];

    // Makes sure the curve is deep enough for the 2 dB gap below to tell the two laws apart.
    ASSERT_LT (curveDb, -8.0);
    EXPECT_GT (settled, curveDb + 2.0);
    EXPECT_NEAR (settled, withFeedbackDb, 0.5);
    EXPECT_EQ (compressor.dynamics.levelGainReductionDb, 0.0f);
}

TEST (VocalDynamicsProcessor, StagesRunInEitherOrderEachHearingWhatTheOtherLeft)
{
    auto settledReductions = [] (bool peakFirst)
    {
        Compressor compressor (VocalDynamicsProcessor::studio, 1.0f, 1.0f);
        // Only the order differs from what the helper set, and it changes before any audio runs,
        // so neither result carries state from the other order.
        compressor.dynamics.setStageSwitches (true, true, peakFirst);
        compressor.runSine (1000.0, 0.5f, 2.0);
        return std::pair { compressor.dynamics.peakGainReductionDb, compressor.dynamics.levelGainReductionDb };
    };
    const auto [peakOfPeakFirst, levelOfPeakFirst] = settledReductions (true);
    const auto [peakOfLevelFirst, levelOfLevelFirst] = settledReductions (false);

    // The stage that comes second hears the voice already reduced, so it reduces less than when it comes first.
    EXPECT_LT (peakOfPeakFirst, peakOfLevelFirst - 1.0f);
    // Less than means deeper: the stage that runs first must reduce by at least 1 dB more than it
    // does when it runs second.
    EXPECT_LT (levelOfLevelFirst, levelOfPeakFirst - 1.0f);
}

TEST (VocalDynamicsProcessor, ParallelMixBlendsTheDryBlockOnlyBelowTheTopOfItsTravel)
{
    juce::Random random (5);
    // The fixed seed gives the same noise on each run, and all renders share this one input, so
    // their outputs can be compared sample by sample.
    const auto input = Signals::noise (random, 2, 40 * tenMsBlock, 0.5f);

    auto render = [&input] (float mix, int maxBlock, int chunk)
    {
        Compressor compressor (VocalDynamicsProcessor::hot, 1.0f, 1.0f, 8.0f, 3.5f, maxBlock);
        compressor.dynamics.setMix (mix);
        // The helper settled the ramps before the mix was set; without settling again, the first
        // blocks would glide toward the new mix and differ from the fixed blend.
        compressor.settleRamps();
        auto output = input;
        // The length is 40 blocks of 10 ms, a whole multiple of the chunk used, so the last view
        // ends exactly at the buffer's end.
        for (int start = 0; start < output.getNumSamples(); start += chunk)
        {
            // The view points into output without copying, so processing it fills output in place.
            juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), 2, start, chunk);
            compressor.dynamics.process (view);
        }
        return output;
    };

    const auto wet = render (1.0f, tenMsBlock, tenMsBlock);
    auto largestDifference = [] (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        float largest = 0.0f;
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                largest = std::max (largest, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
        return largest;
    };

    // 0.9995 already counts as fully wet, while 0.998 further down still blends; the switch lies
    // between the two.
    EXPECT_EQ (largestDifference (render (0.9995f, tenMsBlock, tenMsBlock), wet), 0.0f);
    // Prepared for half the block it then receives, the processor gives the wet signal alone, even
    // at a mix of 0.5. The chunks match the reference render, so the outputs can be equal bit for
    // bit.
    EXPECT_EQ (largestDifference (render (0.5f, tenMsBlock / 2, tenMsBlock), wet), 0.0f) << "a block beyond the prepared size";

    // The expected blend is built from the wet render and the raw input at the same index, so it
    // also fails if the dry path is delayed against the wet one.
    auto blended = wet;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blended.getNumSamples(); ++i)
            blended.setSample (ch, i, 0.998f * wet.getSample (ch, i) + 0.002f * input.getSample (ch, i));
    const auto mixed = render (0.998f, tenMsBlock, tenMsBlock);
    EXPECT_LT (largestDifference (mixed, blended), 1.0e-6f);
    // A dry share of 0.002 is small; this shows that it is really there and that the previous
    // check did not pass on the wet signal alone.
    EXPECT_GT (largestDifference (mixed, wet), 1.0e-4f);
}

TEST (VocalDynamicsProcessor, ReadingsRiseAtOnceFallSmoothlyAndStopAtTheirFloors)
{
    Compressor compressor (VocalDynamicsProcessor::hot, 1.0f, 1.0f, 20.0f, 5.0f);
    auto& d = compressor.dynamics;

    auto loud = Signals::sine (2, tenMsBlock, 1000.0, rate, 0.5f);
    // At 1 kHz and 48 kHz a cycle is 48 samples, so a sample falls on the crest and the block's
    // peak is the full 0.5, about -6.02 dB.
    d.process (loud);
    EXPECT_NEAR (d.readings[VocalDynamicsProcessor::inputLevel], Measures::decibels (0.5), 0.01) << "rises in one block";

    compressor.runSine (1000.0, 4.0f, 2.0); // +12 dB: the stages before may well boost the voice
    // The actual reduction must be well past 30 dB, or the limits checked next would not be put to
    // use.
    EXPECT_LT (d.peakGainReductionDb + d.levelGainReductionDb, -35.0f);
    EXPECT_EQ (d.readings[VocalDynamicsProcessor::totalReduction], -30.0f);
    // The limit of -30 applies to the total and to the average; the two stage readings add up to
    // more than the total shows.
    const float stageSum = d.readings[VocalDynamicsProcessor::peakReduction] + d.readings[VocalDynamicsProcessor::levelReduction];
    EXPECT_LT (stageSum, -30.0f);
    EXPECT_EQ (d.averageGainReductionDb, -30.0f);

    // The input is 12 dB above full scale, but the reading stops at 0.
    EXPECT_EQ (d.readings[VocalDynamicsProcessor::inputLevel], 0.0f);

    // Quiet blocks: the input level falls toward them with a 30 ms time constant.
    const float startDb = d.meterInputDb;
    const double quietDb = Measures::decibels (0.01);
    for (int n = 0; n < 3; ++n) // 30 ms
    {
        auto quiet = Signals::sine (2, tenMsBlock, 1000.0, rate, 0.01f);
        d.process (quiet);
    }
    // The fall is exponential in decibels: after one time constant about 0.37 of the distance to
    // -40 dB is left. From 0 dB that would be about -25.3 dB.
    const double fallen = (d.meterInputDb - quietDb) / (startDb - quietDb);
    EXPECT_NEAR (fallen, std::exp (-1.0), 0.01);

    // Silence reads the floors, without a logarithm of zero.
    for (int n = 0; n < 300; ++n)
    {
        // 300 blocks are 3 s, or 100 time constants of the input meter, so what is left of the
        // fall is far below the tolerance.
        juce::AudioBuffer<float> silence (2, tenMsBlock);
        silence.clear();
        d.process (silence);
        ASSERT_TRUE (std::isfinite (d.readings[VocalDynamicsProcessor::inputLevel]));
    }
    EXPECT_NEAR (d.readings[VocalDynamicsProcessor::inputLevel], -100.0f, 0.01f);
    EXPECT_NEAR (d.readings[VocalDynamicsProcessor::peakReduction], 0.0f, 0.01f);
}

TEST (VocalDynamicsProcessor, WithNeitherStageActiveTheAudioIsUntouchedAndTheReductionsDecay)
{
    Compressor compressor (VocalDynamicsProcessor::studio, 1.0f, 1.0f);
    auto& d = compressor.dynamics;
    compressor.runSine (1000.0, 0.5f, 1.0);
    // Taken before the next block, which changes these members.
    const float peakBefore = d.peakGainReductionDb, levelBefore = d.levelGainReductionDb;
    const float averageBefore = d.averageGainReductionDb, meterBefore = d.meterPeakGrDb;
    ASSERT_LT (peakBefore, -1.0f);

    d.setStageSwitches (false, false, true);
    const auto input = Signals::sine (2, tenMsBlock, 1000.0, rate, 0.5f);
    auto block = input;
    d.process (block);

    for (int i = 0; i < tenMsBlock; ++i)
        ASSERT_EQ (block.getSample (1, i), input.getSample (1, i));
    // 480 samples over 2160 give exp(-0.222), about 0.80: one block takes away a fifth of each
    // stage's reduction.
    const float decay = std::exp (-tenMsBlock / (0.045f * (float) rate));
    EXPECT_NEAR (d.peakGainReductionDb, peakBefore * decay, 1.0e-4f);
    EXPECT_NEAR (d.levelGainReductionDb, levelBefore * decay, 1.0e-4f);
    EXPECT_EQ (d.averageGainReductionDb, averageBefore) << "the makeup's measure holds";
    // The meter has its own faster 5 ms fall: exp(-2), about 0.135, remains after the block. It
    // heads for zero, not for the stage's reduction, which is still decaying and would hold the
    // reading lower.
    EXPECT_NEAR (d.readings[VocalDynamicsProcessor::peakReduction], meterBefore * std::exp (-tenMsBlock / (0.005f * (float) rate)), 1.0e-4f);
}

TEST (VocalDynamicsProcessor, ChannelsBeyondThePreparedCountPassUntouched)
{
    // Prepared for one channel, then fed two by runSine.
    Compressor compressor (VocalDynamicsProcessor::hot, 1.0f, 1.0f, 8.0f, 3.5f, tenMsBlock, 1);
    EXPECT_EQ (compressor.dynamics.numChannels, 1);
    const auto block = compressor.runSine (1000.0, 0.5f, 0.5);
    const auto& input = compressor.lastInput;

    // The first channel must lose more than half its RMS, which proves that the compressor was
    // working while the second passed through.
    EXPECT_LT (Measures::rms (block, 0, 0, tenMsBlock), 0.5 * Measures::rms (input, 0, 0, tenMsBlock));
    for (int i = 0; i < tenMsBlock; ++i)
        ASSERT_EQ (block.getSample (1, i), input.getSample (1, i));
}

TEST (VocalDynamicsProcessor, TimesHoldAcrossChainRates)
{
    // The same voice at the host rate and at twice it (POST with oversampling) is reduced alike, also on the way in.
    auto reductionAfter = [] (double chainRate, double seconds)
    {
        Compressor compressor;
        auto& d = compressor.dynamics;
        // A second preparation at the rate under test. It puts the ramps back, so the amounts are
        // given and settled again afterwards.
        d.prepare ({ chainRate, 512, 2 });
        d.setStageSwitches (true, true, true);
        d.setPeakAmount (0.8f);
        d.setLevelAmount (0.8f);
        compressor.settleRamps();
        // Rounding rather than cutting off keeps a product just under a whole number from losing a
        // sample, so both rates cover the same time.
        const int length = (int) std::lround (seconds * chainRate);
        for (int start = 0; start < length; start += 256)
        {
            // The last block may be shorter: 0.02 s at 48 kHz is 960 samples, three blocks of 256
            // and one of 192. A block lasts half as long at 96 kHz, so the agreement must not
            // depend on block duration either.
            auto block = Signals::sine (2, std::min (256, length - start), 440.0, chainRate, 0.4f, start);
            d.process (block);
        }
        return std::pair { d.peakGainReductionDb, d.levelGainReductionDb };
    };

    // The short times catch the stages while they are still moving, and 2 s compares them after a
    // long run.
    for (const double seconds : { 0.02, 0.2, 2.0 })
    {
        const auto [peakAtHost, levelAtHost] = reductionAfter (48000.0, seconds);
        const auto [peakAtTwice, levelAtTwice] = reductionAfter (96000.0, seconds);
        EXPECT_NEAR (peakAtTwice, peakAtHost, 0.3f) << seconds << " s";
        EXPECT_NEAR (levelAtTwice, levelAtHost, 0.3f) << seconds << " s";
        // Without real reduction the two rates would agree trivially at zero.
        EXPECT_LT (levelAtHost, -0.5f);
    }
}

TEST (VocalDynamicsProcessor, PreparationClearsTheStagesButKeepsTheReadings)
{
    Compressor compressor (VocalDynamicsProcessor::studio, 1.0f, 1.0f);
    auto& d = compressor.dynamics;
    compressor.runSine (1000.0, 0.5f, 1.0);
    // A copy, since a reference would follow the processor and compare equal to itself.
    const auto readings = d.readings;
    const float average = d.averageGainReductionDb;

    d.prepare ({ 96000.0, 256, 2 });
    EXPECT_EQ (d.peakGainReductionDb, 0.0f);
    EXPECT_EQ (d.levelGainReductionDb, 0.0f);
    EXPECT_EQ (d.levelMemory, 0.0f);
    EXPECT_EQ (d.peakHoldLength, 76);
    // The meter's internal state is cleared while the published readings stay, so a display keeps
    // its last values until the next block is processed.
    EXPECT_EQ (d.meterPeakGrDb, 0.0f);
    EXPECT_EQ (d.readings, readings);
    EXPECT_EQ (d.averageGainReductionDb, average);
    // Studio at full amount had set -24 dB, so -18 shows that preparation returns the ramp to its
    // starting value instead of keeping the amount's target.
    EXPECT_EQ (d.ramps.peakThresholdDb.getCurrentValue(), -18.0f);
    EXPECT_EQ (d.ramps.levelRatio.getTargetValue(), 3.5f);
}

// The detectors hear the channels two at a time side by side; each channel's state must stay its own. Reversing the
// channels reverses the output bit for bit, whichever channels end up paired (an odd one out among three), also
// across a sample that is not finite in one channel.
TEST (VocalDynamicsProcessor, ReversedChannelsGiveTheReversedOutput)
{
    // With two channels the members of the pair swap places. With three, the channel left over in
    // one processor is paired in the other, so the paired and single paths must agree bit for bit.
    for (int channels : { 2, 3 })
    {
        SCOPED_TRACE (channels);
        Compressor forward (VocalDynamicsProcessor::hot, 0.8f, 0.7f, 8.0f, 3.5f, tenMsBlock, channels);
        Compressor reversed (VocalDynamicsProcessor::hot, 0.8f, 0.7f, 8.0f, 3.5f, tenMsBlock, channels);

        for (int block = 0; block < 60; ++block)
        {
            juce::AudioBuffer<float> in (channels, tenMsBlock);
            for (int ch = 0; ch < channels; ++ch)
            {
                // The seed differs for each channel and block, and the gain rises from 0.2 to 0.5
                // and 0.8, so detector state that strayed into another channel would show in the
                // output.
                juce::Random random (block * 7 + ch);
                for (int i = 0; i < tenMsBlock; ++i)
                    in.setSample (ch, i, (0.2f + 0.3f * (float) ch) * (2.0f * random.nextFloat() - 1.0f));
            }
            // The sample goes into the last channel, which is the first in the reversed processor.
            // The 39 blocks after it show whether both recover in the same way.
            if (block == 20)
                in.setSample (channels - 1, 5, std::numeric_limits<float>::quiet_NaN());

            // Both inputs are made from the same untouched buffer before either processor runs,
            // because processing overwrites its block.
            auto a = in;
            juce::AudioBuffer<float> b (channels, tenMsBlock);
            for (int ch = 0; ch < channels; ++ch)
                b.copyFrom (channels - 1 - ch, 0, in, ch, 0, tenMsBlock);
            forward.dynamics.process (a);
            reversed.dynamics.process (b);

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < tenMsBlock; ++i)
                {
                    const float x = a.getSample (ch, i), y = b.getSample (channels - 1 - ch, i);
                    // Bytes are compared because a NaN is not equal to itself, so an ordinary
                    // comparison would fail on matching outputs; it would also miss a difference
                    // between 0 and -0.
                    ASSERT_TRUE (std::memcmp (&x, &y, sizeof (float)) == 0) << "block " << block << " channel " << ch << " sample " << i;
                }
        }
    }
}
