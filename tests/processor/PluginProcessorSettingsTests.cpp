#include "parameters/ParameterIds.h"
#include "support/EverySectionOn.h"
#include "support/Measures.h"
#include "support/PreparedProcessor.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <vector>

namespace
{
juce::String band (const char* prefix, int number)
{
    return juce::String (prefix) + juce::String (number);
}

void processSilence (PreparedProcessor& p)
{
    juce::AudioBuffer<float> buffer (2, p.blockSize);
    buffer.clear();
    p.process (buffer);
}

/** LIVE with only the EQ on, without its level match, so that the host hears the EQ alone. */
void eqAlone (PreparedProcessor& p)
{
    p.chainSectionsOff();
    p.set (ParameterIds::eqOn, 1.0f);
    p.set (ParameterIds::eqAutoGain, 0.0f);
}

/** The output's level change in dB at hz on a steady sine, after a second of settling. */
double levelChangeDb (PreparedProcessor& p, double hz)
{
    const int length = 2 * (int) p.sampleRate;
    const auto input = Signals::sine (2, length, hz, p.sampleRate, 0.1f);
    auto output = input;
    for (int start = 0; start < length; start += p.blockSize)
    {
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, p.blockSize);
        p.process (block);
    }
    const int start = length / 2;
    return Measures::decibels (Measures::amplitudeAt (output, 0, start, length - start, hz, p.sampleRate)
                               / Measures::amplitudeAt (input, 0, start, length - start, hz, p.sampleRate));
}
} // namespace

TEST (PluginProcessorSettings, PushesTheEqSectionIntoBothChains)
{
    PreparedProcessor p (480);
    p.set (ParameterIds::eqMode, 1.0f);
    p.set (ParameterIds::voiceRange, 3.0f);
    p.set (ParameterIds::cleanupMudOffset, -2.0f);
    p.set (ParameterIds::cleanupBoxOffset, 1.5f);
    p.set (ParameterIds::mud, 0.4f);
    p.set (ParameterIds::cleanupQ, 2.0f);
    p.set (ParameterIds::body, 0.5f);
    p.set (ParameterIds::clarityHz, 2000.0f);
    p.set (ParameterIds::airQ, 1.5f);
    p.set (ParameterIds::bodyType, 3.0f);
    p.set (ParameterIds::eqColourHoney, 0.6f);
    p.set (ParameterIds::eqColourCharacter, 1.0f);
    p.set (band (ParameterIds::peqOnPrefix, 3).toRawUTF8(), 1.0f);
    p.set (band (ParameterIds::peqFreqPrefix, 3).toRawUTF8(), 250.0f);
    p.set (band (ParameterIds::peqGainPrefix, 3).toRawUTF8(), -4.5f);
    p.set (band (ParameterIds::peqQPrefix, 3).toRawUTF8(), 3.0f);
    p.set (band (ParameterIds::peqTypePrefix, 3).toRawUTF8(), 4.0f);
    processSilence (p);

    for (auto* core : { &p->engine.router.liveCore, &p->engine.router.postCore })
    {
        const auto& eq = core->eqStage;
        EXPECT_TRUE (eq.cleanupMode);
        EXPECT_EQ (eq.rangePosition, 1.0f);
        EXPECT_NEAR (eq.mudOffset, -2.0f, 1.0e-4f);
        EXPECT_NEAR (eq.boxOffset, 1.5f, 1.0e-4f);
        EXPECT_NEAR (eq.mudAmount.getTargetValue(), 0.4f, 1.0e-4f);
        EXPECT_NEAR (eq.cleanupQ.load(), 2.0f, 0.01f);
        EXPECT_NEAR (eq.toneGainDb[0].getTargetValue(), 6.0f, 1.0e-3f);
        EXPECT_NEAR (eq.toneHz[1], 2000.0f, 0.1f);
        EXPECT_NEAR (eq.toneQ[2], 1.5f, 0.01f);
        EXPECT_EQ (eq.toneType[0], EqStage::LowCut);
        EXPECT_NEAR (eq.colourAmount[1].getTargetValue(), 0.6f, 1.0e-4f);
        EXPECT_TRUE (eq.colourDirty);
        const auto& record = eq.peqBands[2];
        EXPECT_TRUE (record.on);
        EXPECT_NEAR (record.freqHz, 250.0f, 0.1f);
        EXPECT_NEAR (record.gainDb, -4.5f, 0.01f);
        EXPECT_NEAR (record.q, 3.0f, 0.01f);
        EXPECT_EQ (record.type, EqStage::HighCut);
        EXPECT_FALSE (eq.peqBands[3].on);
    }
}

TEST (PluginProcessorSettings, AVoiceRangeChangeDropsTheCustomCentresAndTinyMovesAreIgnored)
{
    PreparedProcessor p (480);
    eqAlone (p);
    p.set (ParameterIds::eqMode, 1.0f);
    processSilence (p);

    auto& stages = p->engine.router;
    for (auto* core : { &stages.liveCore, &stages.postCore })
        core->eqStage.setCustomCentres (300.0f, 1000.0f);
    p.set (ParameterIds::cleanupTune, 0.0004f); // within the 0.0005 that moves nothing
    processSilence (p);
    EXPECT_FLOAT_EQ (stages.liveCore.eqStage.mudHz, 300.0f);
    EXPECT_TRUE (stages.postCore.eqStage.customCentresOn.load());
    EXPECT_EQ (stages.liveCore.eqStage.cleanupTune, 0.0f);

    p.set (ParameterIds::cleanupTune, 0.25f);
    p.set (ParameterIds::voiceRange, 1.0f);
    processSilence (p);
    for (auto* core : { &stages.liveCore, &stages.postCore })
    {
        EXPECT_FALSE (core->eqStage.customCentresOn.load());
        EXPECT_NEAR (core->eqStage.cleanupTune, 0.25f, 1.0e-4f);
    }
    EXPECT_NEAR (stages.liveCore.eqStage.mudHz, (150.0f + 200.0f / 3.0f) * std::exp2 (0.25f), 0.05f);
}

TEST (PluginProcessorSettings, ToneAndColourActInEveryJob)
{
    for (float job : { 0.0f, 1.0f, 2.0f }) // Tone, Cleanup, Colour
    {
        PreparedProcessor body (480);
        eqAlone (body);
        body.set (ParameterIds::eqMode, job);
        body.set (ParameterIds::body, 0.5f);
        body.set (ParameterIds::bodyHz, 105.0f);
        EXPECT_NEAR (levelChangeDb (body, 105.0), 6.0, 0.05) << job;

        PreparedProcessor warmth (480);
        eqAlone (warmth);
        warmth.set (ParameterIds::eqMode, job);
        warmth.set (ParameterIds::eqColourWarmth, 0.5f);
        EXPECT_GT (levelChangeDb (warmth, 150.0), 1.0) << job;
    }
}

TEST (PluginProcessorSettings, TheCleanupDeltaListenNeedsTheEqOnInTheCleanupJob)
{
    struct Case
    {
        float eqOn, eqMode;
        bool listening;
    };
    const Case cases[] = { { 1.0f, 1.0f, true }, { 0.0f, 1.0f, false }, { 1.0f, 0.0f, false }, { 1.0f, 2.0f, false } };

    for (const auto& c : cases)
    {
        PreparedProcessor p (480);
        eqAlone (p);
        p.set (ParameterIds::eqOn, c.eqOn);
        p.set (ParameterIds::eqMode, c.eqMode);
        p.set (ParameterIds::mud, 1.0f);
        p.set (ParameterIds::eqCleanupDelta, 1.0f);
        p.prepare();

        // With the listen on the host hears what the cleanup removes, 12 dB down; otherwise the chain itself.
        const double changeDb = levelChangeDb (p, 150.0);
        if (c.listening)
            EXPECT_LT (changeDb, -12.0) << c.eqOn << " " << c.eqMode;
        else
            EXPECT_GT (changeDb, -1.0) << c.eqOn << " " << c.eqMode;
    }
}

TEST (PluginProcessorSettings, TheBreathClassificationFollowsItsSwitchOnceTheSelfTestPassed)
{
    PreparedProcessor p (256);
    ASSERT_TRUE (p->breathAnalyzer.selfTestOk) << "the constructor takes the compiled-in classifier's self-test";

    for (const auto on : { true, false, true })
    {
        p.set (ParameterIds::cleanDebreathML, on ? 1.0f : 0.0f);
        processSilence (p);
        EXPECT_EQ (p->breathAnalyzer.mlEnabled.load(), on);
    }

    p->breathAnalyzer.selfTestOk = false;
    processSilence (p);
    EXPECT_FALSE (p->breathAnalyzer.mlEnabled.load()) << "a failed self-test keeps the classification pass off";
}

namespace
{
// The parameters a random sequence may move: all but those whose change the housekeeping timer follows on its own
// thread (the oversampling's preparation, the delta listens' switch-offs, the auto-level pass), which would part two
// processors by the timer's timing rather than by what their block callbacks push.
bool movesInTheSequence (const juce::String& identifier)
{
    for (const auto* timerFollowed : { ParameterIds::oversampling, ParameterIds::cleanAuditionDelta, ParameterIds::eqCleanupDelta,
                                       ParameterIds::deesserDelta, ParameterIds::outputAutoLevel })
        if (identifier == timerFollowed)
            return false;
    return true;
}

/** One processor offline with every section on, prepared for blocks of up to 64. */
std::unique_ptr<PreparedProcessor> everySectionOnOffline()
{
    auto p = std::make_unique<PreparedProcessor> (64);
    (*p)->setNonRealtime (true);
    EverySectionOn::apply ((*p)->parameters);
    p->prepare();
    return p;
}
} // namespace

// The block callback pushes a section only after one of its parameters changed (every section after a preparation, a
// restored state or a program change). A processor that does so must sound, sample for sample, like one made to push
// every section at every block, through random changes of every kind of parameter, several at once or none for a
// while, state restores, a new preparation and host blocks longer than the prepared one.
TEST (PluginProcessorSettings, PushingOnlyChangedSectionsSoundsLikeAFullPushAtEveryBlock)
{
    auto changedOnly = everySectionOnOffline();
    auto everyBlock = everySectionOnOffline();

    std::vector<juce::RangedAudioParameter*> moving[2];
    for (auto* parameter : changedOnly->processor->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && movesInTheSequence (ranged->paramID))
            moving[0].push_back (ranged);
    for (const auto* parameter : moving[0])
        moving[1].push_back (everyBlock->processor->parameters.getParameter (parameter->paramID));

    juce::MemoryBlock savedState;
    changedOnly->processor->getStateInformation (savedState);

    juce::Random random (20261217);
    const int blockSizes[] = { 64, 1, 17, 64, 150 }; // 150: a host block the callback cuts into three chunks
    constexpr int steps = 400;
    const auto input = Signals::speechLikeBursts (2, steps * 150, 48000.0, 7);
    int position = 0;

    for (int step = 0; step < steps; ++step)
    {
        juce::String changes;
        const int numChanges = random.nextInt (10) < 6 ? 0 : 1 + random.nextInt (4);
        for (int change = 0; change < numChanges; ++change)
        {
            const int index = random.nextInt ((int) moving[0].size());
            const float value = random.nextFloat();
            for (auto& list : moving)
                list[(size_t) index]->setValueNotifyingHost (value);
            changes << moving[0][(size_t) index]->paramID << "=" << value << " ";
        }

        if (step % 97 == 50)
        {
            for (auto* p : { changedOnly.get(), everyBlock.get() })
                p->processor->setStateInformation (savedState.getData(), (int) savedState.getSize());
            changes << "state restored ";
        }
        if (step == 300)
        {
            changedOnly->prepare();
            everyBlock->prepare();
            changes << "prepared again ";
        }

        const int length = blockSizes[step % std::size (blockSizes)];
        juce::AudioBuffer<float> heard[2];
        for (auto& buffer : heard)
        {
            buffer.setSize (2, length);
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, input, ch, position, length);
        }
        position += length;

        everyBlock->processor->requestFullSettingsPush();
        changedOnly->process (heard[0]);
        everyBlock->process (heard[1]);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                ASSERT_EQ (heard[0].getSample (ch, i), heard[1].getSample (ch, i))
                    << "step " << step << ", channel " << ch << ", sample " << i << " after " << changes;
    }
}
