/*
 * Checks how the router moves audio between the LIVE and POST chains and which latency it reports
 * meanwhile. Tests prepare a DspEngine, select a mode at once or through a crossfade, set stage
 * flags straight on the cores and route buffers in place. Preparation has to come first, because
 * it sets the lookaheads and the fade length that the expected numbers rest on. Router fields are
 * read beside the routed samples, so state and sound are checked together. During a fade the
 * latency follows the mode being entered, not the one being left.
 */
#include "dsp/engine/DspEngine.h"
#include "support/ChunkInvariance.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using Mode = ModeRouter::Mode;

// GoogleTest builds a new fixture for each TEST_F, so flags and fade state set in one test never
// reach the next.
struct EngineFixture : ::testing::Test
{
    DspEngine engine;
    // Bound to a member of engine, so it has to stay declared after it.
    ModeRouter& router = engine.router;

    void prepare (double rate, int factor) { engine.prepare (rate, 512, 2, factor); }

    // Routes `numSamples` of a constant 1 in one chunk and returns channel 0.
    std::vector<float> routeOnes (int numSamples)
    {
        auto chunk = Signals::constant (2, numSamples, 1.0f);
        router.route (chunk);
        // The chunk was routed in place and now holds the output; the pointer pair copies channel
        // 0 before the chunk goes out of scope.
        return { chunk.getReadPointer (0), chunk.getReadPointer (0) + numSamples };
    }
};
} // namespace

TEST_F (EngineFixture, PreparationRestsInLive)
{
    prepare (48000.0, 1);

    EXPECT_TRUE (engine.prepared);
    EXPECT_EQ (router.currentMode, Mode::LIVE);
    EXPECT_EQ (router.targetMode, Mode::LIVE);
    EXPECT_FALSE (router.modeSwitch.fading);
    EXPECT_FALSE (router.modeSwitch.towardB);
    // 15 ms at 48 kHz: 0.015 x 48000 = 720 samples. The crossfade tests at this rate count on that
    // length.
    EXPECT_EQ (router.modeSwitch.fadeLength, 720);
    EXPECT_EQ (router.cleanCore.proGate.lookahead, 0);
    EXPECT_EQ (router.cleanCore.deesser.lookahead, 0);
    EXPECT_TRUE (router.cleanCore.liveChain);
    EXPECT_TRUE (router.liveCore.liveChain);
    EXPECT_EQ (router.liveCore.deesser.lookahead, 0);
    EXPECT_FALSE (router.postCore.liveChain);
    // The POST core has its lookahead from preparation on, even while LIVE is in force. The clean
    // chain differs: its lookahead changes with the mode.
    EXPECT_EQ (router.postCore.deesser.lookahead, router.postCore.deesser.preparedLookahead);
    EXPECT_EQ (router.postOversampler.factor, OversamplingManager::off);
}

TEST_F (EngineFixture, ImmediateSwitchToPostSetsTheCleanChainLookahead)
{
    prepare (48000.0, 1);
    // Set while LIVE is in force, where the gate adds no latency. The same flags bring 144 samples
    // once POST is selected.
    router.cleanCore.cleanEnabled = router.cleanCore.gateEnabled = true;
    EXPECT_EQ (router.getLatencySamples(), 0);

    router.setModeImmediate (Mode::POST);

    // 144 samples are 3 ms at 48 kHz.
    EXPECT_EQ (router.cleanCore.proGate.lookahead, 144);
    EXPECT_FALSE (router.cleanCore.liveChain);
    EXPECT_EQ (router.currentMode, Mode::POST);
    EXPECT_EQ (router.targetMode, Mode::POST);
    EXPECT_FALSE (router.modeSwitch.fading);
    // Side B of the switch stands for POST: towardB is false at rest in LIVE and true here.
    EXPECT_TRUE (router.modeSwitch.towardB);
    EXPECT_EQ (router.getLatencySamples(), 144);
}

TEST_F (EngineFixture, PostedImmediateSwitchIsAppliedByTheAudioThreadAndCountedAtOnce)
{
    prepare (48000.0, 1);
    router.cleanCore.cleanEnabled = router.cleanCore.gateEnabled = true;

    router.requestModeImmediate (Mode::POST);

    // The message thread sees the new latency at once but the chain is not touched yet.
    EXPECT_EQ (router.getLatencySamples(), 144);
    EXPECT_EQ (router.cleanCore.proGate.lookahead, 0);
    EXPECT_EQ (router.currentMode, Mode::LIVE);

    // Applies the posted switch before looking at its own argument. POST is then already selected,
    // so nothing is left to fade; in the other order this request would start a crossfade out of
    // LIVE.
    router.requestMode (Mode::POST);

    EXPECT_EQ (router.cleanCore.proGate.lookahead, 144);
    EXPECT_EQ (router.currentMode, Mode::POST);
    EXPECT_FALSE (router.modeSwitch.fading); // applied without a crossfade
    EXPECT_EQ (router.postedImmediateMode, ModeRouter::noModePosted);
}

TEST_F (EngineFixture, CrossfadeReversedAfter300SamplesReturnsIn300MoreWithoutAJump)
{
    prepare (48000.0, 1);

    router.requestMode (Mode::POST);
    EXPECT_TRUE (router.modeSwitch.fading);
    // currentMode keeps the old side until the last sample of the fade, while the mode in force is
    // the target from the first.
    EXPECT_EQ (router.currentMode, Mode::LIVE);
    EXPECT_EQ (router.getModeInForce(), Mode::POST);
    EXPECT_EQ (&router.coreOfModeInForce(), &router.postCore); // the Vocal Suite of the target runs
    EXPECT_EQ (router.cleanCore.proGate.lookahead, router.cleanCore.proGate.maxLookahead);

    std::vector<float> output;
    for (int n = 0; n < 3; ++n)
    {
        const auto piece = routeOnes (100);
        output.insert (output.end(), piece.begin(), piece.end());
    }

    router.requestMode (Mode::LIVE);
    // Reversing mirrors the position: 720 - 300 = 420. LIVE was fading out with gain cos(90 x 300
    // / 720) = cos 37.5 degrees and now fades in with sin(90 x 420 / 720) = sin 52.5 degrees. The
    // two are equal, so the level carries on without a step.
    EXPECT_EQ (router.modeSwitch.fadePosition, 420);
    EXPECT_EQ (router.getModeInForce(), Mode::LIVE);
    EXPECT_EQ (&router.coreOfModeInForce(), &router.liveCore);

    // 420 + 200 + 99 = 719, one sample short of the end, so the fade must still be running. The
    // single sample routed afterwards completes it.
    for (int length : { 200, 99 })
    {
        const auto piece = routeOnes (length);
        output.insert (output.end(), piece.begin(), piece.end());
    }
    EXPECT_TRUE (router.modeSwitch.fading);

    const auto last = routeOnes (1);
    output.push_back (last[0]);
    EXPECT_FALSE (router.modeSwitch.fading);
    EXPECT_EQ (router.currentMode, Mode::LIVE);

    // Both chains pass the constant through, so the output is cos + sin of the fade angle.
    const double slope = juce::MathConstants<double>::sqrt2 * juce::MathConstants<double>::halfPi / 720.0;
    // The loop also spans the join at sample 300, where the direction turned. cos + sin changes by
    // at most sqrt 2 per radian and the angle moves by (pi / 2) / 720 per sample, which limits a
    // step to about 0.0031.
    for (size_t i = 1; i < output.size(); ++i)
        ASSERT_LE (std::abs (output[i] - output[i - 1]), slope + 1.0e-6) << "at sample " << i;
    EXPECT_NEAR (output.back(), 1.0f, slope);
    // With the fade over, no cos and sin gains are mixed any more, so the constant has to come
    // back exactly.
    EXPECT_EQ (routeOnes (8)[7], 1.0f);
}

TEST_F (EngineFixture, RequestOfTheSideAlreadySelectedSwitchesWithoutAFade)
{
    prepare (48000.0, 1);

    router.requestMode (Mode::POST);
    router.requestMode (Mode::POST); // already heading there: nothing changes
    EXPECT_TRUE (router.modeSwitch.fading);
    // A repeated request taken for a reversal would have mirrored position 0 to 720.
    EXPECT_EQ (router.modeSwitch.fadePosition, 0);

    // Exactly the fade length at 48 kHz, so the fade ends with the last sample of this chunk.
    routeOnes (720);
    EXPECT_EQ (router.currentMode, Mode::POST);
    EXPECT_FALSE (router.modeSwitch.fading);
}

TEST_F (EngineFixture, RouterLatencyTable)
{
    // The expected latency is a function of the router because some values, such as the
    // oversampler's, exist only once the row's engine is prepared.
    struct Case
    {
        const char* name;
        double rate;
        int factor;
        int mode;
        std::function<void (ModeRouter&)> setUp;
        std::function<int (ModeRouter&)> expected;
    };

    auto cleanupInPost = [] (ModeRouter& r)
    {
        r.cleanCore.cleanEnabled = r.cleanCore.denoiseEnabled = r.cleanCore.debreathEnabled = r.cleanCore.deroomEnabled = true;
    };
    // Two unlike latencies set by hand, so the total tells which effect was counted: 3000 for
    // Harmony, 4096 for Character, 7096 if both were.
    auto suiteOn = [] (DspEngineCore& core)
    {
        core.suite.effectOn = true;
        core.suite.harmonyLatencySamples = 3000;
        core.suite.characterLatencySamples = 4096;
    };
    auto characterWith = [suiteOn] (float pitch, float shift, float drive)
    {
        // Captures by copy, since the returned function runs long after the parameters of this
        // call are gone.
        return [=] (ModeRouter& r)
        {
            suiteOn (r.postCore);
            auto& suite = r.postCore.suite;
            suite.effectCharacterOn = true;
            suite.effectCharacterMix = 1.0f;
            suite.effectCharacterPitch = pitch;
            suite.effectCharacterShift = shift;
            suite.effectCharacterDrive = drive;
        };
    };
    auto harmonyWith = [suiteOn] (int voice)
    {
        return [=] (ModeRouter& r)
        {
            suiteOn (r.postCore);
            auto& suite = r.postCore.suite;
            suite.effectHarmonyOn = true;
            suite.effectHarmonyMix = 0.5f;
            // Off (0) and Double (7) need no latency, so the middle voice decides: { 0, 7, 7 }
            // reports 0 and { 0, 5, 7 } reports 3000.
            suite.effectHarmonyVoices = { 0, voice, 7 };
        };
    };
    auto fixed = [] (int samples)
    { return [=] (ModeRouter&)
      { return samples; }; };

    // Latencies of enabled cleanup stages add up: 1102 + 6615 + 2048 = 9765, and de-click makes it
    // 9861. In the x2 de-esser row, 192 samples at 96 kHz become (192 + 1) / 2 = 96 at the host
    // rate, where the + 1 rounds odd counts up, and the oversampler's own latency comes on top.
    // For Character, one of drive, pitch, shift or body away from neutral is enough to count,
    // while the sub-octave alone is not.
    const Case cases[] = {
        { "POST x1, de-noise, de-breath and de-room at 44.1 kHz", 44100.0, 1, Mode::POST, cleanupInPost, fixed (1102 + 6615 + 2048) },
        { "... and de-click", 44100.0, 1, Mode::POST,
          [&] (ModeRouter& r)
          { cleanupInPost (r); r.cleanCore.declickEnabled = true; },
          fixed (1102 + 6615 + 2048 + 96) },
        { "cleanup flags without the clean section", 44100.0, 1, Mode::POST,
          [&] (ModeRouter& r)
          { cleanupInPost (r); r.cleanCore.cleanEnabled = false; },
          fixed (0) },
        { "POST x2, de-esser running at 96 kHz", 48000.0, 2, Mode::POST,
          [] (ModeRouter& r)
          { r.postCore.deesser.running = true; r.postCore.deesser.lookahead = 192; },
          [] (ModeRouter& r)
          { return (192 + 1) / 2 + r.postOversampler.latencySamples; } },
        { "POST x2, nothing running", 48000.0, 2, Mode::POST, [] (ModeRouter&) {},
          [] (ModeRouter& r)
          { return r.postOversampler.latencySamples; } },
        { "LIVE with the de-esser on", 48000.0, 1, Mode::LIVE, [] (ModeRouter& r)
          { r.liveCore.deesser.running = true; },
          fixed (0) },
        { "LIVE chain keeps the suite out", 48000.0, 1, Mode::LIVE,
          [] (ModeRouter& r)
          { r.liveCore.suite.effectOn = r.liveCore.suite.effectCharacterOn = true; r.liveCore.suite.effectCharacterPitch = 5.0f; },
          fixed (0) },
        { "Harmony voices Off and Double", 48000.0, 1, Mode::POST, harmonyWith (7), fixed (0) },
        { "Harmony voice at 5th up", 48000.0, 1, Mode::POST, harmonyWith (5), fixed (3000) },
        { "Character neutral", 48000.0, 1, Mode::POST, characterWith (0.0f, 0.0f, 0.0f), fixed (0) },
        { "Character drive 0.02", 48000.0, 1, Mode::POST, characterWith (0.0f, 0.0f, 0.02f), fixed (4096) },
        { "Character pitch 0.2", 48000.0, 1, Mode::POST, characterWith (0.2f, 0.0f, 0.0f), fixed (4096) },
        { "Character shift 0.1", 48000.0, 1, Mode::POST, characterWith (0.0f, 0.1f, 0.0f), fixed (4096) },
        { "Character an octave down: the pitch worker's latency", 48000.0, 1, Mode::POST,
          [] (ModeRouter& r)
          {
              auto& suite = r.postCore.suite;
              // suiteOn is left out here, so characterLatencySamples is not overwritten with 4096;
              // the expected value comes from the shifter of the same router.
              suite.effectOn = suite.effectCharacterOn = true;
              suite.effectCharacterMix = 1.0f;
              suite.effectCharacterPitch = -12.0f;
          },
          [] (ModeRouter& r)
          { return r.postCore.vocoderShifter.latencySamples; } },
        { "Character sub-octave alone", 48000.0, 1, Mode::POST,
          [&] (ModeRouter& r)
          { characterWith (0.0f, 0.0f, 0.0f) (r); r.postCore.suite.effectCharacterSub = 0.5f; },
          fixed (0) },
        { "Character body alone", 48000.0, 1, Mode::POST,
          [&] (ModeRouter& r)
          { characterWith (0.0f, 0.0f, 0.0f) (r); r.postCore.suite.effectCharacterMonster = -0.5f; },
          fixed (4096) },
        { "Character with the suite off and silent", 48000.0, 1, Mode::POST,
          [&] (ModeRouter& r)
          { characterWith (0.2f, 0.0f, 0.0f) (r); r.postCore.suite.effectOn = false; },
          fixed (0) },
    };

    for (const auto& c : cases)
    {
        // A new engine for each row, because the setups only switch things on or off and never
        // restore them.
        DspEngine caseEngine;
        caseEngine.prepare (c.rate, 512, 2, c.factor);
        caseEngine.router.setModeImmediate (c.mode);
        // Runs after the mode switch, so values written by hand, such as the lookahead of 192, are
        // the last change before the latency is read. No audio is routed in between.
        c.setUp (caseEngine.router);
        EXPECT_EQ (caseEngine.router.getLatencySamples(), c.expected (caseEngine.router)) << c.name;
    }
}

TEST_F (EngineFixture, LatencyDuringACrossfadeIsThatOfTheTarget)
{
    prepare (44100.0, 1);
    router.setModeImmediate (Mode::POST);
    router.cleanCore.cleanEnabled = router.cleanCore.gateEnabled = true;
    // 3 ms at 44.1 kHz are 132.3 samples, counted as 132.
    EXPECT_EQ (router.getLatencySamples(), 132);

    router.requestMode (Mode::LIVE);
    routeOnes (220); // 5 ms into the fade
    EXPECT_TRUE (router.modeSwitch.fading);
    EXPECT_EQ (router.getLatencySamples(), 0);

    router.requestMode (Mode::POST);
    // The fade lasts 15 ms, 661.5 samples rounded to 662. After 220 of them the reversal lands on
    // 442.
    EXPECT_EQ (router.modeSwitch.fadePosition, 662 - 220);
    EXPECT_EQ (router.getLatencySamples(), 132);
}

TEST_F (EngineFixture, OversampledPostChainReturnsTheSignalDelayedByTheReportedLatency)
{
    prepare (48000.0, 2);
    router.setModeImmediate (Mode::POST);
    ASSERT_TRUE (router.postOversampler.isActive());

    const double step = juce::MathConstants<double>::twoPi * 500.0 / 48000.0;
    // The fractional latency rather than the whole latencySamples: the phase moves by 0.065
    // radians per sample, so an error of a tenth of a sample could already reach 0.0065, above the
    // tolerance of 0.002.
    const double latency = router.postOversampler.latency;
    juce::AudioBuffer<float> chunk (2, 512);

    for (int blockIndex = 0; blockIndex < 8; ++blockIndex)
    {
        // Refilled for each block because route overwrote the chunk. The index runs on across
        // blocks, so block 1 starts at sample 512 and the sine has no break.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                chunk.setSample (ch, i, (float) std::sin (step * (blockIndex * 512 + i)));

        router.route (chunk);

        // The first 1024 samples are left to the filters, which start from empty states and need
        // time to settle.
        if (blockIndex < 2)
            continue;
        for (int i = 0; i < 512; i += 17)
            ASSERT_NEAR (chunk.getSample (1, i), std::sin (step * (blockIndex * 512 + i - latency)), 2.0e-3);
    }
}

TEST_F (EngineFixture, OversampledPostChainDelaysAVoiceByTheReportedLatency)
{
    prepare (48000.0, 2);
    router.setModeImmediate (Mode::POST);

    const auto voice = Signals::harmonicComplex (2, 8192, 150.0, 48000.0);
    // A copy to be routed in place; voice stays as the undelayed reference.
    auto output = voice;
    ChunkInvariance::runInChunks (output, 512, [this] (juce::AudioBuffer<float>& chunk)
                                  { router.route (chunk); });

    // Without this, an undelayed output and a report of 0 would agree and pass the comparison
    // below.
    ASSERT_GT (router.getLatencySamples(), 0);
    EXPECT_EQ (Measures::delayByCrossCorrelation (voice.getReadPointer (0), output.getReadPointer (0), 8192, 64),
               router.getLatencySamples());
}

TEST (ModeRouterDeEsser, OnlyThePostChainIsDelayedByTheLookaheadAndCountsItWhileItRuns)
{
    struct Case
    {
        double rate;
        int factor;
        int postLookahead; // at the POST chain's rate
        int latency;       // at the host rate, besides the oversampler's
    };
    // The lookahead is 2 ms at the chain's rate, so 88.2 becomes 88 at 44.1 kHz. With x2 the chain
    // runs at 96 kHz, where 2 ms are 192 samples, or 96 at the host rate.
    const Case cases[] = { { 44100.0, 1, 88, 88 }, { 48000.0, 1, 96, 96 }, { 96000.0, 1, 192, 192 }, { 48000.0, 2, 192, 96 } };

    for (const auto& c : cases)
    {
        DspEngine engine;
        engine.prepare (c.rate, 512, 2, c.factor);
        auto& router = engine.router;
        EXPECT_EQ (router.liveCore.deesser.lookahead, 0) << c.rate;
        EXPECT_EQ (router.postCore.deesser.lookahead, c.postLookahead) << c.rate;
        const int oversampler = c.factor == 2 ? router.postOversampler.latencySamples : 0;

        // Both modes share one engine. Each pass ends with its de-esser switched off and faded
        // out, so the next starts without a running stage.
        for (const int mode : { (int) Mode::LIVE, (int) Mode::POST })
        {
            router.setModeImmediate (mode);
            auto& core = mode == Mode::POST ? router.postCore : router.liveCore;
            core.deesserOn = true;
            auto silence = Signals::constant (2, 512, 0.0f);
            // deesserOn is only the request; the latency counts while the stage is running. 20
            // blocks are 10240 samples, still about 107 ms at 96 kHz.
            for (int n = 0; n < 20; ++n) // past the stage fade
                router.route (silence);
            const int expected = mode == Mode::POST ? c.latency + oversampler : 0;
            EXPECT_EQ (router.getLatencySamples(), expected) << c.rate << " mode " << mode;

            // An impulse comes out after the lookahead in POST and at once in LIVE (at the host rate without
            // oversampling; the oversampler's filters smear it otherwise).
            if (c.factor == 1)
            {
                auto impulse = Signals::impulse (2, 512);
                router.route (impulse);
                const int delay = mode == Mode::POST ? c.postLookahead : 0;
                // Exact zeros are required up to the lookahead. In LIVE the delay is 0, so the
                // loop is empty and the impulse must show at sample 0.
                for (int i = 0; i < delay; ++i)
                    ASSERT_EQ (impulse.getSample (0, i), 0.0f) << c.rate << " mode " << mode << " at " << i;
                EXPECT_GT (std::abs (impulse.getSample (0, delay)), 0.01f) << c.rate << " mode " << mode;
            }

            // Switched off, it stops counting once its fade has ended.
            core.deesserOn = false;
            for (int n = 0; n < 20; ++n)
                router.route (silence);
            EXPECT_FALSE (core.deesser.running);
            EXPECT_EQ (router.getLatencySamples(), mode == Mode::POST ? oversampler : 0) << c.rate << " mode " << mode;
        }
    }
}
