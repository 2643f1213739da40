/*
 * Checks how Character's settings map to a pitch ratio, a formant ratio and a path, then runs the
 * effect alone through CharacterRig. Settings go into the suite state, the signal is processed in
 * place, and the tests read both the sound and the state behind it: the blend, the worker's input
 * ring, the dry and alignment rings. The pitch worker renders offline, which makes runs repeatable
 * and exact comparisons possible. Where the shift path delays the voice, the tests count from the
 * latency the rig gives.
 */
#include "dsp/effects/CharacterVoicing.h"
#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include "CharacterRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using HostSettings::rate;

juce::AudioBuffer<float> vowelLasting (int numChannels, double seconds, double f0 = 200.0)
{
    return Signals::harmonicComplex (numChannels, (int) (seconds * rate), f0, rate);
}

/** Silence of a length, then the signal. */
juce::AudioBuffer<float> afterSilence (const juce::AudioBuffer<float>& signal, int silence)
{
    juce::AudioBuffer<float> late (signal.getNumChannels(), silence + signal.getNumSamples());
    // A new AudioBuffer's samples are undefined, so the gap has to be cleared before the signal is
    // copied in behind it.
    late.clear();
    for (int ch = 0; ch < signal.getNumChannels(); ++ch)
        late.copyFrom (ch, silence, signal, ch, 0, signal.getNumSamples());
    return late;
}

// A NaN counts as non-zero, since it compares unequal to 0; a buffer without samples counts as all
// zero.
bool allZero (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (buffer.getSample (ch, i) != 0.0f)
                return false;
    return true;
}
} // namespace

TEST (CharacterVoicing, PitchShiftAndBodyGiveTheRatiosAndThePath)
{
    using Path = CharacterVoicing::Path;
    struct Case
    {
        const char* what;
        float pitch, shift, body, drive, sub;
        float ratio, formant;
        Path path;
    };
    // Pitch gives 2^(pitch / 12), with -30 held at -12 and so at 0.5. Shift 1 gives a formant
    // ratio of 1.5 and shift -1 its inverse; body multiplies it by 0.88 at 1 and by 1.12 at -1.
    // Shift -1 with body 1 would come to 0.88 / 1.5 = 0.587, below the floor of 0.65. Drive 0.02
    // selects the shift path even with sub 0.5, so shift takes precedence over subOnly.
    const Case cases[] = {
        { "an octave down", -12.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 1.0f, Path::shift },
        { "an octave up", 12.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f, 1.0f, Path::shift },
        { "pitch beyond the range", -30.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 1.0f, Path::shift },
        { "shift 1", 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.5f, Path::shift },
        { "shift 1, body 1", 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.5f * 0.88f, Path::shift },
        { "shift -1, body -1", 0.0f, -1.0f, -1.0f, 0.0f, 0.0f, 1.0f, 1.12f / 1.5f, Path::shift },
        { "shift -1, body 1: held at 0.65", 0.0f, -1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.65f, Path::shift },
        { "pitch 0.1 is neutral", 0.1f, 0.0f, 0.0f, 0.0f, 0.0f, std::pow (2.0f, 0.1f / 12.0f), 1.0f, Path::none },
        { "drive 0.02", 0.0f, 0.0f, 0.0f, 0.02f, 0.5f, 1.0f, 1.0f, Path::shift },
        { "sub 0.5 alone", 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 1.0f, 1.0f, Path::subOnly },
        { "drive 0.01 and sub 0.001: nothing", 0.0f, 0.0f, 0.0f, 0.01f, 0.001f, 1.0f, 1.0f, Path::none },
    };

    for (const auto& c : cases)
    {
        const auto v = CharacterVoicing::of (c.pitch, c.shift, c.body, c.drive, c.sub);
        EXPECT_NEAR (v.pitchRatio, c.ratio, 1.0e-5f) << c.what;
        EXPECT_NEAR (v.formantRatio, c.formant, 1.0e-5f) << c.what;
        EXPECT_EQ (v.path, c.path) << c.what;
    }
}

TEST (Character, TheBlendGlidesToTheWorkerForDeepShiftsCarriesOverAndIsNotCleared)
{
    CharacterRig rig (rate);
    auto voice = vowelLasting (2, 0.01); // 480 samples
    rig.set (-12.0f);
    // The 480 samples fit in the rig's 512-sample block, so one call is one block. It overwrites
    // voice, so later rounds process earlier output; the test reads just the blend.
    rig.run (voice);
    // The glide starts at 0 and covers 1 - exp (-480 / 1440) = 0.283 of the way in one block.
    const float afterOne = 1.0f - std::exp (-480.0f / (0.03f * 48000.0f));
    EXPECT_NEAR (rig.suite.character.blend, afterOne, 1.0e-5f) << "one block of the 30 ms glide";

    // Forty blocks are 400 ms, over 13 time constants, which leaves about 2e-6 of the distance,
    // well inside the tolerance.
    for (int n = 0; n < 40; ++n)
        rig.run (voice);
    EXPECT_NEAR (rig.suite.character.blend, 1.0f, 1.0e-4f) << "pitch -12: the worker alone";

    rig.core->clearCharacterEffectState();
    EXPECT_NEAR (rig.suite.character.blend, 1.0f, 1.0e-4f) << "clearing keeps the blend";

    rig.set (-9.5f);
    for (int n = 0; n < 40; ++n)
        rig.run (voice);
    EXPECT_NEAR (rig.suite.character.blend, 0.5f, 1.0e-4f) << "pitch -9.5: halfway";

    rig.set (-5.0f);
    for (int n = 0; n < 40; ++n)
        rig.run (voice);
    EXPECT_NEAR (rig.suite.character.blend, 0.0f, 1.0e-4f) << "pitch -5: the pitch-synchronous shifter alone";
}

TEST (Character, TheSubOctaveAloneAddsNothingLateAndLeavesTheWorkerAlone)
{
    CharacterRig rig (rate);
    rig.set (0.0f, 0.0f, 0.0f, 0.0f, 0.5f);
    const auto input = afterSilence (vowelLasting (2, 0.5), 1000);
    auto output = input;
    rig.run (output);

    EXPECT_EQ (Measures::peak (output, 0, 0, 1000), 0.0f) << "nothing before the voice";
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (Measures::delayByCrossCorrelation (input.getReadPointer (ch), output.getReadPointer (ch),
                                                      input.getNumSamples(), 2000),
                   0)
            << "channel " << ch;
    // The vowel's harmonics are multiples of 200 Hz, so a component at 100 Hz has to come from the
    // sub-octave.
    EXPECT_GT (Measures::amplitudeAt (output, 0, 12000, 12000, 100.0, rate), 0.002) << "the sub-octave sounds";
    EXPECT_EQ (rig.worker.inputRing.writePos.load(), 0) << "the worker gets no input";
}

TEST (Character, WithMixAtZeroNothingRunsOnceTheFollowerHasFallen)
{
    CharacterRig rig (rate);
    rig.set (-7.0f, 0.3f, 0.0f, 0.4f, 0.5f);
    rig.suite.effectCharacterMix = 0.0f;
    auto voice = vowelLasting (2, 0.01);

    int blocks = 0;
    // The rig starts the follower at 1. Falling to 0.001 with a time constant of 35 ms takes 35 x
    // ln 1000 = 242 ms, about 25 blocks of 10 ms. The cap of 200 ends the loop if the follower
    // stands still.
    for (; rig.suite.characterMixSmoothed > 0.001f && blocks < 200; ++blocks)
        rig.run (voice);
    EXPECT_LT (blocks, 200) << "the follower falls with 35 ms";

    // Read after the fade, during which the shift path could still feed the worker; from here on
    // the position must not move.
    const auto pushed = rig.worker.inputRing.writePos.load();
    const auto input = vowelLasting (2, 0.01);
    auto output = input;
    rig.run (output);
    EXPECT_EQ (Measures::largestDifference (output, input), 0.0f);
    EXPECT_EQ (rig.worker.inputRing.writePos.load(), pushed) << "the worker gets no input";
}

TEST (Character, OfflineEveryBlockIsWorkedOnBeforeItReturnsAndTheDryVoiceWaitsForTheWorker)
{
    CharacterRig rig (rate);
    rig.set (-12.0f);
    // Target and follower get the same value, or the mix would glide down from the rig's 1 and let
    // the wet voice through.
    rig.suite.effectCharacterMix = rig.suite.characterMixSmoothed = 0.0011f; // just enough to run: nearly all dry

    const auto input = vowelLasting (2, 0.5);
    auto output = input;
    // 300 divides the 24000 samples into 80 whole blocks, so no view reaches past the end of the
    // buffer.
    const int block = 300;
    for (int start = 0; start < input.getNumSamples(); start += block)
    {
        juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), 2, start, block);
        rig.core->processCharacter (view);
        ASSERT_GT (rig.worker.inputRing.writePos.load(), start) << "the block went to the worker";
        // Equal read and write positions mean that the worker has taken in all it was given by the
        // time the call returns.
        ASSERT_EQ (rig.worker.inputRing.readPos.load(), rig.worker.inputRing.writePos.load()) << "at " << start;
    }
    EXPECT_EQ (rig.worker.offlineShortfalls.load(), 0);

    const int latency = rig.latency();
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_LT (Measures::peak (output, ch, 0, latency), 0.005f) << "channel " << ch << ": nothing before the latency";
        float largest = 0.0f;
        for (int i = latency; i < input.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (output.getSample (ch, i) - input.getSample (ch, i - latency)));
        EXPECT_LT (largest, 0.005f) << "channel " << ch << ": the dry voice, the latency late";
    }
}

TEST (Character, MonoInputShiftsItsOneChannelFromTheSameVoiceAsTwoEqualChannels)
{
    const auto stereo = vowelLasting (2, 0.6);
    const auto mono = vowelLasting (1, 0.6);

    auto fromStereo = stereo;
    auto fromMono = mono;
    CharacterRig stereoRig (rate, 512, 2), monoRig (rate, 512, 1);
    for (auto* rig : { &stereoRig, &monoRig })
    {
        rig->set (-10.0f, 0.4f, 0.5f, 0.3f, 0.6f);
        rig->suite.effectCharacterMix = 0.7f;
    }
    stereoRig.run (fromStereo);
    monoRig.run (fromMono);

    // Without this check two silent outputs would pass the comparison below.
    EXPECT_GT (Measures::rms (fromMono, 0, stereoRig.latency(), 4800), 0.01);
    for (int i = 0; i < mono.getNumSamples(); ++i)
        ASSERT_EQ (fromMono.getSample (0, i), fromStereo.getSample (0, i)) << "at " << i;
}

TEST (Character, TheWetVoiceStaysFiniteAndWithinOnePointTwoFive)
{
    CharacterRig rig (rate);
    rig.set (-4.0f, 0.5f, 1.0f, 1.0f, 1.0f);
    auto loud = vowelLasting (2, 0.6);
    loud.applyGain (6.0f);
    // Steps of 997 put the bad samples at changing places within the 512-sample blocks. The loop
    // stops one sample early because the infinity goes to the sample after the NaN.
    for (int i = 1000; i + 1 < loud.getNumSamples(); i += 997)
    {
        loud.setSample (0, i, std::numeric_limits<float>::quiet_NaN());
        loud.setSample (1, i + 1, std::numeric_limits<float>::infinity());
    }

    rig.run (loud);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < loud.getNumSamples(); ++i)
        {
            const float y = loud.getSample (ch, i);
            ASSERT_TRUE (std::isfinite (y)) << ch << " at " << i;
            ASSERT_LE (std::abs (y), 1.2501f) << ch << " at " << i; // mix 1: the dry voice is gone
        }
    EXPECT_GT (Measures::peak (loud, 0, rig.latency(), 20000), 1.0f) << "the loud voice reaches the limit";
}

TEST (Character, ClearingAsksTheWorkerToResetAndZeroesTheRingsBodyAndSubOctave)
{
    CharacterRig rig (rate);
    rig.set (-12.0f, 0.0f, 0.8f, 0.0f, 1.0f);
    auto voice = vowelLasting (2, 0.3);
    rig.run (voice);
    // A reference, so that the checks after clearing see the live state and not a copy. The two
    // conditions below ensure that there is something to clear and that no reset is already
    // pending.
    auto& c = rig.suite.character;
    ASSERT_NE (c.bodyStates[0], 0.0f);
    ASSERT_FALSE (rig.worker.resetRequested.load());

    rig.core->clearCharacterEffectState();
    EXPECT_TRUE (rig.worker.resetRequested.load());
    EXPECT_TRUE (allZero (c.dryRings));
    EXPECT_TRUE (allZero (c.alignmentRing));
    EXPECT_EQ (c.alignmentWriteIndex, 0);
    EXPECT_EQ (c.dryWriteIndices[0] + c.dryWriteIndices[1], 0);
    EXPECT_EQ (c.bodyStates[0] + c.bodyStates[1], 0.0f);
    // With zero input, any other output would have to come from state left behind.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (rig.core->subOctaveSample (0.0f, ch, 0.0f, 0.0f), 0.0f) << "the sub-octave's output is at rest";
}

TEST (Character, AShiftPathThatComesBackAfterAPauseDoesNotReplayTheVoiceItHeld)
{
    CharacterRig rig (rate);
    rig.set (-12.0f);
    auto voice = vowelLasting (2, 1.0);
    rig.run (voice);

    rig.set (0.0f); // neutral: nothing runs for a while
    juce::AudioBuffer<float> silence (2, 2048);
    silence.clear();
    rig.run (silence);

    rig.set (-12.0f); // back, on silence: the held voice must not come out
    // Covers the latency and another 100 ms, so a voice still held in a ring or in the worker
    // would have time to come out.
    juce::AudioBuffer<float> after (2, rig.latency() + 4800);
    after.clear();
    rig.run (after);
    EXPECT_LT (Measures::peak (after, 0, 0, after.getNumSamples()), 1.0e-4f);
    EXPECT_LT (Measures::peak (after, 1, 0, after.getNumSamples()), 1.0e-4f);
}
