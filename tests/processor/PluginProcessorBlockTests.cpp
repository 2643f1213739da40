#include <gtest/gtest.h>

#include "parameters/ParameterIds.h"
#include "support/FakePlayHead.h"
#include "support/PreparedProcessor.h"
#include "support/Signals.h"

#include <cmath>
#include <limits>

namespace
{
int drainCount (SpscSampleFifo<32768>& fifo)
{
    std::vector<float> scratch (32768);
    return fifo.pop (scratch.data(), (int) scratch.size());
}
} // namespace

TEST (ProcessBlock, CutsTheHostBlockIntoPreparedChunks)
{
    struct Case
    {
        int preparedBlock;
        int firstChunk;
        int lastChunkStart;
    };
    // A block size of 0 falls back to 512-sample chunks rather than one-sample ones.
    for (const auto& c : { Case { 256, 256, 768 }, Case { 0, 512, 512 } })
    {
        PreparedProcessor p (c.preparedBlock);
        p.chainSectionsOff();
        p.set (ParameterIds::inputGainDb, 6.0206f); // twice the amplitude, ramped over the first chunk
        p->editorContext();                         // an editor reads the rings

        juce::AudioBuffer<float> buffer (2, 1000);
        Signals::fill (buffer, 0.25f);
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample (ch, c.lastChunkStart - 1, 0.4f); // a peak just before the last chunk
        buffer.setSample (0, 999, 0.1f);
        p.process (buffer);

        EXPECT_NEAR (buffer.getSample (0, c.firstChunk / 2), 0.375f, 1e-5f) << "the ramp spans the first chunk";
        EXPECT_NEAR (buffer.getSample (0, c.firstChunk), 0.5f, 1e-6f);
        // The meters finish their stretches whatever the chunks: the last one finished, frames 512 to 767, holds the
        // peak when it lies there, never the final sample, whose stretch is not finished.
        const bool peakInLastStretch = c.lastChunkStart - 1 >= 2 * GlobalMeters::stretchLength;
        EXPECT_NEAR (p->meters.inputPeakLeft.load(), peakInLastStretch ? 0.8f : 0.5f, 1e-6f);
        EXPECT_NEAR (p->meters.inputPeakHold.load(), 0.8f, 2e-3f);

        EXPECT_EQ (drainCount (p->inputFifoA), 1000);
        EXPECT_EQ (drainCount (p->inputFifoB), 1000);
        EXPECT_EQ (drainCount (p->outputFifo), 1000);
    }
}

TEST (ProcessBlock, AnInputGainSetBeforePreparationHoldsFromTheFirstSample)
{
    // As a host (or corvane-render's --set) does it: the settings first, then the preparation and the first block.
    PreparedProcessor p (128);
    p.chainSectionsOff();
    p.set (ParameterIds::inputGainDb, -12.0412f); // a quarter of the amplitude
    p.prepare();

    juce::AudioBuffer<float> buffer (2, 128);
    Signals::fill (buffer, 0.5f);
    p.process (buffer);

    for (int i : { 0, 1, 64, 127 })
        EXPECT_NEAR (buffer.getSample (0, i), 0.125f, 1e-6f) << "sample " << i << " glides from unity";
}

TEST (ProcessBlock, MismatchedLayoutsKeepBothInputChannels)
{
    struct Case
    {
        int inputs, outputs;
        float expected0, expected1;
    };
    // Mono in, stereo out: channel 1 carries channel 0. Stereo in, mono out: channel 0 carries the sum.
    for (const auto& c : { Case { 1, 2, 0.5f, 0.5f }, Case { 2, 1, 0.375f, -0.25f } })
    {
        PreparedProcessor p (256, 48000.0, c.inputs, c.outputs);
        p.chainSectionsOff();
        juce::AudioBuffer<float> buffer (2, 256);
        for (int i = 0; i < 256; ++i)
        {
            buffer.setSample (0, i, 0.5f);
            buffer.setSample (1, i, c.inputs == 1 ? 0.9f : 0.25f); // junk on a mono input's second slot
        }
        if (c.inputs == 2)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (1, i, -0.25f + 0.5f); // right input 0.25
        p.process (buffer);

        EXPECT_NEAR (buffer.getSample (0, 100), c.expected0, 1e-6f) << c.inputs << " in " << c.outputs << " out";
        if (c.outputs == 2)
            EXPECT_NEAR (buffer.getSample (1, 100), c.expected1, 1e-6f);
    }
}

TEST (ProcessBlock, InputDisabledPassesAtUnityButStillSumsToMono)
{
    PreparedProcessor p (128);
    p.chainSectionsOff();
    p.set (ParameterIds::inputEnabled, 0.0f);
    p.set (ParameterIds::inputGainDb, 12.0f);
    p.set (ParameterIds::inputPolarity, 1.0f);
    p.set (ParameterIds::inputHpfEnable, 1.0f);
    p.set (ParameterIds::inputMono, 1.0f);

    juce::AudioBuffer<float> buffer (2, 128);
    Signals::fill (buffer, 0.0f);
    for (int i = 0; i < 128; ++i)
        buffer.setSample (0, i, 0.5f);
    p.process (buffer);

    for (int i : { 0, 64, 127 })
    {
        EXPECT_NEAR (buffer.getSample (0, i), 0.25f, 1e-6f);
        EXPECT_NEAR (buffer.getSample (1, i), 0.25f, 1e-6f);
    }
}

TEST (ProcessBlock, SafetyPassZeroesNonFiniteSamplesAndHoldsPlusMinusFour)
{
    PreparedProcessor p (64);
    p.chainSectionsOff();

    // Four samples at a time and the few left over: a block of 64, and one of 7 whose last three are the rest.
    constexpr float inf = std::numeric_limits<float>::infinity();
    for (const int length : { 64, 7 })
    {
        SCOPED_TRACE (length);
        struct Sample
        {
            int channel, index;
            float in, out;
        };
        const Sample cases[] = { { 0, 3, std::numeric_limits<float>::quiet_NaN(), 0.0f }, { 1, length - 1, inf, 0.0f }, { 0, length - 1, -inf, 0.0f }, { 0, 1, 10.0f, 4.0f }, { 1, length - 2, -10.0f, -4.0f }, { 1, 0, 4.0f, 4.0f }, { 0, length - 2, -0.0f, -0.0f } };

        juce::AudioBuffer<float> buffer (2, length);
        Signals::fill (buffer, 0.5f);
        for (const auto& c : cases)
            buffer.setSample (c.channel, c.index, c.in);
        p.process (buffer);

        for (const auto& c : cases)
        {
            EXPECT_EQ (buffer.getSample (c.channel, c.index), c.out) << c.channel << " " << c.index;
            EXPECT_EQ (std::signbit (buffer.getSample (c.channel, c.index)), std::signbit (c.out)) << c.channel << " " << c.index;
        }
        EXPECT_EQ (buffer.getSample (0, 2), 0.5f);
    }
}

TEST (ProcessBlock, NonFiniteInputLeavesNoFilterStatePoisoned)
{
    // The input high-pass and the gate run; one run gets a NaN and an Inf early on, the other does not.
    auto run = [] (bool poisoned, float& tailRms)
    {
        PreparedProcessor p (512);
        p.chainSectionsOff();
        p.set (ParameterIds::inputHpfEnable, 1.0f);
        p.set (ParameterIds::cleanOn, 1.0f);
        p.set (ParameterIds::cleanGateAmount, 0.5f);
        p.prepare();

        const int total = 24000, tail = 4096;
        auto buffer = Signals::sine (2, total, 1000.0, 48000.0, 0.5f);
        if (poisoned)
        {
            buffer.setSample (0, 1000, std::numeric_limits<float>::quiet_NaN());
            buffer.setSample (1, 1001, std::numeric_limits<float>::infinity());
        }
        p.process (buffer);

        tailRms = buffer.getRMSLevel (0, total - tail, tail);
        auto& m = p->meters;
        for (float reading : { m.inputRmsLeft.load(), m.inputRmsRight.load(), m.inputRmsSmoothed.load(), m.sourceRmsMid.load(),
                               m.inputPeakDecayed.load(), m.inputLufs.load(), m.sourceLufs.load() })
            EXPECT_TRUE (std::isfinite (reading)) << (poisoned ? "poisoned run" : "clean run");
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < total; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << ch << " " << i;
    };

    float expected = 0.0f, recovered = 0.0f;
    run (false, expected);
    run (true, recovered);
    ASSERT_GT (expected, 0.3f);
    EXPECT_NEAR (recovered, expected, 0.01f * expected);
}

TEST (ProcessBlock, BypassIsTheDryInputDelayedByTheReportedLatency)
{
    PreparedProcessor p (256);
    p.set (ParameterIds::globalBypass, 1.0f);
    p.prepare(); // bypassed from the start: no fade
    p->reportedHostLatency.store (100);
    p.set (ParameterIds::inputGainDb, -12.0f); // the processed side differs from the dry one

    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 0, 1.0f);
    p.process (buffer);

    EXPECT_EQ (buffer.getSample (0, 0), 0.0f);
    EXPECT_EQ (buffer.getSample (0, 100), 1.0f);
    EXPECT_EQ (buffer.getSample (1, 100), 1.0f);
    EXPECT_EQ (buffer.getMagnitude (0, 101, 155), 0.0f);
}

TEST (ProcessBlock, BypassChangeCrossfadesOverFifteenMilliseconds)
{
    PreparedProcessor p (720);
    p.chainSectionsOff();
    juce::AudioBuffer<float> buffer (2, 720);
    Signals::fill (buffer, 0.5f);
    p.process (buffer);

    p.set (ParameterIds::inputPolarity, 1.0f); // the processed side is now the inverted input
    p.set (ParameterIds::globalBypass, 1.0f);
    Signals::fill (buffer, 0.5f);
    p.process (buffer);

    EXPECT_NEAR (buffer.getSample (0, 0), -0.5f, 1e-6f);  // starts on the processed side
    EXPECT_NEAR (buffer.getSample (0, 360), 0.0f, 1e-6f); // equal-power midpoint
    Signals::fill (buffer, 0.5f);
    p.process (buffer);
    EXPECT_NEAR (buffer.getSample (0, 0), 0.5f, 1e-6f); // then the dry input alone
}

TEST (ProcessBlock, BypassEngagedAfterALongProcessedStretchFadesInTheDelayedInput)
{
    // While only the processed side is heard, the dry ring must still take every input sample: the fade's first
    // samples mix in the input from before the switch, 200 samples back.
    PreparedProcessor p (256);
    p.chainSectionsOff();
    p.set (ParameterIds::inputPolarity, 1.0f); // the processed side is the inverted input
    p->reportedHostLatency.store (200);
    const auto input = [] (int k)
    { return (float) (k % 997) / 997.0f - 0.5f; };

    juce::AudioBuffer<float> buffer (2, 256);
    int next = 0;
    const auto play = [&]
    {
        for (int i = 0; i < 256; ++i, ++next)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, input (next));
        p.process (buffer);
    };
    for (int b = 0; b < 10; ++b)
        play();
    ASSERT_EQ (buffer.getSample (0, 7), -input (next - 256 + 7));

    p.set (ParameterIds::globalBypass, 1.0f);
    const int start = next;
    play();
    const int fadeLength = 720; // 15 ms at 48 kHz
    for (int i = 0; i < 200; ++i)
    {
        const double theta = (double) i / fadeLength * juce::MathConstants<double>::halfPi;
        const float expected = input (start + i - 200) * (float) std::sin (theta) - input (start + i) * (float) std::cos (theta);
        ASSERT_NEAR (buffer.getSample (0, i), expected, 1.0e-6f) << i;
        ASSERT_NEAR (buffer.getSample (1, i), expected, 1.0e-6f) << i;
    }
}

TEST (ProcessBlock, UnderLv2TheHostsEnablePortBypassesBesideTheBypassParameter)
{
    // The LV2 wrapper is shown no bypass parameter, so it never writes globalBypass from the enable port in every
    // run (a notifying write that locks); while the host disables the plug-in it calls processBlockBypassed.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
    PreparedProcessor p (720);
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_EQ (p->getBypassParameter(), nullptr);

    p.chainSectionsOff();
    p.set (ParameterIds::inputPolarity, 1.0f); // the processed side is the inverted input
    juce::AudioBuffer<float> buffer (2, 720);
    auto play = [&] (bool hostBypass, int sample)
    {
        Signals::fill (buffer, 0.5f);
        if (hostBypass)
            p->processBlockBypassed (buffer, p.midi);
        else
            p.process (buffer);
        return buffer.getSample (0, sample);
    };

    EXPECT_NEAR (play (false, 0), -0.5f, 1e-6f);
    EXPECT_NEAR (play (true, 360), 0.0f, 1e-6f); // fades to the dry input over 15 ms
    EXPECT_NEAR (play (true, 0), 0.5f, 1e-6f);
    EXPECT_NEAR (play (false, 360), 0.0f, 1e-6f); // and back once enabled
    EXPECT_NEAR (play (false, 0), -0.5f, 1e-6f);
    EXPECT_EQ (p->parameters.getRawParameterValue (ParameterIds::globalBypass)->load(), 0.0f);

    p.set (ParameterIds::globalBypass, 1.0f); // the plug-in's own switch still bypasses
    play (false, 0);
    EXPECT_NEAR (play (false, 0), 0.5f, 1e-6f);
}

TEST (ProcessBlock, CapturesForIdleAnalyzersOnlyWhilePlayingWithCleanOn)
{
    PreparedProcessor p (256);
    FakePlayHead playHead;
    p->setPlayHead (&playHead);
    juce::AudioBuffer<float> buffer (2, 1000); // chunks of 256, 256, 256 and 232

    // The captures exist only once a tick of the timer has handed them over with the Clean section on.
    struct Step
    {
        bool playing;
        float cleanOn;
        bool tick;
        bool breathAnalysing;
        int64_t expectedGrowth;
        int64_t expectedRoomGrowth;
    };
    for (const auto& step : { Step { true, 1.0f, false, false, 0, 0 }, Step { true, 1.0f, true, false, 1000, 1000 },
                              Step { false, 1.0f, true, false, 0, 0 }, Step { true, 0.0f, true, false, 0, 0 },
                              Step { true, 1.0f, true, true, 0, 1000 } })
    {
        playHead.playing = step.playing;
        p.set (ParameterIds::cleanOn, step.cleanOn);
        if (step.tick)
            p->timerCallback();
        if (step.breathAnalysing)
            p->breathAnalyzer.beginAnalysis();

        const auto before = p->breathAnalyzer.captureLen;
        const auto roomBefore = p->roomAnalyzer.captureLen;
        Signals::fill (buffer, 0.1f);
        p.process (buffer);

        EXPECT_EQ (p->breathAnalyzer.captureLen - before, step.expectedGrowth);
        EXPECT_EQ (p->roomAnalyzer.captureLen - roomBefore, step.expectedRoomGrowth);
        EXPECT_EQ (p->engine.router.cleanCore.proDenoise.timelinePos, step.playing ? 48768 : -1);
    }

    // One record per chunk, each at its own place on the timeline.
    ASSERT_EQ (p->breathAnalyzer.chunks.size(), 4u);
    EXPECT_EQ (p->breathAnalyzer.chunks[1].transportPos, 48256);
    EXPECT_EQ (p->breathAnalyzer.chunks.back().transportPos, 48768);
    EXPECT_EQ (p->breathAnalyzer.chunks.back().numSamples, 232);
    EXPECT_FLOAT_EQ (p->hostBpm.load(), 96.0f);
    p->setPlayHead (nullptr);
}

TEST (ProcessBlock, PushesTheSettingsIntoBothChainsBeforeTheChunkRuns)
{
    PreparedProcessor p (128);
    p.set (ParameterIds::micPreDrive, 0.7f);
    p.set (ParameterIds::tapeMode, 1.0f);
    p.set (ParameterIds::tapePush, 12.0f);
    p.set (ParameterIds::deesserPlacement, 0.0f);
    p.set (ParameterIds::deesserAmount, 0.8f);
    p.set (ParameterIds::deesserFreqHz, 3000.0f);
    p.set (ParameterIds::deesserWidth, 0.2f);
    p.set (ParameterIds::deesserSens, 0.9f);
    p.set (ParameterIds::deesserReleaseMs, 200.0f);
    p.set (ParameterIds::effectHarmonyVoice2, 5.0f);
    p.set (ParameterIds::limiterReleaseMs, 250.0f);
    p.set (ParameterIds::limiterCeilingDb, -3.0f);
    p.set (ParameterIds::outputLoudness, 6.0f);

    juce::AudioBuffer<float> buffer (2, 128);
    buffer.clear();
    p.process (buffer);

    for (auto* core : { &p->engine.router.liveCore, &p->engine.router.postCore })
    {
        EXPECT_FLOAT_EQ (core->micPre.drive, 0.7f);
        EXPECT_EQ (core->tape.speed, 1);
        EXPECT_FLOAT_EQ (core->tape.pushDb, 12.0f);
        EXPECT_EQ (core->deesserPlacement, 0);
        EXPECT_NEAR (core->deesser.amount.getTargetValue(), 0.8f, 1.0e-4f);
        EXPECT_NEAR (core->deesser.frequency.getTargetValue(), 3000.0f, 0.5f);
        EXPECT_NEAR (core->deesser.width.getTargetValue(), 0.2f, 1.0e-4f);
        EXPECT_NEAR (core->deesser.sensitivity.getTargetValue(), 0.9f, 1.0e-4f);
        EXPECT_NEAR (core->deesser.release.getTargetValue(), 200.0f, 0.01f);
        EXPECT_EQ (core->suite.effectHarmonyVoices[1], 5);
    }
    EXPECT_FLOAT_EQ (p->engine.limiter.releaseMs, 250.0f);
    EXPECT_FLOAT_EQ (p->engine.limiter.ceilingDb.getTargetValue(), -3.0f);
    EXPECT_NEAR (p->engine.pushGain, 2.0f, 0.01f);
    EXPECT_FALSE (p->engine.limiter.live); // POST by default
}

TEST (ProcessBlock, CopiesTheSelectedChainsDeEsserReadingsToTheBusAndItsDisplay)
{
    for (const float mode : { 0.0f, 1.0f })
    {
        PreparedProcessor p (512);
        p.set (ParameterIds::mode, mode);
        p.set (ParameterIds::deesserOn, 1.0f);
        p.set (ParameterIds::deesserAmount, 1.0f);
        p.set (ParameterIds::deesserSens, 1.0f);
        p.prepare();

        juce::Random random (9);
        juce::AudioBuffer<float> buffer (2, 512);
        for (int n = 0; n < 40; ++n)
        {
            Signals::fillNoise (buffer, random, 0.2f); // broadband noise is sibilant to the detector
            p.process (buffer);
        }

        const auto& selected = mode > 0.5f ? p->engine.router.postCore : p->engine.router.liveCore;
        const float reading = selected.deesser.reductionReading;
        EXPECT_LT (reading, -1.0f) << "mode " << mode;
        EXPECT_EQ (p->meterBus.deesserReductionDb.load(), reading) << "mode " << mode;
        EXPECT_EQ (selected.deesserDisplay.reductionDb.load(), reading);
        EXPECT_EQ (selected.deesserDisplay.activity.load(), selected.deesser.activityReading);
        EXPECT_EQ (selected.deesserDisplay.frequencyHz.load(), 6500.0f);
    }
}
