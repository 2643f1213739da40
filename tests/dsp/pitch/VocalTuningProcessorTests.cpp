/*
 * Drives the pitch detector inside the tuner with synthetic signals and checks its state against
 * sizes, formulas and a directly computed sum. Samples enter through writeInput into a ring,
 * analysePitch reads the window held there and updates detectedF0 and confidence, and
 * updateCorrection runs both and then moves the correction. Some tests call these steps by hand to
 * see a single analysis, others feed long signals through TuningDrive::detect. Each test prepares
 * its own tuner before reading windowSize or the lag range, except the one that checks the
 * unprepared state.
 */
#include "dsp/pitch/TuningDrive.h"
#include "dsp/pitch/VocalTuningProcessor.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

// The detector: its sizes per rate, the difference function, and how the pitch and the confidence move.

namespace
{
/** A prepared tuner whose ring holds the last window of a signal, as after steady input. */
void fillWindow (VocalTuningProcessor& tuner, const juce::AudioBuffer<float>& signal)
{
    // The ring is exactly one window long, so this single write replaces all of its contents
    // wherever writePos stands. The signal must have at least windowSize samples, or the read
    // would start before its buffer.
    tuner.writeInput (signal.getReadPointer (0) + signal.getNumSamples() - tuner.windowSize, nullptr, tuner.windowSize);
}
} // namespace

TEST (VocalTuningAnalysis, WindowHopLagsRingsAndTransformFollowTheRate)
{
    struct Case
    {
        double rate;
        int window, hop, shortestLag, longestLag, fftSize, shifterRing;
    };
    // The hop is a quarter of the window, rounded down: 2029 / 4 gives 507. The transform is the
    // smallest power of two that holds the window plus the longest lag: at 44100 Hz 2029 + 630 =
    // 2659 gives 4096, at 96 kHz 4096 + 1372 = 5468 gives 8192.
    const Case cases[] = {
        { 44100.0, 2029, 507, 49, 630, 4096, 6174 },
        { 48000.0, 2208, 552, 53, 686, 4096, 6720 },
        { 96000.0, 4096, 1024, 106, 1372, 8192, 13440 },  // the window is clamped
        { 192000.0, 4096, 1024, 213, 2048, 8192, 26880 }, // the longest lag is half the window
        { 8000.0, 512, 128, 8, 115, 1024, 4096 },         // the window and the shifter ring at their least
        { 0.0, 2029, 507, 49, 630, 4096, 6174 },          // no rate: 44100
    };

    for (const auto& c : cases)
    {
        VocalTuningProcessor tuner;
        tuner.prepare (c.rate);
        const double rate = c.rate > 0.0 ? c.rate : 44100.0;
        SCOPED_TRACE (c.rate);

        EXPECT_EQ (tuner.sampleRate, rate);
        EXPECT_EQ (tuner.windowSize, c.window);
        EXPECT_EQ (tuner.hopSize(), c.hop);
        EXPECT_EQ (tuner.lagRange().shortest, c.shortestLag);
        EXPECT_EQ (tuner.lagRange().longest, c.longestLag);
        EXPECT_EQ (tuner.fftSize, c.fftSize);
        EXPECT_GE (c.fftSize, c.window + c.longestLag); // no lag wraps around
        EXPECT_EQ (tuner.fft.size(), (size_t) c.fftSize / 2);
        EXPECT_EQ (tuner.fftTime.size(), (size_t) c.fftSize / 2);
        EXPECT_EQ (tuner.fftSpectrum.size(), (size_t) c.fftSize / 2);
        EXPECT_EQ (tuner.inputRing.size(), (size_t) c.window); // the steps fall at the newest sample
        EXPECT_EQ (tuner.frame.size(), (size_t) c.window);
        // The longest lag can reach half the window, as at 192 kHz, where lag 2048 must be a valid
        // index. The size of 2050 leaves one more entry beyond it.
        EXPECT_EQ (tuner.cmnd.size(), (size_t) (c.window / 2 + 2));
        EXPECT_EQ (tuner.energyPrefix.size(), (size_t) (c.window + 1));
        for (const auto& channel : tuner.channelStates)
        {
            EXPECT_EQ (channel.ring.size(), (size_t) c.shifterRing);
            EXPECT_FLOAT_EQ (channel.windowLength, (float) (0.012 * rate));
        }
    }
}

TEST (VocalTuningAnalysis, TheTransformedDifferenceMatchesTheDirectSumAtEveryRate)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        VocalTuningProcessor tuner;
        tuner.prepare (rate);
        auto voice = Signals::harmonicComplex (1, 8192, 173.0, rate, 0.4f, Signals::closeFrontVowel);
        // The noise keeps the difference at the voice's period away from zero. The check below
        // divides by that value, so a perfectly periodic signal would turn tiny rounding errors
        // into large relative ones. The fixed seed makes each run the same.
        juce::Random random (3);
        for (int i = 0; i < voice.getNumSamples(); ++i)
            voice.setSample (0, i, voice.getSample (0, i) + 0.02f * (random.nextFloat() * 2.0f - 1.0f));
        // 5000 is no multiple of any of the three windows: at 48 kHz the write ends at 5000 - 2 *
        // 2208 = 584, in the middle of the ring.
        tuner.writeInput (voice.getReadPointer (0), nullptr, 5000); // the ring wraps: the frame is unrolled
        tuner.analysePitch();

        // The normalised difference written out from its definition.
        const int w = tuner.windowSize;
        const auto& x = tuner.frame;
        double runningSum = 0.0, worst = 0.0;
        for (int lag = 1; lag <= tuner.lagRange().longest; ++lag)
        {
            double difference = 0.0;
            for (int j = 0; j + lag < w; ++j)
                difference += std::pow ((double) x[(size_t) j] - x[(size_t) (j + lag)], 2.0);
            // The sum takes in the current lag before the division, so lag 1 always normalises to
            // 1.
            runningSum += difference;
            const double normalised = difference / (runningSum / lag);
            worst = std::max (worst, std::abs (tuner.cmnd[(size_t) lag] - normalised) / normalised);
        }
        EXPECT_LT (worst, 1.0e-6) << rate;
        EXPECT_EQ (tuner.cmnd[0], 1.0f);
    }
}

TEST (VocalTuningAnalysis, ASteadySineIsTakenAtOnceAndItsConfidenceApproachesOneMinusFourCrossingRates)
{
    const double rate = 44100.0;
    VocalTuningProcessor tuner;
    tuner.prepare (rate);
    const auto sine = Signals::sine (1, 3 * 44100, 220.0, rate, 0.5f);

    fillWindow (tuner, Signals::sine (1, tuner.windowSize, 220.0, rate, 0.5f));
    tuner.analysePitch();
    EXPECT_NEAR (tuner.detectedF0, 220.0f, 0.05f); // no earlier pitch: no glide
    // Confidence starts at zero and one analysis takes it 40 % of the way to its target of about
    // 0.96, hence 0.384.
    EXPECT_NEAR (tuner.confidence, 0.4f * 0.96f, 0.01f);

    const auto analyses = TuningDrive::detect (tuner, sine.getReadPointer (0), sine.getNumSamples());
    EXPECT_NEAR (tuner.detectedF0, 220.0f, 0.05f);
    // A sine crosses zero twice per period, so the crossing rate is 440 / 44100, about 0.01 per
    // sample, and four times that leaves 0.96. Three seconds are enough for the 40 % steps to
    // settle there.
    EXPECT_NEAR (tuner.confidence, 1.0f - 4.0f * 2.0f * 220.0f / 44100.0f, 0.005f);
    EXPECT_GT (analyses.size(), 250u);
}

TEST (VocalTuningAnalysis, ALoneSlipBeyondAMinorThirdGlidesButThreeClearPeriodsInARowAreALeap)
{
    // An estimate an octave away glides 8 % of the way to the minor-third limit; when the next two analyses find the
    // same clear period, the pitch is taken there at once. A slip that the next analysis does not repeat starts the
    // count again.
    const double rate = 44100.0;
    for (const int slips : { 0, 1 })
    {
        VocalTuningProcessor tuner;
        tuner.prepare (rate);
        // Pitch and confidence are set by hand to look like a voice already being followed.
        // Without an earlier pitch the first octave would be taken at once, as in the sine test.
        tuner.detectedF0 = 220.0f;
        tuner.confidence = 0.96f;

        const auto octave = Signals::sine (1, tuner.windowSize, 440.0, rate, 0.5f);
        const auto voice = Signals::sine (1, tuner.windowSize, 220.0, rate, 0.5f);
        for (int s = 0; s < slips; ++s)
        {
            fillWindow (tuner, octave);
            tuner.analysePitch();
            fillWindow (tuner, voice);
            tuner.analysePitch();
        }

        fillWindow (tuner, octave);
        // Read after the slips, because a slip and the return from it may leave the pitch slightly
        // off 220 Hz.
        const float before = tuner.detectedF0;
        tuner.analysePitch();
        // 1.1892071 is three semitones as a ratio. From 220 Hz the limit is 261.6 Hz, and 8 % of
        // the 41.6 Hz between them gives about 223.3 Hz.
        EXPECT_NEAR (tuner.detectedF0, before + 0.08f * (before * 1.1892071f - before), 1.0e-2f) << slips;
        tuner.analysePitch();
        // With one slip before it, this is the third octave window in all but only the second in a
        // row. A count that survived the 220 Hz window would leap here.
        EXPECT_LT (tuner.detectedF0, 300.0f) << slips;
        tuner.analysePitch();
        EXPECT_NEAR (tuner.detectedF0, 440.0f, 0.1f) << slips;
    }
}

TEST (VocalTuningAnalysis, SilenceAndNoiseDecayTheConfidenceAndClearThePitchBelowTheFloor)
{
    const double rate = 48000.0;
    const int settle = 48000, after = 48000;
    const auto voice = Signals::harmonicComplex (1, settle, 196.0, rate);
    juce::Random random (11);
    const auto noise = Signals::noise (random, 1, after, 0.3f);

    for (bool silence : { true, false })
    {
        VocalTuningProcessor tuner;
        tuner.prepare (rate);
        TuningDrive::detect (tuner, voice.getReadPointer (0), settle);
        ASSERT_GT (tuner.confidence, 0.8f);

        const auto tail = silence ? std::vector<float> ((size_t) after, 0.0f)
                                  : std::vector<float> (noise.getReadPointer (0), noise.getReadPointer (0) + after);
        const auto analyses = TuningDrive::detect (tuner, tail.data(), after);

        // Once the window holds no voice any more, each analysis takes a quarter off.
        const auto firstWithoutVoice = (size_t) std::ceil ((double) tuner.windowSize / tuner.hopSize()) + 1;
        // With a window of 2208 and a hop of 552 the loop starts at index 5, so the analysis it
        // compares with, index 4, is also past the voice.
        for (size_t i = firstWithoutVoice; i < analyses.size(); ++i)
        {
            EXPECT_NEAR (analyses[i].confidence, 0.75f * analyses[i - 1].confidence, 1.0e-6f) << i;
            // The equality works both ways: the pitch is held while confidence is at least 0.08
            // and is zero as soon as it falls below.
            EXPECT_EQ (analyses[i].f0 == 0.0f, analyses[i].confidence < 0.08f) << i;
        }
        EXPECT_EQ (tuner.detectedF0, 0.0f);
        EXPECT_LT (tuner.confidence, 1.0e-6f);
    }
}

TEST (VocalTuningAnalysis, PreparationRestartsTheRingButKeepsWhatWasDetected)
{
    VocalTuningProcessor tuner;
    tuner.prepare (48000.0);
    const auto voice = Signals::harmonicComplex (1, 24000, 150.0, 48000.0);
    TuningDrive::detect (tuner, voice.getReadPointer (0), voice.getNumSamples());
    // Puts a note into the key history directly, so the weight checked after the second
    // preparation does not depend on what detection added.
    tuner.accumulateKeyHistory (60.0f, 0.9f);
    const float f0 = tuner.detectedF0, confidence = tuner.confidence;

    tuner.prepare (96000.0);
    EXPECT_EQ (tuner.detectedF0, f0);
    EXPECT_EQ (tuner.confidence, confidence);
    EXPECT_GT (tuner.historyWeight, 0.0f);
    EXPECT_EQ (tuner.writePos, 0);
    EXPECT_EQ (tuner.hopCountdown, 0);
    for (float x : tuner.inputRing)
        ASSERT_EQ (x, 0.0f);
}

TEST (VocalTuningAnalysis, InputIsTheChannelMeanAndNonFiniteSamplesEnterAsZero)
{
    VocalTuningProcessor tuner;
    tuner.prepare (48000.0);
    const float left[] = { 0.5f, std::numeric_limits<float>::quiet_NaN(), 1.0f, std::numeric_limits<float>::infinity() };
    // The right channel is zero wherever the left is not finite, so the expected zero holds
    // whether samples are cleaned before or after the mean. The first pair gives (0.5 + 0.25) / 2
    // = 0.375.
    const float right[] = { 0.25f, 0.0f, -1.0f, 0.0f };
    tuner.writeInput (left, right, 4);
    tuner.writeInput (left, nullptr, 4);

    const float expected[] = { 0.375f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 1.0f, 0.0f };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (tuner.inputRing[(size_t) i], expected[i]) << i;
    EXPECT_EQ (tuner.writePos, 8);
}

TEST (VocalTuningAnalysis, BeforePreparationNothingIsAnalysedAndTheCorrectionOnlyDecays)
{
    VocalTuningProcessor tuner;
    const float block[64] {};
    tuner.writeInput (block, nullptr, 64);
    tuner.correction = 1.0f;
    tuner.confidence = 0.9f;
    tuner.analysePitch();
    EXPECT_EQ (tuner.confidence, 0.9f);

    // With no confidence there is no pitch to correct, so the correction of 1 must shrink
    // gradually and not drop to zero within the block.
    tuner.confidence = 0.0f;
    tuner.updateCorrection (block, nullptr, 64);
    EXPECT_LT (tuner.correction, 1.0f);
    EXPECT_GT (tuner.correction, 0.0f);
    EXPECT_TRUE (tuner.findKeyRequest != nullptr);
    EXPECT_FALSE (tuner.findKeyRequest->load());
}

TEST (VocalTuningAnalysis, StepsFallOnTheInputWhateverTheBlocks)
{
    // The ring holds one window: whatever the blocks, the input goes in up to each step and the step analyses the
    // window that ends there, so blocks of any length leave the detector and the correction where 64s do.
    const double rate = 48000.0;
    const auto voice = Signals::speechLikeBursts (1, 4 * 4096, rate, 5);
    // Runs the whole signal through a new tuner, with blockAt giving the length of block n. It
    // must return at least 1, or the loop would never advance; the last block is cut to what
    // remains.
    const auto run = [&] (auto&& blockAt)
    {
        VocalTuningProcessor tuner;
        tuner.prepare (rate);
        tuner.enabled = true;
        for (int start = 0, n = 0; start < voice.getNumSamples(); ++n)
        {
            const int length = std::min (blockAt (n), voice.getNumSamples() - start);
            tuner.updateCorrection (voice.getReadPointer (0, start), nullptr, length);
            start += length;
        }
        // The results are compared exactly, without a tolerance. The countdown is included so that
        // a shifted analysis schedule shows even when the pitch happens to agree.
        return std::array { tuner.detectedF0, tuner.confidence, tuner.correction, tuner.noteCentre, (float) tuner.hopCountdown };
    };

    const auto in64s = run ([] (int)
                            { return 64; });
    EXPECT_GT (in64s[1], 0.0f); // the voice was heard
    EXPECT_EQ (run ([] (int)
                    { return 4096; }),
               in64s);
    EXPECT_EQ (run ([] (int)
                    { return 100; }),
               in64s);
    // Uneven lengths from 1 to 512, beginning 1, 38, 75, so block edges keep moving against the
    // steps.
    EXPECT_EQ (run ([] (int n)
                    { return 1 + (n * 37) % 512; }),
               in64s);
}
