/*
 * Checks what happens between a hook of the Clean panel and the processor, the mascot and the
 * parameters. In most tests a recorder stands in for the processor's operations, while editor,
 * panel and parameter tree are real: a hook asks for a tip, calls the operation and may tell a
 * refusal, and these steps land in one shared log whose order is compared. Suggestions go to the
 * parameter tree instead, where a gesture counter watches them. The log and the bubble keep their
 * state between steps, so tests empty them with takeLog() or quiet(). The last two tests use the
 * editor's own panel with the real processor.
 */
#include "editor/CleanAnalysisActions.h"
#include "parameters/ParameterIds.h"
#include "processor/AnalysisWorker.h"
#include "support/GestureCounter.h"
#include "support/NullProcessor.h"
#include "ui/editor/EditorFixture.h"
#include "ui/rig/MessagePump.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// The switch has no default, so a compiler that warns about unhandled enum values points at a
// newly added kind; click shares the final return.
const char* nameOf (TrackAnalysisKind kind)
{
    switch (kind)
    {
        case TrackAnalysisKind::breath: return "breath";
        case TrackAnalysisKind::room: return "room";
        case TrackAnalysisKind::noise: return "noise";
        case TrackAnalysisKind::click: break;
    }
    return "click";
}

/** The processor's operations as calls written down in a log the test shares, with the refusal a test sets for
    the next start of a kind. */
class RecordingActions final : public EditorActions
{
public:
    explicit RecordingActions (juce::StringArray& sharedLog) : log (sharedLog) {}

    std::map<TrackAnalysisKind, juce::String> refusals; // what the next start of a kind leaves as its status
    juce::String hostTrackName;

    void startMediaAnalysis (TrackAnalysisKind kind, const std::vector<TrackMediaInfo>& media) override
    {
        juce::String line = juce::String ("media ") + nameOf (kind);
        for (const auto& item : media)
            line << " " << item.filePath << "@" << item.position << "+" << item.sourceOffset << "/" << item.length;
        log.add (line);
        noteStart (kind);
    }
    void startCaptureAnalysis (TrackAnalysisKind kind) override
    {
        // A capture start passes through noteStart() as a media start does, so a refusal set for
        // the kind hits whichever comes first.
        log.add (juce::String ("capture ") + nameOf (kind));
        noteStart (kind);
    }
    void stopAnalysis (TrackAnalysisKind kind) override { log.add (juce::String ("stop ") + nameOf (kind)); }
    void resetAnalysis (TrackAnalysisKind kind) override { log.add (juce::String ("reset ") + nameOf (kind)); }
    juce::String analysisStatusText (TrackAnalysisKind kind) const override
    {
        // Reading the status is not logged, so the expected logs hold no trace of it. A kind that
        // was not started yet has an empty status, which means nothing to tell.
        const auto found = status.find (kind);
        return found != status.end() ? found->second : juce::String();
    }
    juce::String getTrackName() const override
    {
        // Logging from a const method works because log is a reference: the array itself is not
        // const here.
        log.add ("track name");
        return hostTrackName;
    }

    // The remaining operations have no part in these tests. Those that log a word would show up as
    // an extra entry in a compared log if a hook called them by mistake.
    void setOversampling (int) override { log.add ("oversampling"); }
    void syncLatencyRelevantDspState() override { log.add ("sync"); }
    void restoreAutoLevelTrim (float) override { log.add ("trim"); }
    void cancelEqAutoDetect() override { log.add ("cancel EQ"); }
    // The callback is dropped without being called, so code waiting for the detection to finish
    // would wait in vain here.
    void startEqCleanupDetection (std::function<void()>) override { log.add ("detect EQ"); }
    bool isEqCleanupDetectionRunning() const override { return false; }
    void storeAbSlot (bool) override { log.add ("store slot"); }
    bool swapAbSlots() override { return false; }
    AbSlotStatus abSlotStatus() const override { return {}; }
    void resetToDefaults() override { log.add ("defaults"); }

private:
    void noteStart (TrackAnalysisKind kind)
    {
        // Indexing creates an empty refusal when none was set, so an accepted start overwrites an
        // older reason with an empty status. Erasing makes a refusal last for one start: the first
        // click start leaves its text, the next one leaves "".
        status[kind] = refusals[kind];
        refusals.erase (kind);
    }

    // Owned by the test and shared with the mascot's callbacks; it has to outlive this object.
    juce::StringArray& log;
    std::map<TrackAnalysisKind, juce::String> status;
};

/** The actions over recorded processor operations, speaking through a real editor's mascot on the stopped clock
    (which writes "tip" or "notice" into the same log), with a Master AUTO switch of the test's own and a Clean
    panel that carries their hooks. */
struct RecordedActions
{
    // The member order matters. The environment is set before the editor exists, the log is built
    // before the recorder that refers to it, and on destruction the panel goes before the actions
    // that installed its hooks.
    ScopedEnvironment noDemo { "CV_DEMO_CAT_BUBBLE", std::nullopt };
    ScopedEnvironment noWelcome { "CV_SCREEN_BOOT", "0" };
    // Passing false leaves the editor unopened, so that the constructor can set the comments
    // property first.
    EditorFixture f { false };
    juce::StringArray log;
    RecordingActions processorActions { log };
    // Looked up through the callback at the moment it is asked, so a test can flip it after
    // construction.
    bool masterAuto = false;
    std::unique_ptr<CleanAnalysisActions> actions;
    std::unique_ptr<CleanSection> panel;
    GestureCounter gestures { f.processor };

    // A tree given here replaces the processor's for the actions alone; the panel stays on the
    // processor's parameters. It must outlive this object.
    explicit RecordedActions (bool catComments = true, juce::AudioProcessorValueTreeState* tree = nullptr)
    {
        // Has to be written before open(), so that the editor comes up with the comments already
        // off.
        if (! catComments)
            f.processor.parameters.state.setProperty ("catCommentsEnabled", 0, nullptr);
        f.open();
        auto& editor = *f.editor;
        actions = std::make_unique<CleanAnalysisActions> (processorActions, tree != nullptr ? *tree : f.processor.parameters,
                                                          CleanAnalysisActions::Mascot {
                                                              [this, &editor] (bool& shownOnce, const juce::String& text)
                                                              {
                                                                  // Logged before the editor decides whether to speak.
                                                                  // The log therefore shows that a tip was asked for,
                                                                  // and the bubble whether it was said: a second start
                                                                  // logs "tip" but shows nothing.
                                                                  log.add ("tip");
                                                                  editor.showFirstTimeTip (shownOnce, text);
                                                              },
                                                              [this, &editor] (const juce::String& text)
                                                              {
                                                                  // A notice carries no shown-once flag, so nothing
                                                                  // here keeps the same reason from being told again.
                                                                  log.add ("notice");
                                                                  editor.showCatBubble (text, 8000);
                                                              },
                                                              [this]
                                                              { return masterAuto; } });
        // A panel of the test's own beside the editor's: its hooks lead to the recorder, while
        // those of the editor's panel lead to the real processor.
        panel = std::make_unique<CleanSection> (f.processor.parameters);
        actions->installHooks (*panel);
    }

    CatBubbleComponent& bubble() { return f.editor->getCatBubble(); }
    bool shows (const juce::String& text) { return bubble().isVisible() && bubble().getText() == text; }

    /** Hides the bubble, moves the clock and forgets the log, so that the next thing shown stands alone. */
    void quiet()
    {
        // Hiding is what removes the bubble: one second on the clock is far less than the 8 s a
        // tip or notice stays.
        bubble().setVisible (false);
        f.clock.advance (1000.0);
        log.clear();
    }

    juce::String takeLog()
    {
        // Emptied on reading, so that the next comparison covers just what happened since. With
        // nothing logged the result is "".
        const auto joined = log.joinIntoString (", ");
        log.clear();
        return joined;
    }

    /** Starts the kind's analysis from the played capture through the panel's hook. */
    void startFromCapture (TrackAnalysisKind kind)
    {
        auto& p = *panel;
        // The map holds pointers to the panel's members, not copies, so the call runs whatever
        // hook is installed at that moment.
        std::map<TrackAnalysisKind, std::function<void()>*> hooks { { TrackAnalysisKind::breath, &p.onBreathAnalyzeCapture },
                                                                    { TrackAnalysisKind::room, &p.onRoomAnalyzeCapture },
                                                                    { TrackAnalysisKind::noise, &p.onNoiseAnalyzeCapture },
                                                                    { TrackAnalysisKind::click, &p.onClickAnalyzeCapture } };
        (*hooks.at (kind))();
    }

    // The value is in the parameter's own unit, such as 180 for a tail of 180 ms, not the
    // normalised 0 to 1.
    float plain (const char* id) { return f.processor.parameters.getRawParameterValue (id)->load(); }
    // The gesture counter keys its counts by this index.
    int indexOf (const char* id) { return f.processor.parameters.getParameter (id)->getParameterIndex(); }
};

// The fields are path, position, source offset and length. The text below is the same list as the
// recorder writes it, with 3.0 as "3" and 6.0 as "6", so the two have to change together.
const std::vector<TrackMediaInfo> twoItems { { "/takes/a.wav", 1.5, 0.25, 3.0 }, { "/takes/b.wav", 6.0, 0.0, 2.5 } };
const char* const twoItemsText = "/takes/a.wav@1.5+0.25/3 /takes/b.wav@6+0/2.5";
} // namespace

// Compares the whole log after each hook, so a wrong kind, a wrong order or an additional call
// fails. The starts ask for the tip and the resets and stops do not. With no refusal set, no
// "notice" may appear either.
TEST (CleanAnalysisActions, EveryHookCallsItsOperationWithItsKindAndItsMediaTipFirst)
{
    RecordedActions r;
    r.processorActions.hostTrackName = "Lead Vox";
    auto& p = *r.panel;
    const juce::String media = twoItemsText;
    struct Case
    {
        std::function<void()> hook;
        juce::String expected;
    };
    // In the order the hooks are installed; the start tip is asked for before every start.
    const Case cases[] = {
        { [&]
          { p.onBreathAnalyzeCapture(); },
          "tip, capture breath" },
        { [&]
          { p.onBreathReset(); },
          "reset breath" },
        { [&]
          { p.onBreathAnalyzeMedia (twoItems); },
          "tip, media breath " + media },
        { [&]
          { p.onRoomAnalyzeCapture(); },
          "tip, capture room" },
        { [&]
          { p.onRoomReset(); },
          "reset room" },
        { [&]
          { p.onRoomAnalyzeMedia (twoItems); },
          "tip, media room " + media },
        { [&]
          { EXPECT_EQ (p.getTrackName(), "Lead Vox"); },
          "track name" },
        { [&]
          { p.onRoomStop(); },
          "stop room" },
        { [&]
          { p.onNoiseAnalyzeCapture(); },
          "tip, capture noise" },
        { [&]
          { p.onNoiseReset(); },
          "reset noise" },
        { [&]
          { p.onNoiseAnalyzeMedia (twoItems); },
          "tip, media noise " + media },
        { [&]
          { p.onNoiseStop(); },
          "stop noise" },
        { [&]
          { p.onClickAnalyzeCapture(); },
          "tip, capture click" },
        { [&]
          { p.onClickReset(); },
          "reset click" },
        { [&]
          { p.onClickAnalyzeMedia ({}); },
          "tip, media click" },
        { [&]
          { p.onClickStop(); },
          "stop click" },
    };
    for (const auto& c : cases)
    {
        // The track name case also checks its return value inside the hook, before the log is
        // compared.
        c.hook();
        EXPECT_EQ (r.takeLog(), c.expected);
    }

    // The suggestions: their parameters, then the result tip.
    p.onRoomApplySuggestions (0.4f, 180.0f);
    p.onNoiseApplySuggestions (0.3f, 0.7f, 60.0f);
    p.onClickApplySuggestion (0.45f);
    // Three tips and nothing else: applying a suggestion calls no operation of the processor.
    EXPECT_EQ (r.takeLog(), "tip, tip, tip");
    EXPECT_NEAR (r.plain (ParameterIds::cleanDeroomAmount), 0.4f, 1e-6f);
    // The millisecond values get a wider tolerance, as the way through the normalised float costs
    // more absolute precision at 180 than at 0.4.
    EXPECT_NEAR (r.plain (ParameterIds::cleanDeroomTailMs), 180.0f, 1e-3f);
    EXPECT_NEAR (r.plain (ParameterIds::cleanDenoiseAmount), 0.3f, 1e-6f);
    EXPECT_NEAR (r.plain (ParameterIds::cleanDenoisePresence), 0.7f, 1e-6f);
    EXPECT_NEAR (r.plain (ParameterIds::cleanDenoiseSmoothMs), 60.0f, 1e-3f);
    EXPECT_NEAR (r.plain (ParameterIds::cleanClickSensitivity), 0.45f, 1e-6f);

    EXPECT_EQ (r.processorActions.getTrackName(), "Lead Vox");
    // The name is changed after the hooks were installed, which shows that the hook asks anew and
    // keeps no copy.
    r.processorActions.hostTrackName = {};
    EXPECT_EQ (p.getTrackName(), "");
}

// Each block builds its own RecordedActions, because the flag behind the tip must start out clear
// in all three situations.
TEST (CleanAnalysisActions, TheStartTipSpeaksOnceOnTheFirstStartAndNotForRoomNoiseOrClickDuringMasterAuto)
{
    const juce::String tip = CleanAnalysisActions::startTipText;
    {
        SCOPED_TRACE ("outside Master AUTO: the first start of any analysis, once");
        RecordedActions r;
        // The clock stands still, so the time of the spoken line can be compared exactly with this
        // one.
        const auto now = r.f.clock.highResolutionMs();
        r.startFromCapture (TrackAnalysisKind::noise);
        EXPECT_TRUE (r.shows (tip));
        EXPECT_EQ (r.f.editor->getLastCatLineMs(), now) << "which holds back the next tip line";
        // One millisecond before the 8000 ms are over, the bubble must not have begun to fade.
        r.f.clock.setNow (now + 7999.0);
        UiTick::run (r.bubble());
        EXPECT_EQ (r.bubble().getFadeAlpha(), 1.0f) << "shown for 8 s";

        r.quiet();
        // Another kind started from media and the first kind started again both stay silent: the
        // flag is shared by all kinds and both ways to start.
        r.panel->onBreathAnalyzeMedia (twoItems);
        r.startFromCapture (TrackAnalysisKind::noise);
        EXPECT_FALSE (r.bubble().isVisible());
    }
    {
        SCOPED_TRACE ("during Master AUTO: room, noise and click quiet, breath not");
        RecordedActions r;
        r.masterAuto = true;
        r.panel->onRoomAnalyzeMedia (twoItems);
        r.startFromCapture (TrackAnalysisKind::noise);
        r.startFromCapture (TrackAnalysisKind::click);
        r.startFromCapture (TrackAnalysisKind::room);
        // No "tip" stands before these starts, so the editor was not even asked and the flag could
        // not be set by them.
        EXPECT_EQ (r.takeLog(), "media room " + juce::String (twoItemsText) + ", capture noise, capture click, capture room");
        EXPECT_FALSE (r.bubble().isVisible());
        EXPECT_EQ (r.f.editor->getLastCatLineMs(), 0.0);

        // Master AUTO is still on here; a breath start speaks all the same, which proves that the
        // four starts before did not use up the tip.
        r.startFromCapture (TrackAnalysisKind::breath);
        EXPECT_TRUE (r.shows (tip)) << "the flag stayed clear";
        r.quiet();
        r.masterAuto = false;
        // A room start outside Master AUTO would speak if the flag were clear, so its silence
        // shows that the breath start has set it.
        r.startFromCapture (TrackAnalysisKind::room);
        EXPECT_FALSE (r.bubble().isVisible()) << "and is set now";
    }
    {
        SCOPED_TRACE ("comments off: none, and the flag stays clear");
        RecordedActions r (false);
        // The tip is asked for, but an editor with comments off does not show it and must not mark
        // it as shown.
        r.startFromCapture (TrackAnalysisKind::room);
        EXPECT_FALSE (r.bubble().isVisible());
        EXPECT_EQ (r.f.editor->getLastCatLineMs(), 0.0);
        r.f.editor->handleGearMenuResult (GearMenuModel::Ids::catComments);
        // Asserted, because the check for the tip below means nothing while the comments are off.
        ASSERT_TRUE (r.f.editor->areCatCommentsEnabled());
        // Clears away anything that switching the comments on may have shown, so the tip seen next
        // comes from the click start.
        r.quiet();
        r.startFromCapture (TrackAnalysisKind::click);
        EXPECT_TRUE (r.shows (tip));
    }
}

// Applies suggestions with and without Master AUTO and checks the values written and the gestures
// around them. A host records a change as one undoable move when it lies between one begin and one
// end.
TEST (CleanAnalysisActions, SuggestionsAreWrittenOneGestureEachAndHeldBackDuringMasterAuto)
{
    struct Case
    {
        const char* what;
        bool masterAuto;
        std::function<void (CleanSection&)> apply;
        // Serves twice: as the expected result, and as the values set beforehand in the second
        // round.
        std::vector<std::pair<const char*, float>> written;
    };
    // The Master AUTO values fit a scaled amount with a ceiling: for room 0.2 x 0.78 = 0.156,
    // while 0.5 x 0.78 = 0.39 is cut to 0.30; for noise 0.25 x 0.72 = 0.18, while 0.36 is cut to
    // 0.26. The others show limits: a room tail of 300 becomes 260 and one of 20 becomes 50, a
    // presence of 0.4 is raised to 0.58 and 0.9 stays, a smoothing of 20 becomes 35 and 150
    // becomes 120, and a click sensitivity of 0.65 is cut to 0.55.
    const Case cases[] = {
        { "room", false, [] (CleanSection& p)
          { p.onRoomApplySuggestions (0.5f, 300.0f); },
          { { ParameterIds::cleanDeroomAmount, 0.5f }, { ParameterIds::cleanDeroomTailMs, 300.0f } } },
        { "room, Master AUTO", true, [] (CleanSection& p)
          { p.onRoomApplySuggestions (0.5f, 300.0f); },
          { { ParameterIds::cleanDeroomAmount, 0.30f }, { ParameterIds::cleanDeroomTailMs, 260.0f } } },
        { "room, Master AUTO, short tail", true, [] (CleanSection& p)
          { p.onRoomApplySuggestions (0.2f, 20.0f); },
          { { ParameterIds::cleanDeroomAmount, 0.156f }, { ParameterIds::cleanDeroomTailMs, 50.0f } } },
        { "noise", false, [] (CleanSection& p)
          { p.onNoiseApplySuggestions (0.5f, 0.4f, 20.0f); },
          { { ParameterIds::cleanDenoiseAmount, 0.5f }, { ParameterIds::cleanDenoisePresence, 0.4f }, { ParameterIds::cleanDenoiseSmoothMs, 20.0f } } },
        { "noise, Master AUTO", true, [] (CleanSection& p)
          { p.onNoiseApplySuggestions (0.5f, 0.4f, 20.0f); },
          { { ParameterIds::cleanDenoiseAmount, 0.26f }, { ParameterIds::cleanDenoisePresence, 0.58f }, { ParameterIds::cleanDenoiseSmoothMs, 35.0f } } },
        { "noise, Master AUTO, within the limits", true, [] (CleanSection& p)
          { p.onNoiseApplySuggestions (0.25f, 0.9f, 150.0f); },
          { { ParameterIds::cleanDenoiseAmount, 0.18f }, { ParameterIds::cleanDenoisePresence, 0.9f }, { ParameterIds::cleanDenoiseSmoothMs, 120.0f } } },
        { "click", false, [] (CleanSection& p)
          { p.onClickApplySuggestion (0.65f); },
          { { ParameterIds::cleanClickSensitivity, 0.65f } } },
        { "click, Master AUTO", true, [] (CleanSection& p)
          { p.onClickApplySuggestion (0.65f); },
          { { ParameterIds::cleanClickSensitivity, 0.55f } } },
    };
    // Every case runs twice, since a gesture is expected even when the parameter already holds the
    // value to be written.
    for (const auto& c : cases)
        for (const bool alreadyThere : { false, true })
        {
            SCOPED_TRACE (juce::String (c.what) + (alreadyThere ? ", values already there" : ""));
            RecordedActions r;
            r.masterAuto = c.masterAuto;
            if (alreadyThere)
                for (const auto& [id, value] : c.written)
                {
                    auto* parameter = r.f.processor.parameters.getParameter (id);
                    // The host-facing setter takes the normalised value, while the table holds
                    // plain ones.
                    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
                }
            // Anything counted while the fixture was set up is dropped, so the counts below belong
            // to the one apply call.
            r.gestures.clear();

            c.apply (*r.panel);

            for (const auto& [id, value] : c.written)
            {
                EXPECT_NEAR (r.plain (id), value, 1e-4f) << id;
                EXPECT_EQ (r.gestures.begunByIndex[r.indexOf (id)], 1) << id;
            }
            // The totals equal the number of expected parameters, 3 for noise, so no gesture
            // touched another parameter and none was left open.
            EXPECT_EQ (r.gestures.begun, (int) c.written.size());
            EXPECT_EQ (r.gestures.ended, (int) c.written.size());
        }
}

// The tree built here has the amount and the smoothing but no presence, so one of the three noise
// values has nowhere to go.
TEST (CleanAnalysisActions, AMissingParameterIsSkippedAndTheOthersAreWritten)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (ParameterIds::cleanDenoiseAmount, "Amount", 0.0f, 1.0f, 0.0f));
    // The defaults, 0 and 40, differ from the values applied, so a skipped write could not pass as
    // a successful one.
    layout.add (std::make_unique<juce::AudioParameterFloat> (ParameterIds::cleanDenoiseSmoothMs, "Smooth", 0.0f, 200.0f, 40.0f));
    NullProcessor host;
    juce::AudioProcessorValueTreeState tree (host, nullptr, "Parameters", std::move (layout));
    // Watches the host that owns the small tree; the counter inside RecordedActions watches the
    // other processor and would see nothing.
    GestureCounter gestures (host);
    RecordedActions r (true, &tree);

    r.panel->onNoiseApplySuggestions (0.3f, 0.7f, 60.0f);
    EXPECT_NEAR (tree.getRawParameterValue (ParameterIds::cleanDenoiseAmount)->load(), 0.3f, 1e-6f);
    EXPECT_NEAR (tree.getRawParameterValue (ParameterIds::cleanDenoiseSmoothMs)->load(), 60.0f, 1e-3f);
    EXPECT_EQ (gestures.begun, 2);
    EXPECT_EQ (gestures.ended, 2);
}

// A result during Master AUTO must leave the flag clear, so the first result afterwards still
// explains itself, whichever tool it comes from.
TEST (CleanAnalysisActions, TheResultTipSpeaksOncePerEditorAndNotForAResultDuringMasterAuto)
{
    const juce::String tip = CleanAnalysisActions::resultTipText;
    RecordedActions r;
    r.masterAuto = true;
    r.panel->onRoomApplySuggestions (0.2f, 100.0f);
    EXPECT_EQ (r.takeLog(), "") << "not even asked for";
    EXPECT_FALSE (r.bubble().isVisible());

    r.masterAuto = false;
    const auto now = r.f.clock.highResolutionMs();
    r.panel->onClickApplySuggestion (0.3f);
    EXPECT_TRUE (r.shows (tip));
    EXPECT_EQ (r.f.editor->getLastCatLineMs(), now);

    r.quiet();
    // Results of the two other tools stay silent: they share one flag with click.
    r.panel->onNoiseApplySuggestions (0.2f, 0.5f, 40.0f);
    r.panel->onRoomApplySuggestions (0.2f, 100.0f);
    EXPECT_FALSE (r.bubble().isVisible());

    // The first editor is still alive here, so the flag cannot be one that is shared by the whole
    // program.
    RecordedActions another;
    another.panel->onNoiseApplySuggestions (0.2f, 0.5f, 40.0f);
    EXPECT_TRUE (another.shows (tip)) << "a new editor explains it once more";
}

TEST (CleanAnalysisActions, AStartTheProcessorRefusesTellsItsReasonOnce)
{
    RecordedActions r;
    r.startFromCapture (TrackAnalysisKind::room); // the start tip out of the way
    r.quiet();

    // Set for click alone and used up by the next click start.
    r.processorActions.refusals[TrackAnalysisKind::click] = "Not now: play the project first";
    r.panel->onClickAnalyzeMedia (twoItems);
    // The notice comes last because the reason exists only once the start has been tried. "tip" is
    // logged too, but its flag is already set, so the bubble is free for the reason.
    EXPECT_EQ (r.takeLog(), "tip, media click " + juce::String (twoItemsText) + ", notice");
    EXPECT_TRUE (r.shows ("Not now: play the project first"));

    r.quiet();
    // The same start again is accepted, since the recorder has erased the refusal and left an
    // empty status.
    r.panel->onClickAnalyzeMedia (twoItems);
    r.startFromCapture (TrackAnalysisKind::breath);
    EXPECT_EQ (r.takeLog(), "tip, media click " + juce::String (twoItemsText) + ", tip, capture breath") << "accepted: nothing to tell";
    EXPECT_FALSE (r.bubble().isVisible());
}

// Uses the real processor without calling prepareToPlay(), which is the condition a media start is
// refused for.
TEST (CleanAnalysisActions, TheEditorsCleanPanelTellsWhyAnUnpreparedProcessorRefusesMedia)
{
    ScopedEnvironment noDemo { "CV_DEMO_CAT_BUBBLE", std::nullopt };
    ScopedEnvironment noWelcome { "CV_SCREEN_BOOT", "0" };
    EditorFixture f;
    auto& clean = dynamic_cast<CleanSection&> (f.editor->getPanel (1));
    auto& bubble = f.editor->getCatBubble();

    clean.onRoomAnalyzeCapture(); // the start tip out of the way; a capture start is never refused
    EXPECT_EQ (bubble.getText(), CleanAnalysisActions::startTipText);
    bubble.setVisible (false);

    clean.onNoiseAnalyzeMedia (twoItems);
    EXPECT_TRUE (bubble.isVisible());
    EXPECT_EQ (bubble.getText(), CorvaneAudioProcessor::unpreparedMediaStatus);
    // The refusal comes before any worker is created.
    EXPECT_EQ (f.processor.noiseWorker, nullptr);
    EXPECT_EQ (clean.getTrackName(), "") << "no host named the track";
}

TEST (CleanAnalysisActions, AMediaRunThatCouldNotReadItsFilesEndsWithTheReasonSaid)
{
    ScopedEnvironment noDemo { "CV_DEMO_CAT_BUBBLE", std::nullopt };
    ScopedEnvironment noWelcome { "CV_SCREEN_BOOT", "0" };
    EditorFixture f;
    f.processor.setPlayConfigDetails (2, 2, 48000.0, 512);
    // Prepared, so that the start is accepted and the failure comes later, from reading the file.
    f.processor.prepareToPlay (48000.0, 512);
    auto& clean = dynamic_cast<CleanSection&> (f.editor->getPanel (1));
    auto& bubble = f.editor->getCatBubble();
    const juce::File gone = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-no-such-take.wav");
    clean.onRoomAnalyzeMedia ({ { gone.getFullPathName(), 0.0, 0.0, 1.0 } });
    // The hook was called directly, so the panel is put into its analysing display by hand before
    // it is polled.
    clean.showRoomAnalyzingUI();
    EXPECT_EQ (bubble.getText(), CleanAnalysisActions::startTipText) << "the start itself was accepted";
    ASSERT_NE (f.processor.roomWorker, nullptr);
    // Waiting for the worker to end makes a single poll enough; the 60 s are just a limit against
    // hanging.
    ASSERT_TRUE (f.processor.roomWorker->waitForThreadToExit (60000));
    clean.pollRoomAnalyzer();
    EXPECT_TRUE (bubble.isVisible());
    EXPECT_EQ (bubble.getText(), AnalysisWorker::unreadableMediaStatus);

    // The bubble is hidden by hand, so a second poll that repeated the reason would make it
    // visible again.
    bubble.setVisible (false);
    clean.pollRoomAnalyzer();
    EXPECT_FALSE (bubble.isVisible()) << "said once per run";
}
