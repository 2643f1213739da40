#include "support/PreparedProcessor.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

TEST (ProcessorDynamics, PushesTheSectionIntoBothChainsAndShowsTheSelectedChainsReadings)
{
    for (const float mode : { 0.0f, 1.0f })
    {
        PreparedProcessor p (256);
        p.set (ParameterIds::mode, mode);
        p.set (ParameterIds::dynamicsOn, 1.0f);
        p.set (ParameterIds::dynAutoGain, 0.0f);
        p.set (ParameterIds::dynStyle, 2.0f);
        p.set (ParameterIds::dynPeakFirst, 0.0f);
        p.set (ParameterIds::peak, 1.0f);
        p.set (ParameterIds::level, 0.6f);
        p.set (ParameterIds::peakRatio, 14.0f);
        p.set (ParameterIds::levelRatio, 4.5f);
        p.set (ParameterIds::dynMix, 0.5f);
        p.prepare();

        juce::Random random (2);
        juce::AudioBuffer<float> buffer (2, 256);
        for (int n = 0; n < 200; ++n)
        {
            Signals::fillNoise (buffer, random, 0.5f);
            p.process (buffer);
        }

        auto& router = p->engine.router;
        for (auto* core : { &router.liveCore, &router.postCore })
        {
            EXPECT_TRUE (core->dynamicsOn);
            EXPECT_FALSE (core->dynAutoGainOn);
            EXPECT_EQ (core->dynStyle, 2);
            EXPECT_NEAR (core->dynLevelAmount, 0.6f, 1.0e-4f);
            EXPECT_NEAR (core->dynMix, 0.5f, 1.0e-4f);
            EXPECT_EQ (core->dynamics.peakRatio, 12.0f);
            EXPECT_NEAR (core->dynamics.levelRatio, 4.5f, 1.0e-4f);
            EXPECT_FALSE (core->dynamics.peakFirst);
        }

        const auto& selected = mode > 0.5f ? router.postCore : router.liveCore;
        EXPECT_EQ (selected.dynamics.sampleRate, mode > 0.5f ? 96000.0 : 48000.0); // POST is oversampled by default
        EXPECT_LT (selected.dynReadings[0], -1.0f) << "mode " << mode;
        EXPECT_LT (selected.dynReadings[1], -1.0f);
        EXPECT_EQ (p->meterBus.dynPeakReductionDb.load(), selected.dynReadings[0]);
        EXPECT_EQ (p->meterBus.dynLevelReductionDb.load(), selected.dynReadings[1]);
        EXPECT_EQ (p->meterBus.dynInputDb.load(), selected.dynReadings[2]);
        EXPECT_EQ (p->meterBus.dynTotalReductionDb.load(), selected.dynReadings[3]);
    }
}
