/*
 * Prepares a whole DspEngine and checks which sample rate, buffer size and latency each part
 * receives, for the LIVE chain, the oversampled POST chain and the tuning path in front of the
 * output gain. Most checks read the state right after prepare, without any audio. The last test
 * also runs a tone through the LIVE effects to show that stages left out of that chain neither
 * change nor delay the voice.
 */
#include "dsp/common/StageSwitch.h"
#include "dsp/engine/DspEngine.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST (DspEngine, OversampledPostChainUsesTheDoubledRateForItsStagesAndTheHostRateForItsSuite)
{
    DspEngine engine;
    engine.prepare (48000.0, 512, 2, 2);

    const auto& post = engine.router.postCore;
    EXPECT_EQ (post.stageFadeCoeff, StageSwitch::fadeCoefficient (96000.0));
    // The LIVE chain is not oversampled, so its coefficient belongs to 48 kHz; equal values would
    // mean that the doubled rate never reached the POST chain.
    EXPECT_NE (post.stageFadeCoeff, engine.router.liveCore.stageFadeCoeff);
    EXPECT_EQ (post.micPreSampleRate, 96000.0);
    EXPECT_EQ (post.micPreLevelMatch.sampleRate, 96000.0);
    EXPECT_EQ (post.eqLevelMatch.sampleRate, 96000.0);
    EXPECT_EQ (post.tapeLevelMatch.sampleRate, 96000.0);
    EXPECT_EQ (post.dynSampleRate, 96000.0);
    EXPECT_EQ (post.dynamics.sampleRate, 96000.0);
    EXPECT_EQ (post.eqStage.sampleRate, 96000.0);
    EXPECT_EQ (post.tapeSampleRate, 96000.0);
    EXPECT_EQ (post.deesser.sampleRate, 96000.0);
    // The doubled rate also doubles the block, 512 x 2 = 1024 samples, and the dry buffer holds
    // four of those, 4096 samples.
    EXPECT_EQ (post.crossfadeDryBuffer.getNumSamples(), 4 * 1024);

    EXPECT_EQ (post.suite.sampleRate, 48000.0);
    EXPECT_EQ (post.harmonyLevelMatch.sampleRate, 48000.0);
    EXPECT_EQ (post.characterLevelMatch.sampleRate, 48000.0);
    EXPECT_EQ (post.vocoderShifter.sampleRate, 48000);
    EXPECT_EQ (post.suite.delay.getNumLines(), 2);

    EXPECT_EQ (engine.router.liveCore.deesser.sampleRate, 48000.0);
    EXPECT_EQ (engine.router.postOversampler.factor, OversamplingManager::twoTimes);
}

TEST (DspEngine, PreparationSizesTheTuningRoadAndTheOutputGain)
{
    DspEngine engine;
    EXPECT_FALSE (engine.prepared);
    // Moved away from unity first, so that the checks below can tell that prepare puts the gain
    // back to 1 without a ramp.
    engine.outputGain.gain.setGainLinear (0.5f);

    engine.prepare (44100.0, 32, 1, 1);

    EXPECT_TRUE (engine.prepared);
    EXPECT_EQ (engine.tuningProcessor.sampleRate, 44100.0);
    EXPECT_EQ (engine.tuningProcessor.inputRing.size(), 2029u); // the window alone: each step falls at the newest sample
    // The sizes follow the rate: 44100 x 0.06 = 2646 samples for the block and 44100 x 0.015 =
    // 661.5, rounded up to 662, for the interval.
    EXPECT_EQ (engine.stretcher.blockSamples(), 2646);
    EXPECT_EQ (engine.stretcher.intervalSamples(), 662);
    EXPECT_EQ (engine.stretcher.pitchFactor(), 1.0f);
    EXPECT_EQ (engine.stretcher.tonalityLimit(), 1.0f) << "no limit";
    EXPECT_EQ (engine.stretchInput.size(), 64u);
    EXPECT_EQ (engine.stretchLatency, engine.stretcher.inputLatency() + engine.stretcher.outputLatency());
    EXPECT_EQ (engine.stretchLatency, 2646);
    // The ring has to reach back over the whole stretch latency: 64 + 2646 + 16 = 2726 samples.
    EXPECT_EQ (engine.stretchSideRing.size(), (size_t) (64 + engine.stretchLatency + 16));
    EXPECT_EQ (engine.tuningLevelMatch.sampleRate, 44100.0);
    EXPECT_EQ (engine.outputGain.gain.getGainLinear(), 1.0f);
    EXPECT_FALSE (engine.outputGain.gain.isSmoothing());
    EXPECT_EQ (engine.router.modeSwitch.fadeLength, 662);
}

TEST (DspEngine, TheLiveChainLeavesOutHarmonyCharacterAndThePitchWorkerAndPassesTheVoiceThemOnTime)
{
    DspEngine engine;
    engine.prepare (48000.0, 512, 2, 2);
    auto& router = engine.router;

    EXPECT_FALSE (router.liveCore.vocoderShifter.isWorkerRunning());
    EXPECT_FALSE (router.liveCore.vocoderShifter.voices[0].synthReady) << "no synthesizer made for the LIVE chain";
    EXPECT_TRUE (router.postCore.vocoderShifter.isWorkerRunning());
    EXPECT_FALSE (router.postCore.vocoderShifter.hasAnalysis()) << "made by the worker once Character feeds it";
    EXPECT_EQ (router.liveCore.suite.harmonyLatencySamples, 0);
    EXPECT_EQ (router.liveCore.suite.characterLatencySamples, 0);
    EXPECT_GT (router.postCore.suite.harmonyLatencySamples, 0);
    EXPECT_EQ (router.postCore.suite.characterLatencySamples, router.postCore.vocoderShifter.latencySamples);

    // Harmony (a third up and a Double) and Character (an octave down) switched on in LIVE: the suite runs their
    // level matches and fades, and the voice comes out as it went in.
    auto& suite = router.liveCore.suite;
    suite.effectOn = suite.effectHarmonyOn = suite.effectCharacterOn = true;
    suite.effectHarmonyVoices = { 3, 7, 0 };
    suite.effectHarmonyLevels = { 1.0f, 1.0f, 0.0f };
    suite.effectHarmonyMix = suite.effectCharacterMix = 1.0f;
    suite.effectCharacterPitch = -12.0f;

    float largestDifference = 0.0f;
    for (int n = 0; n < 200; ++n)
    {
        auto tone = Signals::sine (2, 512, 220.0, 48000.0, 0.4f, (int64_t) n * 512);
        auto processed = tone;
        router.applyEffects (processed);
        // The first 20 blocks, 10240 samples or about 213 ms, are left out while the fades and
        // level matches settle. Samples are compared at the same index, so a delay would show too:
        // one sample of shift alone gives up to 0.4 x 2 pi x 220 / 48000 = 0.0115, well above the
        // bound of 0.002.
        if (n >= 20)
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    largestDifference = std::max (largestDifference, std::abs (processed.getSample (ch, i) - tone.getSample (ch, i)));
    }
    EXPECT_LT (largestDifference, 2.0e-3f);
}
