/*
 * Checks what happens around parameter changes and cancelled detections: what the parameter
 * listener does at once, what waits for the timer, and what the host gets to see. The tests call
 * timerCallback themselves, so the state before and after a tick can be compared. HostRecorder
 * counts the changes reported to the host, which shows where the processor must stay silent. Many
 * tests use a bare, unprepared processor; the one that needs audio to run through both chains' EQ
 * stages uses PreparedProcessor.
 */
#include <gtest/gtest.h>

#include "parameters/ParameterIds.h"
#include "processor/PluginProcessor.h"
#include "support/PreparedProcessor.h"
#include "support/Signals.h"

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

namespace
{
// The order matters: a delta's number in activeDelta is its index here plus one, so clean audition
// is 1, EQ 2 and de-esser 3, with 0 for none.
const char* const deltaIds[] = { ParameterIds::cleanAuditionDelta, ParameterIds::eqCleanupDelta, ParameterIds::deesserDelta };

/** Records the parameter changes that reach the host, by identifier. */
struct HostRecorder : juce::AudioProcessorListener
{
    // Holds a reference and registers itself, so it must be declared after the processor: it is
    // then destroyed first and can still remove itself.
    explicit HostRecorder (CorvaneAudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        // A parameter without an identifier is still recorded, as "?", so that the number of
        // changes stays right.
        const auto* parameter = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]);
        changes.add (parameter != nullptr ? parameter->paramID : juce::String ("?"));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    CorvaneAudioProcessor& processor;
    juce::StringArray changes;
};

void setSwitch (CorvaneAudioProcessor& p, const char* id, bool on)
{
    // Takes the same route as a change from the editor. The listeners are called before this
    // returns, so the effect can be checked on the next line.
    p.parameters.getParameter (id)->setValueNotifyingHost (on ? 1.0f : 0.0f);
}

bool isOn (CorvaneAudioProcessor& p, const char* id) { return p.parameters.getParameter (id)->getValue() >= 0.5f; }

// Joins the identifiers in the order of deltaIds. An empty string means that none is on, and a
// match with one identifier also proves the others off.
juce::String switchesOn (CorvaneAudioProcessor& p)
{
    juce::StringArray on;
    for (const auto* id : deltaIds)
        if (isOn (p, id))
            on.add (id);
    return on.joinIntoString (",");
}
} // namespace

TEST (DeltaExclusivity, TheLastDeltaSwitchedOnWinsAndTheTimerSwitchesTheOthersOff)
{
    struct Step
    {
        const char* id;
        bool on;
    };
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        int activeAtOnce;        // activeDelta right after the steps, before the timer
        const char* onAfterTick; // switches left on after the timer
        int inForceAfterTick;
    };
    // In the third case the active delta goes 1, 2, then 0: switching EQ off does not bring clean
    // audition back, and the tick then clears its switch too. In the fourth it goes 1, then 3, and
    // stays 3, because the switch that goes off is not the active one.
    const Case cases[] = {
        { "de-esser on, then clean audition on", { { ParameterIds::deesserDelta, true }, { ParameterIds::cleanAuditionDelta, true } }, 1, ParameterIds::cleanAuditionDelta, 1 },
        { "EQ on alone", { { ParameterIds::eqCleanupDelta, true } }, 2, ParameterIds::eqCleanupDelta, 2 },
        { "clean then EQ on, EQ off before the tick", { { ParameterIds::cleanAuditionDelta, true }, { ParameterIds::eqCleanupDelta, true }, { ParameterIds::eqCleanupDelta, false } }, 0, "", 0 },
        { "a delta that is not the active one goes off", { { ParameterIds::cleanAuditionDelta, true }, { ParameterIds::deesserDelta, true }, { ParameterIds::cleanAuditionDelta, false } }, 3, ParameterIds::deesserDelta, 3 },
        { "the active delta goes off", { { ParameterIds::deesserDelta, true }, { ParameterIds::deesserDelta, false } }, 0, "", 0 },
        { "switching off a delta that is already off", { { ParameterIds::eqCleanupDelta, true }, { ParameterIds::cleanAuditionDelta, false } }, 2, ParameterIds::eqCleanupDelta, 2 },
    };

    for (const auto& c : cases)
    {
        CorvaneAudioProcessor p;
        HostRecorder host (p);
        for (const auto& step : c.steps)
            setSwitch (p, step.id, step.on);

        EXPECT_EQ (p.activeDelta.load(), c.activeAtOnce) << c.what;
        // Counted before the tick, whose own switch-offs could add entries. A step that sets a
        // switch to the value it already has still counts, since setValueNotifyingHost reports it
        // all the same.
        EXPECT_EQ (host.changes.size(), (int) c.steps.size()) << c.what << ": the listener itself never calls the host";

        p.timerCallback();
        EXPECT_EQ (switchesOn (p), c.onAfterTick) << c.what;
        EXPECT_EQ (p.activeDelta.load(), c.activeAtOnce) << c.what << ": the timer's switch-offs keep the active delta";
        EXPECT_EQ (p.deltaListenInForce(), c.inForceAfterTick) << c.what;
    }
}

TEST (DeltaExclusivity, NoListenRunsWithItsOwnSwitchOff)
{
    CorvaneAudioProcessor p;
    for (int listen = 1; listen <= 3; ++listen)
    {
        const char* id = deltaIds[listen - 1];
        p.activeDelta.store (listen); // as a state load or a lost race may leave it
        setSwitch (p, id, false);
        // Stored again because switching off the active delta may have cleared it. The number now
        // names a delta whose switch is off, and deltaListenInForce must look at the switch as
        // well.
        p.activeDelta.store (listen);
        EXPECT_EQ (p.deltaListenInForce(), 0) << id;

        setSwitch (p, id, true);
        EXPECT_EQ (p.deltaListenInForce(), listen) << id;
        setSwitch (p, id, false);
    }
}

TEST (ParameterListener, OversamplingOnlyPostsTheChange)
{
    CorvaneAudioProcessor p; // not prepared: nothing may be re-prepared by the listener
    // A parameter listener runs on whichever thread makes the change, possibly the audio thread,
    // so it may only set a flag. The prepared factor therefore stays at 1.
    p.parameters.getParameter (ParameterIds::oversampling)->setValueNotifyingHost (0.0f);
    EXPECT_TRUE (p.oversamplingChangePending.load());
    EXPECT_EQ (p.preparedOversamplingFactor, 1);
    EXPECT_EQ (p.activeDelta.load(), 0);
}

TEST (AutoLevelTrim, RestoreClampsStoresAndEndsALearningPass)
{
    struct Case
    {
        float trim, stored;
        bool learning;
    };
    // The trim is held between 1e-6 and 1024: 0 and -3 both become 1e-6, 5000 becomes 1024, and 2
    // is kept.
    for (const auto& c : { Case { 0.0f, 1.0e-6f, false }, Case { 5000.0f, 1024.0f, true }, Case { 2.0f, 2.0f, false },
                           Case { -3.0f, 1.0e-6f, true } })
    {
        CorvaneAudioProcessor p;
        if (c.learning)
            setSwitch (p, ParameterIds::outputAutoLevel, true);
        // Created after the learning pass is switched on, so that the setup's own change is not
        // counted.
        HostRecorder host (p);

        p.restoreAutoLevelTrim (c.trim);
        EXPECT_FLOAT_EQ (p.autoLevelTrim.load(), c.stored) << c.trim;
        // The trim lives in three places, the atomic, its mirror and a property of the state tree,
        // and a restore has to leave them equal.
        EXPECT_FLOAT_EQ (p.mirroredAutoTrim, c.stored) << c.trim;
        EXPECT_DOUBLE_EQ ((double) p.parameters.state.getProperty ("outputAutoTrim"), (double) c.stored) << c.trim;
        EXPECT_FALSE (isOn (p, ParameterIds::outputAutoLevel)) << c.trim;
        EXPECT_EQ (host.changes.size(), c.learning ? 1 : 0) << c.trim << ": only a running pass changes a parameter";
    }
}

TEST (AutoLevelTrim, NotANumberChangesNothing)
{
    CorvaneAudioProcessor p;
    // A valid trim goes in first, so that an unchanged value can be told from the initial one. NaN
    // compares false with both bounds, so a plain clamp would let it through.
    p.restoreAutoLevelTrim (2.0f);
    p.restoreAutoLevelTrim (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (p.autoLevelTrim.load(), 2.0f);
}

TEST (EqAutoDetect, CancelWaitsForTheDetectionAndEmptiesTheResults)
{
    CorvaneAudioProcessor p;
    // The detection writes to this local through a reference, so it must have ended before the
    // test returns; the cancel's wait ensures that.
    std::atomic<bool> detectionEnded { false };
    p.startEqCleanupDetection (
        [&detectionEnded]
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
            detectionEnded.store (true);
        });
    p.eqAutoDetectResults.push_back ({ "Mud 250 Hz" });
    p.eqAutoDetectResultReady = true;

    p.cancelEqAutoDetect();
    EXPECT_TRUE (detectionEnded.load()) << "a detection is never cut short: the cancel waits for it";
    EXPECT_FALSE (p.isEqCleanupDetectionRunning());
    EXPECT_TRUE (p.eqAutoDetectResults.empty());
    EXPECT_FALSE (p.eqAutoDetectResultReady);
}

TEST (EqAutoDetect, CancelEndsBothChainsCollectionsWithEmptyStrengthsWhetherOrNotTheyRan)
{
    for (bool collecting : { true, false })
    {
        PreparedProcessor p (512); // POST, so only the POST chain hears audio; the LIVE stage keeps collecting
        p->timerCallback();        // makes EQ AUTO's rings
        HostRecorder host (*p.processor);
        EqStage* stages[] = { &p->engine.router.liveCore.eqStage, &p->engine.router.postCore.eqStage };
        for (auto* stage : stages)
        {
            // Marks left from an earlier result: the cancel must zero the two strengths but keep
            // the frequency and Q, and it must do so even when no collection was started.
            stage->resultMudHz = 310.0f;
            stage->resultQ = 1.6f;
            stage->resultMudStrength = stage->resultBoxStrength = 4.0f;
            if (collecting)
                stage->startAutoDetect();
        }

        juce::Random random (3);
        juce::AudioBuffer<float> block (2, 512);
        auto processSeconds = [&] (double seconds)
        {
            // Whole blocks only, rounded down: at 48 kHz one second is 93 blocks and 4.5 seconds
            // are 421.
            for (int n = 0; n < (int) (seconds * p.sampleRate / 512); ++n)
            {
                Signals::fillNoise (block, random, 0.2f);
                p.process (block);
            }
        };
        processSeconds (1.0);
        const int heardBefore = stages[1]->autoCapture.filledCount();

        p->cancelEqAutoDetect();
        for (auto* stage : stages)
        {
            EXPECT_TRUE (stage->resultReady) << collecting;
            EXPECT_EQ (stage->resultMudStrength, 0.0f) << collecting;
            EXPECT_EQ (stage->resultBoxStrength, 0.0f) << collecting;
            EXPECT_EQ (stage->resultMudHz, 310.0f) << collecting;
            EXPECT_EQ (stage->resultQ, 1.6f) << collecting;
            EXPECT_FALSE (stage->isCollectingAutoDetect()) << collecting;
        }

        processSeconds (4.5); // more than a collection: a cancelled one is never handed over
        EXPECT_FALSE (stages[1]->collectAutoDetectAudio().has_value()) << collecting;
        EXPECT_GT (stages[1]->autoCapture.filledCount(), heardBefore) << "the ring keeps running";
        // Covers the cancel and the processing around it: neither may change a parameter as the
        // host sees it.
        EXPECT_TRUE (host.changes.isEmpty()) << collecting;
    }
}
