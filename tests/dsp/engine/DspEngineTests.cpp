#include "dsp/common/StageSwitch.h"
#include "dsp/engine/DspEngine.h"

#include <gtest/gtest.h>

TEST (DspEngine, OversampledPostChainUsesTheDoubledRateForItsStagesAndTheHostRateForItsSuite)
{
    DspEngine engine;
    engine.prepare (48000.0, 512, 2, 2);

    const auto& post = engine.router.postCore;
    EXPECT_EQ (post.stageFadeCoeff, StageSwitch::fadeCoefficient (96000.0));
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
    engine.outputGain.gain.setGainLinear (0.5f);

    engine.prepare (44100.0, 32, 1, 1);

    EXPECT_TRUE (engine.prepared);
    EXPECT_EQ (engine.tuningProcessor.sampleRate, 44100.0);
    EXPECT_EQ (engine.tuningProcessor.inputRing.size(), 2029u);
    EXPECT_EQ (engine.tuningProcessor.maxBlockSize, 32);
    EXPECT_EQ (engine.stretcher.blockSamples(), 2646);
    EXPECT_EQ (engine.stretcher.intervalSamples(), 662);
    EXPECT_EQ (engine.stretcher.pitchFactor(), 1.0f);
    EXPECT_EQ (engine.stretcher.tonalityLimit(), 1.0f) << "no limit";
    EXPECT_EQ (engine.stretchInput.size(), 64u);
    EXPECT_EQ (engine.stretchLatency, engine.stretcher.inputLatency() + engine.stretcher.outputLatency());
    EXPECT_EQ (engine.stretchLatency, 2646);
    EXPECT_EQ (engine.stretchSideRing.size(), (size_t) (64 + engine.stretchLatency + 16));
    EXPECT_EQ (engine.tuningLevelMatch.sampleRate, 44100.0);
    EXPECT_EQ (engine.outputGain.gain.getGainLinear(), 1.0f);
    EXPECT_FALSE (engine.outputGain.gain.isSmoothing());
    EXPECT_EQ (engine.router.modeSwitch.fadeLength, 662);
}
