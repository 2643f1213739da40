/*
 * Runs Master AUTO from arm to finish, revert or close on a hand-moved clock and checks what it
 * writes, starts, says and shows at each point. The sequence advances only inside rig.at(), so
 * whatever a test changes between two ticks, such as a pass ending, takes effect on the next one.
 * Times given to at() count from the arm; after armAndStartChainStage the chain stage begins at 1
 * s, so "1.0 + x" means x seconds into that stage. Limits are tested in pairs, one tick just
 * before and one just after. The last test calls the progress calculation directly, without a rig.
 */
#include "editor/MasterAutoRig.h"
#include "parameters/ParameterIds.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using MasterStage = MasterAutoSequence::Stage;
using Analysis = TrackAnalysisKind;

// The success message without the revert sentence, which the sequence appends when the run ends.
// It is compared word for word, so a change of wording has to be made here too.
const char* const successText = "Master AUTO set the voice chain and matched output level. Use section knobs from here for taste.";

// The arm, the Input pass accepted at 1 s: the chain stage begins on the tick at 1 s.
void armAndStartChainStage (MasterAutoRig& rig)
{
    rig.arm();
    rig.finishPass (MasterStage::input, true);
    rig.at (1.0);
    // A failed ASSERT returns from this helper only; the calling test goes on and reports its own
    // failures as well.
    ASSERT_TRUE (rig.record.masterStage2Started);
}
} // namespace

// The expected gestures are worked out from the parameter values before the arm, so the test does
// not depend on which defaults already match the wanted values.
TEST (MasterAutoSequence, ArmSnapshotsTheTrimAndSwitchesTheChainOnWithOneGestureForEachChange)
{
    MasterAutoRig rig;
    // The arm wants the De-Esser off, so starting with it on guarantees a real change, and also a
    // value by which the snapshot can be told from the state after the writes.
    rig.parameters.set (ParameterIds::deesserOn, 1.0f);
    rig.parameters.set (ParameterIds::limiterCeilingDb, -1.0002f); // within 0.0005 of the wanted -1: left alone
    rig.parameters.set (ParameterIds::outputAutoLevel, 1.0f);
    rig.around.trim = 0.5f;

    // The values the arm must leave behind, whether it had to write them or found them in place.
    const std::pair<const char*, float> wanted[] = {
        { ParameterIds::inputEnabled, 1.0f },
        { ParameterIds::cleanOn, 1.0f },
        { ParameterIds::cleanModeView, 0.0f },
        { ParameterIds::micPreOn, 1.0f },
        { ParameterIds::micPreAutoGain, 1.0f },
        { ParameterIds::eqOn, 1.0f },
        { ParameterIds::deesserOn, 0.0f },
        { ParameterIds::dynamicsOn, 1.0f },
        { ParameterIds::dynAutoGain, 1.0f },
        { ParameterIds::tapeOn, 1.0f },
        { ParameterIds::tapeAutoGain, 1.0f },
        { ParameterIds::outputOn, 1.0f },
        { ParameterIds::limiterOn, 1.0f },
        { ParameterIds::limiterCeilingDb, -1.0f },
        { ParameterIds::limiterReleaseMs, 80.0f },
        { ParameterIds::limiterLookaheadMs, 2.0f },
        { ParameterIds::outputAutoLevel, 0.0f }
    };
    std::map<int, int> expectedGestures;
    // Uses the same 0.0005 threshold as the arm: the ceiling at -1.0002 is 0.0002 off and gets no
    // entry, the De-Esser is off by 1 and gets one.
    for (const auto& [id, value] : wanted)
        if (std::abs (rig.parameters.plain (id) - value) >= 0.0005f)
            expectedGestures[rig.parameters.host.parameter (id).getParameterIndex()] = 1;
    // Without at least this one change the gesture comparison below could pass on two empty maps.
    ASSERT_EQ (expectedGestures.count (rig.parameters.host.parameter (ParameterIds::deesserOn).getParameterIndex()), 1u);
    // Gestures counted so far are dropped, so that only those of the arm remain.
    rig.gestures.clear();

    rig.arm();

    EXPECT_DOUBLE_EQ ((double) rig.record.masterSnapshot.getProperty ("outputAutoTrim"), 0.5) << "the snapshot holds the trim";
    EXPECT_GE ((float) rig.record.masterSnapshot.getChildWithProperty ("id", ParameterIds::deesserOn).getProperty ("value"), 0.5f)
        << "taken before the writes";
    // The ceiling was left at -1.0002, which is further from -1 than the tolerance of 1.0e-4 for
    // the others, so it gets the wider one.
    for (const auto& [id, value] : wanted)
        EXPECT_NEAR (rig.parameters.plain (id), value, id == juce::String (ParameterIds::limiterCeilingDb) ? 0.0005f : 1.0e-4f) << id;
    // Comparing whole maps also catches a gesture on a parameter that is not in the table.
    EXPECT_EQ (rig.gestures.begunByIndex, expectedGestures) << "one gesture for each value that differed, none for the others";
    EXPECT_EQ (rig.gestures.ended, rig.gestures.begun);

    EXPECT_TRUE (rig.sequence.isRunning());
    EXPECT_TRUE (rig.around.working);
    // The arm shows 0.01 by itself, before any tick has computed a progress.
    EXPECT_FLOAT_EQ (rig.around.shownProgress, 0.01f);
    EXPECT_FALSE (rig.around.offered);
    EXPECT_EQ (rig.around.freshInputs, 1) << "the scope on IN with its history cleared";
    EXPECT_EQ (rig.around.starts[MasterStage::input], 1);
    // The De-Esser starts listening together with Input, while the other passes wait for the chain
    // stage.
    EXPECT_EQ (rig.around.starts[MasterStage::deEsser], 1);
    EXPECT_EQ (rig.record.masterDeEsserRequests, 1);
    // The first request carries the start time of the run, and the one-second gap before the next
    // request is measured from it.
    EXPECT_EQ (rig.record.masterDeEsserRequestTime, rig.record.masterStartTime);
    EXPECT_EQ (rig.around.said, juce::StringArray (MasterAutoSequence::armedText));
    EXPECT_EQ (rig.around.saidMs, std::vector<int> { 7600 });

    // Moves a value away from what the arm wants, so a second arm that wrote anything would show
    // up as a gesture.
    rig.parameters.set (ParameterIds::deesserOn, 1.0f);
    rig.gestures.clear();
    rig.arm();
    EXPECT_EQ (rig.gestures.begun, 0) << "arm while running does nothing";
    EXPECT_EQ (rig.around.starts[MasterStage::input], 1);
    EXPECT_EQ (rig.around.said.size(), 1);
}

// The analyzer states in these tables are 0 for idle, 1 for capturing, 2 for analysing and 3 for
// ready.
TEST (MasterAutoSequence, ArmTakesEachTrackAnalysisWhereItStands)
{
    struct Case
    {
        const char* what;
        std::map<Analysis, int> states;
        std::map<Analysis, float> captured;
        bool trackHasMedia;
        juce::StringArray calls;
    };
    // The calls are compared in order: room, noise, click, with each start followed by its "show".
    // Captured audio is used only from an idle analyzer and without media; 0.6 s is enough and 0.4
    // s is not. In the second case the media wins although 3 s were captured.
    const Case cases[] = {
        { "ready, running and idle with 0.6 s captured", { { Analysis::room, 3 }, { Analysis::noise, 2 }, { Analysis::click, 0 } }, { { Analysis::click, 0.6f } }, false, { "retake room", "show noise", "capture click", "show click" } },
        { "idle with media found: the media, whatever was captured", { { Analysis::room, 0 }, { Analysis::noise, 0 } }, { { Analysis::room, 3.0f } }, true, { "media room", "show room", "media noise", "show noise" } },
        { "idle with 0.4 s and no media: nothing", { { Analysis::room, 0 } }, { { Analysis::room, 0.4f } }, false, {} },
        { "no analyzers on the panel: nothing", {}, {}, true, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MasterAutoRig rig;
        rig.around.analyzerStates = c.states;
        rig.around.captured = c.captured;
        if (c.trackHasMedia)
            rig.around.media = { { "/take.wav", 0.0, 0.0, 5.0 } };
        rig.arm();
        EXPECT_EQ (rig.around.analysisCalls, c.calls);
    }
}

TEST (MasterAutoSequence, TheChainStageStartsWhenTheInputPassEndsOrAtElevenSeconds)
{
    {
        MasterAutoRig rig;
        rig.arm();
        rig.at (5.0);
        EXPECT_FALSE (rig.record.masterStage2Started);
        // The input stage goes from 0.02 to 0.26 over 11 s, so 5 s give 0.02 + 0.24 * 5 / 11 =
        // 0.129.
        EXPECT_NEAR (rig.around.shownProgress, 0.129f, 0.001f);

        rig.finishPass (MasterStage::input, true);
        rig.at (5.033);
        EXPECT_TRUE (rig.record.masterStage2Started) << "on the next tick";
        // The chain stage starts its own stretch at 0.28, so the bar jumps ahead when Input ends
        // early.
        EXPECT_NEAR (rig.around.shownProgress, 0.28f, 0.001f);
        for (const auto stage : { MasterStage::gate, MasterStage::micPre, MasterStage::eq, MasterStage::colour, MasterStage::dynamics, MasterStage::tape })
            EXPECT_EQ (rig.around.starts[stage], 1) << MasterAutoSequence::nameOf (stage);
        // The fake counts each startPass call, even for a pass that already listens, so a count of
        // 1 proves that the chain stage did not ask again.
        EXPECT_EQ (rig.around.starts[MasterStage::deEsser], 1) << "its pass from the arm still listens";
        EXPECT_EQ (rig.record.masterDeEsserRequests, 1);
    }
    {
        MasterAutoRig rig;
        rig.around.listening.insert (MasterStage::deEsser);
        rig.arm();
        rig.finishPass (MasterStage::deEsser, true); // it reported without confidence before the chain stage
        // Input never ends in this block, so only the time limit of 11 s can start the chain
        // stage.
        rig.at (10.99);
        EXPECT_FALSE (rig.record.masterStage2Started) << "the Input pass still listens";
        rig.at (11.001);
        EXPECT_TRUE (rig.record.masterStage2Started);
        EXPECT_EQ (rig.around.starts[MasterStage::deEsser], 2) << "asked again with the chain stage";
        EXPECT_EQ (rig.record.masterDeEsserRequests, 2);
        // The finished pass had set this flag; the new request clears it, so the old result no
        // longer counts as a read.
        EXPECT_FALSE (rig.record.masterDeEsserDone);
    }
}

// The retry restarts the stages without a read and leaves the finished ones alone. It needs 3.45 s
// of chain stage, nothing busy and no earlier retry in the run.
TEST (MasterAutoSequence, OneRetryOnlyWithNothingBusyAfterTheChainStageSettled)
{
    MasterAutoRig rig;
    armAndStartChainStage (rig);
    // Both flags are set by hand so that the retry can be seen to clear them together with the
    // restarted EQ pass.
    rig.record.masterEqToneConfident = true;
    rig.record.masterEqCleanupStarted = true;
    rig.at (1.2);
    rig.finishEveryPass();
    rig.record.masterDeEsserConfident = true; // no De-Esser re-request in the way
    // Overrides the result that finishEveryPass has just given; in the other order both stages
    // would count as done and there would be nothing to retry.
    rig.finishPass (MasterStage::micPre, false);
    rig.finishPass (MasterStage::eq, false);
    // At 5 s the stage is past 3.45 s and no pass listens, so the cleanup alone holds the retry
    // back.
    rig.around.eqCleanupRunning = true;
    rig.at (1.0 + 5.0);
    EXPECT_EQ (rig.around.starts[MasterStage::micPre], 1) << "an EQ cleanup detection still runs";

    rig.around.eqCleanupRunning = false;
    rig.at (1.0 + 6.0);
    EXPECT_TRUE (rig.record.masterRetryDone);
    EXPECT_EQ (rig.around.starts[MasterStage::micPre], 2);
    EXPECT_EQ (rig.around.starts[MasterStage::eq], 2);
    EXPECT_FALSE (rig.record.masterEqToneConfident);
    EXPECT_FALSE (rig.record.masterEqCleanupStarted);
    for (const auto stage : { MasterStage::input, MasterStage::gate, MasterStage::colour, MasterStage::dynamics, MasterStage::tape })
        EXPECT_EQ (rig.around.starts[stage], 1) << MasterAutoSequence::nameOf (stage) << " was done";

    // Both stages fail again, which would qualify them for another pass if masterRetryDone did not
    // stop it.
    rig.finishPass (MasterStage::micPre, false);
    rig.finishPass (MasterStage::eq, false);
    rig.at (1.0 + 7.0);
    EXPECT_EQ (rig.around.starts[MasterStage::micPre], 2) << "one retry only";

    // A second rig, since the first has used up its retry. Only tape lacks a read here, and
    // nothing is busy, so time decides.
    MasterAutoRig early;
    armAndStartChainStage (early);
    early.finishEveryPass();
    early.record.masterDeEsserConfident = true;
    early.finishPass (MasterStage::tape, false);
    early.at (1.0 + 3.44);
    EXPECT_EQ (early.around.starts[MasterStage::tape], 1) << "not before 3.45 s into the chain stage";
    early.at (1.0 + 3.46);
    EXPECT_EQ (early.around.starts[MasterStage::tape], 2);
}

// A repeat needs a finished pass without confidence, at least 1 s since the last request, fewer
// than three requests, and less than 10.5 s of chain stage. Each part of the test breaks one of
// these.
TEST (MasterAutoSequence, TheDeEsserIsAskedAgainAtMostThreeTimesASecondApartEarlyInTheChainStage)
{
    MasterAutoRig rig;
    rig.arm();
    rig.finishPass (MasterStage::input, true);
    rig.at (0.5); // the chain stage; the De-Esser's pass from the arm still listens
    ASSERT_EQ (rig.record.masterDeEsserRequests, 1);

    // The done flag alone does not stop a repeat; masterDeEsserConfident has to be set too.
    rig.finishPass (MasterStage::deEsser, true); // reported, not confident
    rig.at (0.9);
    EXPECT_EQ (rig.record.masterDeEsserRequests, 1) << "less than 1 s after the last request";
    rig.at (1.01);
    EXPECT_EQ (rig.record.masterDeEsserRequests, 2);
    EXPECT_FALSE (rig.record.masterDeEsserDone);

    rig.finishPass (MasterStage::deEsser, true);
    // 0.49 s after the request at 1.01 s, still too soon; 2.02 s is 1.01 s after it and qualifies.
    rig.at (1.5);
    EXPECT_EQ (rig.record.masterDeEsserRequests, 2);
    rig.at (2.02);
    EXPECT_EQ (rig.record.masterDeEsserRequests, 3) << "with two counted, one more";

    rig.finishPass (MasterStage::deEsser, true);
    // Almost 2 s after the third request, so the gap is long enough and the count is what stops a
    // fourth.
    rig.at (4.0);
    EXPECT_EQ (rig.record.masterDeEsserRequests, 3) << "three are the most";
    EXPECT_EQ (rig.around.starts[MasterStage::deEsser], 3);

    MasterAutoRig confident;
    confident.arm();
    confident.finishPass (MasterStage::input, true);
    confident.at (0.5);
    confident.finishPass (MasterStage::deEsser, true);
    confident.record.masterDeEsserConfident = true;
    // 2 s after the only request, so neither gap nor count stands in the way.
    confident.at (2.0);
    EXPECT_EQ (confident.record.masterDeEsserRequests, 1) << "a confident read is kept";

    MasterAutoRig late;
    late.arm();
    late.finishPass (MasterStage::input, true);
    late.at (0.5);
    late.at (11.2);
    late.finishPass (MasterStage::deEsser, true);
    // The chain stage began at 0.5 s, so this tick is 10.8 s into it and past the window.
    late.at (11.3);
    EXPECT_EQ (late.record.masterDeEsserRequests, 1) << "not 10.5 s or more into the chain stage";
}

TEST (MasterAutoSequence, TheOutputStageStartsWhenTheChainStageHasSettledOrRunOutOfTime)
{
    struct Case
    {
        const char* what;
        bool everyStageDone;
        bool roomAnalysing;
        double notYet, started; // seconds into the chain stage
    };
    // With every stage done the output stage starts after 3.2 s, otherwise after 10.5 s when idle.
    // While an analysis runs the limit is 18 + 3.25 = 21.25 s, even with every stage done, as the
    // third case shows.
    const Case cases[] = {
        { "every stage done", true, false, 3.19, 3.21 },
        { "idle, a stage without a read after the retry", false, false, 10.49, 10.51 },
        { "a room analysis runs: 18 s and the extra 3.25 s", true, true, 21.24, 21.26 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MasterAutoRig rig;
        armAndStartChainStage (rig);
        // The arm had switched the limiter on; turning it off here proves that the output stage
        // writes it again by itself.
        rig.parameters.set (ParameterIds::limiterOn, 0.0f); // switched off by hand during the run
        // Set after the arm, so that the arm does not deal with this analyzer and it only counts
        // as work in progress.
        if (c.roomAnalysing)
            rig.around.analyzerStates[Analysis::room] = 2;
        rig.at (1.1);
        rig.finishEveryPass();
        rig.record.masterDeEsserConfident = true;
        if (! c.everyStageDone)
        {
            // Tape has to fail twice. After the first failure the retry at 3.5 s would give it a
            // new pass, and only once that retry is used up is the stage idle with a read still
            // lacking.
            rig.finishPass (MasterStage::tape, false);
            rig.at (1.0 + 3.5);
            ASSERT_EQ (rig.around.starts[MasterStage::tape], 2) << "the retry";
            rig.finishPass (MasterStage::tape, false);
        }

        rig.at (1.0 + c.notYet);
        EXPECT_FALSE (rig.record.masterOutputStageStarted);
        EXPECT_FALSE (rig.matching());
        rig.at (1.0 + c.started);
        EXPECT_TRUE (rig.record.masterOutputStageStarted);
        EXPECT_TRUE (rig.matching());
        EXPECT_GE (rig.parameters.plain (ParameterIds::limiterOn), 0.5f) << "switched on again";
        // One tick later, the progress belongs to the output stage, whose stretch begins at 0.66.
        rig.at (1.0 + c.started + 0.033);
        EXPECT_NEAR (rig.around.shownProgress, 0.66f, 0.01f);
    }
}

TEST (MasterAutoSequence, TheRunFinishesWhenMatchingEndsOrAtItsLimits)
{
    // Brings a rig to the start of output matching: with every stage done, 3.21 s is just past the
    // 3.2 s the chain stage takes at least.
    const auto toOutputStage = [] (MasterAutoRig& rig)
    {
        armAndStartChainStage (rig);
        rig.finishEveryPass();
        rig.record.masterDeEsserConfident = true;
        rig.at (1.0 + 3.21);
        ASSERT_TRUE (rig.record.masterOutputStageStarted);
    };
    // The time of the last tick in toOutputStage, 1.0 + 3.21; the two have to be changed together.
    const auto outputStart = 4.21;
    {
        MasterAutoRig rig;
        toOutputStage (rig);
        // Matching is over at once, but its end counts only from 0.85 s into the output stage.
        rig.matchingEnds();
        rig.at (outputStart + 0.84);
        EXPECT_TRUE (rig.sequence.isRunning()) << "matching ended too soon to count yet";
        rig.at (outputStart + 0.86);
        EXPECT_FALSE (rig.sequence.isRunning());
        EXPECT_FALSE (rig.around.working);
        EXPECT_EQ (rig.around.shownProgress, 0.0f);
        // Entry 0 is the text said at the arm, entry 1 the end message.
        EXPECT_EQ (rig.around.said[1], successText + juce::String (MasterAutoSequence::revertSentence));
        EXPECT_EQ (rig.around.saidMs[1], 6200);
        EXPECT_TRUE (rig.around.offered);
        EXPECT_EQ (rig.around.colourStops, 1);
    }
    {
        MasterAutoRig rig;
        toOutputStage (rig);
        // Matching is never ended here, so the run waits until the output stage reaches its limit
        // of 4.55 s.
        rig.at (outputStart + 4.54);
        EXPECT_TRUE (rig.sequence.isRunning());
        // Leaves only the gesture that switches matching off to be counted.
        rig.gestures.clear();
        rig.at (outputStart + 4.56);
        EXPECT_FALSE (rig.sequence.isRunning());
        EXPECT_FALSE (rig.matching()) << "switched off";
        EXPECT_EQ (rig.gestures.begun, 1);
        // The text runs on into the first words of the revert sentence, which proves that no list
        // of unread stages stands between them.
        EXPECT_TRUE (rig.around.said[1].startsWith ("Master AUTO finished the chain pass. Output matching may need another clean playback pass. Not what"));
        EXPECT_EQ (rig.around.saidMs[1], 7600);
    }
    {
        MasterAutoRig rig;
        rig.arm();
        // The first tick after the arm comes this late, so the chain stage has had no time to run
        // and the limit counted from the arm is what ends the run.
        rig.at (38.9);
        EXPECT_TRUE (rig.sequence.isRunning());
        rig.at (39.01);
        EXPECT_FALSE (rig.sequence.isRunning()) << "39 s in any stage";
    }
}

TEST (MasterAutoSequence, TheEndMessageNamesExactlyTheStagesWithoutAConfidentRead)
{
    // No playback: every pass gives up after 10 s; the Gate and Colour passes count as done once they ended.
    MasterAutoRig rig;
    rig.arm();
    // Input gives up at about 10 s and the chain passes at about 20 s, which leaves room for the
    // retry before the limit of 39 s.
    rig.runWithPassesGivingUp (0.033, 40.0, 10.0, [] (MasterStage stage)
                               { return stage == MasterStage::gate || stage == MasterStage::colour; });
    ASSERT_FALSE (rig.sequence.isRunning());
    EXPECT_EQ (rig.around.starts[MasterStage::input], 2) << "the retry gave the stages without a read one more pass";

    // The expected list is read from the record in stage order, so the message must agree with the
    // flags; the checks after it pin the names that have to be in or out.
    juce::StringArray notDone;
    for (const auto stage : MasterAutoSequence::stages)
        if (! rig.doneFlag (stage))
            notDone.add (MasterAutoSequence::nameOf (stage));
    for (const auto* name : { "input", "mic pre", "dynamics", "tape" })
        EXPECT_TRUE (notDone.contains (name)) << name;
    EXPECT_FALSE (notDone.contains ("gate"));
    EXPECT_EQ (rig.around.said[1], "Master AUTO finished the chain pass. Output matching may need another clean playback pass. No confident read for: "
                                       + notDone.joinIntoString (", ") + "." + MasterAutoSequence::revertSentence);
    EXPECT_EQ (rig.around.saidMs[1], 7600);

    // With matching successful the message takes a different form, and the function itself adds no
    // revert sentence.
    EXPECT_EQ (MasterAutoDecision::endMessage (true, { "colour" }),
               "Master AUTO finished, but these never got a confident voice read: colour. Replay a normal voice section and rerun those AUTOs.");
    // An unread stage keeps the message up for 7600 ms even after successful matching; a full
    // success gets 6200.
    EXPECT_EQ (MasterAutoDecision::endMessageMs (true, { "colour" }), 7600);
}

TEST (MasterAutoSequence, TheRevertOfferEndsAfterTwentySecondsAndALaterClickArmsANewRun)
{
    MasterAutoRig rig;
    rig.arm();
    // One tick at the overall limit ends the run and opens the offer, whose 20 s count from here.
    rig.at (39.0);
    ASSERT_FALSE (rig.sequence.isRunning());
    ASSERT_TRUE (rig.around.offered);

    // at() also calls expireRevertOffer, so the offer can lapse although the run is over.
    rig.at (39.0 + 19.99);
    EXPECT_TRUE (rig.around.offered);
    rig.at (39.0 + 20.01);
    EXPECT_FALSE (rig.around.offered);
    EXPECT_EQ (rig.record.masterRevertDeadlineMs, 0.0);
    EXPECT_TRUE (rig.record.masterSnapshot.isValid()) << "the snapshot stays until the next arm or a revert";

    // Differs from the trim of the first arm, which was 1, so a snapshot left over from that run
    // would be noticed.
    rig.around.trim = 2.0f;
    rig.arm();
    EXPECT_TRUE (rig.sequence.isRunning());
    EXPECT_DOUBLE_EQ ((double) rig.record.masterSnapshot.getProperty ("outputAutoTrim"), 2.0) << "a new snapshot";
}

TEST (MasterAutoSequence, RevertPutsBackEveryParameterAndTheTrimAsTheyWereAtTheArm)
{
    MasterAutoRig rig;
    // The arm changes each of these three: De-Esser off, ceiling to -1, tape on. A revert that
    // skipped one of them would leave the wrong value behind.
    rig.parameters.set (ParameterIds::deesserOn, 1.0f);
    rig.parameters.set (ParameterIds::limiterCeilingDb, -4.0f);
    rig.parameters.set (ParameterIds::tapeOn, 0.0f);
    rig.around.trim = 0.8f;

    rig.sequence.revert();
    EXPECT_TRUE (rig.around.said.isEmpty()) << "no snapshot yet";

    rig.arm();
    rig.sequence.revert();
    EXPECT_TRUE (rig.sequence.isRunning()) << "a revert while running does nothing";
    // The single message is the one from the arm.
    EXPECT_EQ (rig.around.said.size(), 1);

    rig.at (39.0);
    // From here on the state differs both from the snapshot and from what the run wrote. The
    // revert must restore the values from before the arm, so the ceiling goes from -9 to -4, not
    // to the -1 of the run.
    rig.around.trim = 1.3f;                                     // matched
    rig.parameters.set (ParameterIds::limiterCeilingDb, -9.0f); // changed by hand after the run
    rig.around.eqCaptureOn = true;

    rig.sequence.revert();
    EXPECT_FALSE (rig.around.offered);
    EXPECT_EQ (rig.around.eqCancels, 1);
    EXPECT_GE (rig.parameters.plain (ParameterIds::deesserOn), 0.5f);
    EXPECT_NEAR (rig.parameters.plain (ParameterIds::limiterCeilingDb), -4.0f, 1.0e-4f);
    EXPECT_LT (rig.parameters.plain (ParameterIds::tapeOn), 0.5f) << "tape was off before the arm";
    EXPECT_EQ (rig.around.restoredTrims, std::vector<float> { 0.8f });
    // The snapshot is used up by the revert, which is why the second call below has nothing to do
    // and says nothing.
    EXPECT_FALSE (rig.record.masterSnapshot.isValid());
    EXPECT_EQ (rig.around.said.strings.getLast(), MasterAutoSequence::revertedText);
    EXPECT_EQ (rig.around.saidMs.back(), 5600);

    const auto messages = rig.around.said.size();
    rig.sequence.revert();
    EXPECT_EQ (rig.around.said.size(), messages) << "one revert per snapshot";
}

TEST (MasterAutoSequence, ASnapshotWithoutAUsableTrimRevertsToUnity)
{
    for (const auto stored : { juce::var(), juce::var (std::numeric_limits<double>::quiet_NaN()), juce::var (1.0e9) })
    {
        MasterAutoRig rig;
        rig.arm();
        rig.at (39.0);
        // The void value stands for a snapshot in which the property does not exist, so it is
        // removed instead of being set.
        if (stored.isVoid())
            rig.record.masterSnapshot.removeProperty ("outputAutoTrim", nullptr);
        else
            rig.record.masterSnapshot.setProperty ("outputAutoTrim", stored, nullptr);
        rig.sequence.revert();
        EXPECT_EQ (rig.around.restoredTrims, std::vector<float> { stored.isVoid() || ! std::isfinite ((double) stored) ? 1.0f : 1024.0f });
    }
}

TEST (MasterAutoSequence, ClosingMidRunRestoresSilentlyStopsOnlyTheRunningAnalysesClosingIdleLeavesThemAlone)
{
    MasterAutoRig rig;
    rig.parameters.set (ParameterIds::deesserOn, 1.0f);
    rig.around.trim = 0.7f;
    // Given before the arm, so the arm takes over the two running analyses and the ready map, and
    // the close has to tell them apart.
    rig.around.analyzerStates = { { Analysis::room, 2 }, { Analysis::noise, 3 }, { Analysis::click, 2 } };
    rig.arm();
    rig.at (2.0);
    // Removes the text said at the arm, so that anything left at the end was said by the close.
    rig.around.said.clear();

    rig.sequence.abandonForClose();
    EXPECT_FALSE (rig.sequence.isRunning());
    // The first three calls come from the arm, the last two from the close.
    EXPECT_EQ (rig.around.analysisCalls, juce::StringArray ({ "show room", "retake noise", "show click", "stop room", "stop click" }));
    EXPECT_EQ (rig.around.analyzerStates[Analysis::noise], 3) << "the map that was Ready before the run is kept";
    EXPECT_GE (rig.parameters.plain (ParameterIds::deesserOn), 0.5f);
    EXPECT_EQ (rig.around.restoredTrims, std::vector<float> { 0.7f });
    EXPECT_EQ (rig.around.eqCancels, 1);
    EXPECT_TRUE (rig.around.said.isEmpty()) << "says nothing";
    EXPECT_FALSE (rig.around.working);
    // The close has already put the settings back, so there is nothing left to offer.
    EXPECT_FALSE (rig.around.offered);

    MasterAutoRig idle;
    idle.arm();
    idle.at (39.0);
    // Starts after the run has ended and so does not belong to it; the close must not stop it.
    idle.around.analyzerStates[Analysis::room] = 2;
    idle.sequence.abandonForClose();
    EXPECT_TRUE (idle.around.analysisCalls.isEmpty()) << "a worker started outside a run goes on";
    // A finished run keeps its settings when the editor closes, even while its revert offer is
    // still open.
    EXPECT_TRUE (idle.around.restoredTrims.empty());
}

TEST (MasterAutoSequence, AClosingRunKeepsEveryMapThatIsReadyAndStopsOnlyWhatAnalyses)
{
    // The state each analyzer has when the editor closes, a few seconds into the run.
    struct Case
    {
        const char* what;
        int room, noise, click;
        juce::StringArray stops;
    };
    const Case cases[] = {
        { "all still analysing", 2, 2, 2, { "stop room", "stop noise", "stop click" } },
        { "all finished", 3, 3, 3, {} },
        { "one finished during the run", 2, 3, 2, { "stop room", "stop click" } },
        { "idle or capturing ones are not reset", 0, 1, 2, { "stop click" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MasterAutoRig rig;
        rig.arm();
        rig.at (2.0);
        // Set only after the arm, so the arm starts nothing and the states are exactly those the
        // close finds.
        rig.around.analyzerStates = { { Analysis::room, c.room }, { Analysis::noise, c.noise }, { Analysis::click, c.click } };
        rig.around.analysisCalls.clear();

        rig.sequence.abandonForClose();
        EXPECT_EQ (rig.around.analysisCalls, c.stops);
        // The fake sets a stopped analyzer to 0, so 2 turns into 0 and each other state has to
        // come through unchanged.
        for (const auto& [kind, before] : { std::pair (Analysis::room, c.room), std::pair (Analysis::noise, c.noise), std::pair (Analysis::click, c.click) })
            EXPECT_EQ (rig.around.analyzerStates[kind], before == 2 ? 0 : before) << FakeMasterAutoSurroundings::name (kind);
    }
}

TEST (MasterAutoDecision, ProgressFollowsTheStageItsTimeAndWhatKeepsItBusy)
{
    using MasterAutoDecision::Moment;
    struct Case
    {
        const char* what;
        Moment moment;
        float progress;
    };
    // Builds a moment in the chain stage; extra is the time an analysis adds to the busy limit.
    const auto chain = [] (double t2, bool busy, double extra)
    {
        Moment m;
        m.chainStageStarted = true;
        m.t2 = t2;
        m.busy = busy;
        m.extraTime = extra;
        return m;
    };
    Moment armed, input11, output;
    // 20 s lies past the 11 s of the input stage, so the progress has to stop at the end of that
    // stretch.
    input11.t = 20.0;
    output.chainStageStarted = output.outputStageStarted = true;
    // Half of the 4.55 s limit of the output stage, which puts the bar midway between 0.66 and
    // 0.99.
    output.t3 = 2.275;
    // The chain stage covers 0.28 to 0.64. Both 5.25 of 10.5 s and 9 of 18 s are half of it and
    // give 0.46, and 21.25 of 18 + 3.25 s reaches the end at 0.64.
    const Case cases[] = {
        { "at the arm", armed, 0.02f },
        { "input stage capped at 11 s", input11, 0.26f },
        { "chain stage, idle: over 10.5 s", chain (5.25, false, 0.0), 0.46f },
        { "chain stage, busy: over 18 s", chain (9.0, true, 0.0), 0.46f },
        { "chain stage, busy with an analysis: over 21.25 s", chain (21.25, true, 3.25), 0.64f },
        { "output stage halfway", output, 0.825f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (MasterAutoDecision::progress (c.moment), c.progress, 1.0e-4f) << c.what;
}
