/*
 * Checks the Harmony effect of a vocal chain: the interval a choice gives, the share of the mix a
 * voice gets, its place in the stereo image, the wait of the dry voice, and what remains after
 * voices are switched, cleared or fed bad samples. The usual path writes settings straight into
 * the rig's suite, runs a synthetic signal in place through processHarmony, then reads the audio
 * or the state left in suite.harmony. That state carries over between runs, so tests about
 * transitions keep one rig, while tables of settings that run audio build a new rig per case.
 */
#include "dsp/engine/DspEngine.h"
#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include "HarmonyRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using HostSettings::rate;
constexpr int latency = 3200; // 5 x ceil(48000 / 75)

/** A sung vowel long enough for the tracker and the marks to settle. */
juce::AudioBuffer<float> vowel (int numChannels = 2, double f0 = 180.0, int numSamples = 48000)
{
    return Signals::harmonicComplex (numChannels, numSamples, f0, rate);
}

/** The signal delayed by whole samples, silence first. */
juce::AudioBuffer<float> delayed (const juce::AudioBuffer<float>& signal, int delay)
{
    // The delay must lie between 0 and the signal's length, because the copy takes the length
    // minus the delay. The tail falls off the end, so the result stays as long as the input and
    // can be compared with a chain's output index by index.
    juce::AudioBuffer<float> late (signal.getNumChannels(), signal.getNumSamples());
    late.clear();
    for (int ch = 0; ch < signal.getNumChannels(); ++ch)
        late.copyFrom (ch, delay, signal, ch, 0, signal.getNumSamples() - delay);
    return late;
}

/** The largest |a - b| over one channel each. */
float largestDifference (const juce::AudioBuffer<float>& a, int channelA, const juce::AudioBuffer<float>& b, int channelB)
{
    // The loop runs over a's length, so b needs at least as many samples.
    float largest = 0.0f;
    for (int i = 0; i < a.getNumSamples(); ++i)
        largest = std::max (largest, std::abs (a.getSample (channelA, i) - b.getSample (channelB, i)));
    return largest;
}

// The defaults describe a confident reading in C major: in the cases below key 0 is C and 9 is A,
// while scale 0 is major, 1 minor, 9 minor pentatonic and 10 chromatic.
InKeyFeed sung (double hz, float confidence = 0.9f, int key = 0, int scale = 0, bool keyKnown = true)
{
    return { (float) hz, confidence, key, scale, keyKnown };
}

// Equal temperament around note 69 at 440 Hz. Fractions of a note are allowed: 64.3 is E4 raised
// by 30 cents.
double hzOf (double midiNote)
{
    return 440.0 * std::pow (2.0, (midiNote - 69.0) / 12.0);
}
} // namespace

TEST (Harmony, IntervalsAreFixedOrScaleStepsFromTheSungNote)
{
    struct Case
    {
        const char* what;
        bool scaleAware;
        InKeyFeed feed;
        std::array<float, 8> semitones; // per choice: Off, Oct Down, 5th Down, 3rd Down, 3rd Up, 5th Up, Oct Up, Double
    };
    const double e4 = hzOf (64.0);
    // With IN KEY the target is a scale note, and the interval is measured to it from the pitch
    // actually sung. For E (64) the third above is G (67), so +3; at 64.3 the same G is only 2.7
    // away, which pulls the voice into tune. Octaves stay at exactly 12, so they keep the singer's
    // deviation. For F# (66) the steps count from F: A (69) gives +3 and C (72) gives +6. Without
    // a usable pitch or key the size is fixed, and the third then comes from the selected scale.
    const Case cases[] = {
        { "fixed", false, sung (e4), { 0, -12, -7, -4, 4, 7, 12, 0 } },
        { "IN KEY, C major, sung E", true, sung (e4), { 0, -12, -7, -4, 3, 7, 12, 0 } },
        { "IN KEY, C major, E 30 cents sharp", true, sung (hzOf (64.3)), { 0, -12, -7.3f, -4.3f, 2.7f, 6.7f, 12, 0 } },
        { "IN KEY, C major, sung B: the third above is in the next octave", true, sung (hzOf (59.0)), { 0, -12, -7, -4, 3, 6, 12, 0 } },
        { "IN KEY, C major, F#: halfway, the lower note (F) wins", true, sung (hzOf (66.0)), { 0, -12, -7, -4, 3, 6, 12, 0 } },
        { "IN KEY, A minor, sung C", true, sung (hzOf (60.0), 0.9f, 9, 1), { 0, -12, -7, -3, 4, 7, 12, 0 } },
        { "confidence 0.1: fixed, the major third", true, sung (e4, 0.1f), { 0, -12, -7, -4, 4, 7, 12, 0 } },
        { "key unknown: fixed, the minor scale's third", true, sung (e4, 0.9f, 0, 1, false), { 0, -12, -7, -3, 3, 7, 12, 0 } },
        { "confidence 0.1: fixed, minor pentatonic's third", true, sung (e4, 0.1f, 0, 9), { 0, -12, -7, -5, 5, 7, 12, 0 } },
        { "chromatic: fixed, the major third", true, sung (e4, 0.9f, 0, 10), { 0, -12, -7, -4, 4, 7, 12, 0 } },
        { "no pitch", true, sung (0.0), { 0, -12, -7, -4, 4, 7, 12, 0 } },
        { "a pitch that is not finite", true, sung (INFINITY), { 0, -12, -7, -4, 4, 7, 12, 0 } },
    };

    HarmonyRig rig (rate);
    for (const auto& c : cases)
    {
        // Each case overwrites both inputs and no audio is run, so one rig can serve the whole
        // table.
        rig.suite.effectHarmonyScaleAware = c.scaleAware;
        rig.suite.inKey = c.feed;
        for (int choice = 0; choice < 8; ++choice)
            EXPECT_NEAR (rig.core->harmonyIntervalSemis (choice), c.semitones[(size_t) choice], 1.0e-3) << c.what << ", choice " << choice;
    }
}

TEST (Harmony, VoicesTakeTheirRatiosAndKeepThemWhileOffOrDouble)
{
    HarmonyRig rig (rate);
    rig.suite.effectHarmonyVoices = { 6, 1, 5 };
    auto audio = vowel (2, 180.0, 1024);
    rig.run (audio);
    const auto& voices = rig.suite.harmony.voices;
    EXPECT_FLOAT_EQ (voices[0].getRatio(), 2.0f);
    EXPECT_FLOAT_EQ (voices[1].getRatio(), 0.5f);
    EXPECT_NEAR (voices[2].getRatio(), std::pow (2.0f, 7.0f / 12.0f), 1.0e-6f);

    // Off and Double have no pitch ratio of their own, so the first two voices must still hold 2.0
    // and 0.5 from the previous run. The third moves from a fifth to a major third, which proves
    // that the new settings were read. The audio is reused because only the ratios matter here.
    rig.suite.effectHarmonyVoices = { 0, 7, 4 };
    rig.run (audio);
    EXPECT_FLOAT_EQ (voices[0].getRatio(), 2.0f);
    EXPECT_FLOAT_EQ (voices[1].getRatio(), 0.5f);
    EXPECT_NEAR (voices[2].getRatio(), std::pow (2.0f, 4.0f / 12.0f), 1.0e-6f);
}

TEST (Harmony, GainsShareTheMixAmongTheVoicesThatSound)
{
    struct Case
    {
        std::array<int, 3> voices;
        std::array<float, 3> levels;
        float mix;
        std::array<float, 3> gains;
    };
    // The expected values follow mix x level / sqrt (1 + 0.75 x the sum of mix x level over the
    // voices that are not Off). Two voices at full give 1 + 0.75 x 2 = 2.5. In the last case 0.5 x
    // 0.5 = 0.25 and 0.5 x 0.8 = 0.4 add up to 0.65, hence 1.4875; the Off voice between them adds
    // nothing, although its level is 1. A Double adds to the sum but shows a gain of 0 here, since
    // its sound has a separate gain in doubleVoice.
    const float twoAtFull = 1.0f / std::sqrt (2.5f);
    const Case cases[] = {
        { { 4, 5, 0 }, { 1, 1, 1 }, 1.0f, { twoAtFull, twoAtFull, 0 } },
        { { 4, 7, 0 }, { 1, 1, 1 }, 1.0f, { twoAtFull, 0, 0 } }, // the Double counts in the normalisation
        { { 1, 0, 6 }, { 0.5f, 1, 0.8f }, 0.5f, { 0.25f / std::sqrt (1.4875f), 0, 0.4f / std::sqrt (1.4875f) } },
    };
    for (const auto& c : cases)
    {
        HarmonyRig rig (rate);
        rig.suite.effectHarmonyVoices = c.voices;
        rig.suite.effectHarmonyLevels = c.levels;
        rig.suite.effectHarmonyMix = c.mix;
        auto audio = vowel (2, 180.0, 24000); // 0.5 s: the 18 ms glide has arrived
        rig.run (audio);
        for (size_t v = 0; v < 3; ++v)
            EXPECT_NEAR (rig.suite.harmony.voiceGains[v], c.gains[v], 1.0e-4f) << "voice " << v;
    }
}

TEST (Harmony, WidthPansTheFirstVoiceLeftTheSecondRightAndTheThirdToTheMiddle)
{
    const auto input = vowel();
    const auto dryOnTime = delayed (input, latency);

    struct Case
    {
        std::array<int, 3> voices;
        float width;
        const char* expectation;
    };
    const Case cases[] = { { { 4, 0, 0 }, 1.0f, "right is the dry voice alone" },
                           { { 0, 4, 0 }, 1.0f, "left is the dry voice alone" },
                           { { 0, 0, 4 }, 1.0f, "both sides alike" },
                           { { 4, 0, 0 }, 0.0f, "both sides alike" } };
    for (const auto& c : cases)
    {
        HarmonyRig rig (rate);
        rig.suite.effectHarmonyVoices = c.voices;
        rig.suite.effectHarmonyWidth = c.width;
        auto output = input;
        rig.run (output);
        SCOPED_TRACE (c.expectation);

        const float leftVoice = largestDifference (output, 0, dryOnTime, 0);
        const float rightVoice = largestDifference (output, 1, dryOnTime, 1);
        // A voice panned fully to one side must leave the other side equal to the delayed dry
        // voice bit for bit, hence the comparison with exactly 0. The lower bound on the opposite
        // side makes sure that the voice sounds at all; silence would satisfy the first check too.
        if (c.voices[0] != 0 && c.width == 1.0f)
        {
            EXPECT_EQ (rightVoice, 0.0f);
            EXPECT_GT (leftVoice, 0.05f);
        }
        else if (c.voices[1] != 0)
        {
            EXPECT_EQ (leftVoice, 0.0f);
            EXPECT_GT (rightVoice, 0.05f);
        }
        else
        {
            // Reached by the third voice, which stays in the middle at full width, and by the
            // first voice at width 0.
            EXPECT_EQ (largestDifference (output, 0, output, 1), 0.0f);
            EXPECT_GT (leftVoice, 0.05f);
        }
    }
}

TEST (Harmony, MonoInputTakesEveryVoiceWithoutPanning)
{
    // In stereo left + right holds the dry voice twice and every voice once, whatever the width; in mono the one
    // channel holds the dry voice and every voice once.
    const auto stereoInput = vowel (2);
    const auto monoInput = vowel (1);
    HarmonyRig stereo (rate), mono (rate, 512, 1);
    for (auto* rig : { &stereo, &mono })
    {
        rig->suite.effectHarmonyVoices = { 4, 1, 0 };
        rig->suite.effectHarmonyWidth = 0.7f;
    }
    auto stereoOutput = stereoInput;
    auto monoOutput = monoInput;
    stereo.run (stereoOutput);
    mono.run (monoOutput);

    const auto dryOnTime = delayed (monoInput, latency);
    float largest = 0.0f;
    for (int i = 0; i < monoOutput.getNumSamples(); ++i)
    {
        // Taking the dry voice out, twice in stereo and once in mono, leaves the sum of the voices
        // on both sides of the comparison. A small tolerance is needed because the two sums are
        // rounded differently.
        const float voicesInStereo = stereoOutput.getSample (0, i) + stereoOutput.getSample (1, i) - 2.0f * dryOnTime.getSample (0, i);
        const float voicesInMono = monoOutput.getSample (0, i) - dryOnTime.getSample (0, i);
        largest = std::max (largest, std::abs (voicesInStereo - voicesInMono));
    }
    EXPECT_LT (largest, 1.0e-5f);
    // The difference above would also vanish if neither rig produced a voice, so the mono output
    // has to be clearly louder than the dry voice alone.
    EXPECT_GT (Measures::rms (monoOutput), 1.1 * Measures::rms (dryOnTime));
}

TEST (Harmony, DoubleAloneKeepsTheVoiceOnTimeAndDoesNothingAtNoMix)
{
    auto input = Signals::impulse (2, 4800, 100);
    HarmonyRig rig (rate);
    // Only Doubles and no pitched voice, so the dry voice passes without the 3200 samples of
    // latency. The first and third slots are used so that the double is heard on both sides.
    rig.suite.effectHarmonyVoices = { 7, 0, 7 };
    auto output = input;
    rig.run (output);
    EXPECT_FLOAT_EQ (output.getSample (0, 100), 1.0f) << "the dry voice is not delayed";
    EXPECT_GT (output.getMagnitude (0, 101, 4000), 1.0e-3f) << "the double follows about 8.5 ms later";
    EXPECT_GT (output.getMagnitude (1, 101, 4000), 1.0e-3f);

    // A mix of 0.001 has to act like 0: the output must equal the input exactly, not just nearly.
    for (float mix : { 0.001f, 0.0f })
    {
        HarmonyRig quiet (rate);
        quiet.suite.effectHarmonyVoices = { 7, 0, 0 };
        quiet.suite.effectHarmonyMix = mix;
        auto voice = vowel (2, 180.0, 4800);
        const auto unchanged = voice;
        quiet.run (voice);
        EXPECT_EQ (Measures::largestDifference (voice, unchanged), 0.0f) << "mix " << mix;
    }
}

TEST (Harmony, DoubleFadesOutWhenItsVoiceBecomesPitched)
{
    HarmonyRig rig (rate);
    rig.suite.effectHarmonyVoices = { 7, 0, 0 };
    auto audio = vowel (2, 180.0, 4800);
    rig.run (audio);
    const float before = rig.suite.harmony.doubleVoice.getGain();
    // The later check compares against a fraction of this gain, so a gain near zero would let it
    // pass without any fade having happened.
    ASSERT_GT (before, 0.4f);

    rig.suite.effectHarmonyVoices = { 4, 0, 0 };
    // 480 samples are 10 ms at 48 kHz and fit in one block. An exponential glide of 30 ms then
    // leaves exp (-10 / 30), about 0.717 of the gain, so an abrupt cut and an unchanged gain both
    // fail.
    auto next = vowel (2, 180.0, 480);
    rig.run (next);
    EXPECT_NEAR (rig.suite.harmony.doubleVoice.getGain(), before * std::exp (-1.0f / 3.0f), 1.0e-3f) << "10 ms of a 30 ms glide down";
}

TEST (Harmony, VoicesThatComeBackStartAfreshInsteadOfReplayingTheirRings)
{
    // A pitched voice holds the dry voice back by its latency. While no voice is pitched the rings are not fed: when one
    // comes back they must not play the voice they held from before.
    HarmonyRig rig (rate);
    rig.suite.effectHarmonyVoices = { 4, 0, 0 };
    auto sungPart = vowel();
    rig.run (sungPart);

    rig.suite.effectHarmonyVoices = { 0, 0, 0 };
    // The input is silent from here on, so anything heard after the voice returns can only come
    // from what was stored during the sung part.
    auto pause = Signals::constant (2, 24000, 0.0f);
    rig.run (pause);

    rig.suite.effectHarmonyVoices = { 4, 0, 0 };
    auto stillSilent = Signals::constant (2, 24000, 0.0f);
    rig.run (stillSilent);
    // The whole stretch is measured from its first sample, because stale ring contents would come
    // out within the first 3200 samples.
    EXPECT_EQ (stillSilent.getMagnitude (0, stillSilent.getNumSamples()), 0.0f);
}

TEST (Harmony, ClearingReturnsEverythingToItsPreparedState)
{
    HarmonyRig used (rate), fresh (rate);
    for (auto* rig : { &used, &fresh })
        rig->suite.effectHarmonyVoices = { 4, 7, 1 };

    // This pitch differs from the 150 Hz used after clearing, so leftover tracking or ring
    // contents would show up as a difference between the two rigs.
    auto before = Signals::harmonicComplex (2, 30000, 260.0, rate);
    used.run (before);
    // The rig's run leaves the level match out, so it is driven by hand, reference first and then
    // output, to give the clearing something to reset.
    used.core->harmonyLevelMatch.measureReference (before);
    used.core->harmonyLevelMatch.matchOutput (before, true);
    used.core->clearHarmonyEffectState();

    EXPECT_FALSE (used.core->harmonyLevelMatch.primed);
    EXPECT_EQ (used.core->harmonyLevelMatch.currentGain, 1.0f);
    EXPECT_EQ (used.suite.harmony.voiceGains, (std::array<float, 3> {}));
    EXPECT_EQ (used.suite.harmony.doubleVoice.getGain(), 0.0f);

    auto afterClearing = vowel (2, 150.0);
    auto afterPreparing = afterClearing;
    used.run (afterClearing);
    fresh.run (afterPreparing);
    EXPECT_EQ (Measures::largestDifference (afterClearing, afterPreparing), 0.0f);
}

TEST (Harmony, BadSamplesNeverReachTheVoicesOrTheDryVoice)
{
    HarmonyRig rig (rate);
    rig.suite.effectHarmonyVoices = { 4, 7, 1 };
    auto audio = vowel();
    // The three positions fall in different blocks of 512, with plenty of good signal after them.
    // A value that got into a ring or a filter's memory would go on spoiling the output, which is
    // why all of it is scanned below.
    for (int i : { 1000, 7000, 20000 })
        audio.setSample (i % 2, i, i == 7000 ? -INFINITY : NAN);
    rig.run (audio);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (audio.getSample (ch, i))) << ch << ", " << i;
}

TEST (Harmony, TheChainReportsTheVoicesLatencyAndTheDryVoiceWaitsAsLong)
{
    for (const auto& [hostRate, expected] : { std::pair { 44100.0, 2940 }, { 48000.0, 3200 }, { 96000.0, 6400 } })
    {
        DspEngine engine;
        engine.prepare (hostRate, 512, 2, 2);
        engine.router.setModeImmediate (ModeRouter::POST);
        auto& post = engine.router.postCore;
        EXPECT_EQ (post.suite.harmonyLatencySamples, expected) << hostRate;

        // The latency is taken as a difference, so delays from other parts of the chain do not
        // matter. No audio is processed in between: the reported value has to follow the settings
        // directly. At 44.1 kHz a fifth of it is 44100 / 75 = 588 samples, so 5 x 588 = 2940.
        const int withoutHarmony = engine.router.getLatencySamples();
        post.suite.effectOn = post.suite.effectHarmonyOn = true;
        post.suite.effectHarmonyMix = 0.5f;
        post.suite.effectHarmonyVoices = { 4, 0, 0 };
        EXPECT_EQ (engine.router.getLatencySamples() - withoutHarmony, expected) << hostRate;
    }

    HarmonyRig rig (rate);
    rig.suite.effectHarmonyVoices = { 6, 0, 0 };
    auto pulse = Signals::impulse (2, 8000, 1000);
    rig.run (pulse);
    // At width 1 the first voice is only on the left, so the right channel holds the bare dry
    // voice: the pulse from sample 1000 arrives at 4200 with its full height and nothing precedes
    // it.
    EXPECT_FLOAT_EQ (pulse.getSample (1, 1000 + latency), 1.0f);
    EXPECT_EQ (pulse.getMagnitude (1, 0, 1000 + latency), 0.0f);
}

TEST (Harmony, SoundsOnlyInThePostChain)
{
    for (bool live : { true, false })
    {
        HarmonyRig rig (rate);
        // The rig has already chosen POST in its constructor, so the mode is set again here before
        // any audio runs.
        rig.core->setUpForMode (live);
        rig.suite.effectHarmonyVoices = { 4, 0, 0 };
        auto audio = vowel (2, 180.0, 9600);
        const auto input = audio;
        for (int start = 0; start < audio.getNumSamples(); start += 480)
        {
            // The block refers to the audio's own channels, so the chain works in place. Unlike
            // the rig's run this goes through processEffects, where the mode decides whether
            // Harmony is heard; in LIVE neither a voice nor its delay may appear.
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, 480);
            rig.core->processEffects (block);
        }
        if (live)
            EXPECT_LT (Measures::largestDifference (audio, input), 1.0e-6f) << "LIVE";
        else
            EXPECT_GT (Measures::largestDifference (audio, input), 0.1f) << "POST";
    }
}
