/*
 * Drives the tuning panel through its real inputs and reads back texts, levels, colours and
 * parameter values. The fixture holds the host parameters, the meter bus and the content. A test
 * writes parameters or bus values, lets the message loop run so that clicks and posted reactions
 * arrive, moves the manual clock where time counts, and runs a tick that carries the bus into the
 * panel. Parameter reactions need the message loop and bus values need a tick, so leaving out
 * either step means checking an old state.
 */
#include <gtest/gtest.h>

#include "support/NullProcessor.h"
#include "ui/rig/ManualUiClock.h"
#include "ui/rig/RepaintLog.h"
#include "ui/suite/EffectsWindowContentFixture.h"
#include "ui/theme/HeaderLook.h"

#include <optional>

// The tuning panel's live side: Find Key, the readout on the meter data bus, the status chip's state, the styles and
// the reactions to the tuning parameters.

namespace Id = ParameterIds;

namespace
{
/** The content with tuning on or off and the mode given, its reactions to those parameters run. */
EffectsWindowContent& openWith (VocalToolsContent& tools, bool tuningOn, int mode = 1)
{
    // Mode 1 is the default because mode 0 with tuning on shows Live Safe whatever the bus says,
    // which would hide the states that depend on activity and confidence.
    tools.automate (Id::tuningOn, tuningOn ? 1.0f : 0.0f);
    tools.automate (Id::mode, (float) mode);
    auto& content = tools.open();
    MessagePump::runFor (20);
    return content;
}

/** Ticks every 50 ms until the Find Key listen ends or `untilMs` after the click has passed; the key turns stable on
    the bus from `stableFromMs` on. Returns when after the click the listen ended. */
std::optional<double> listen (VocalToolsContent& tools, ManualUiClock& clock, double stableFromMs, double untilMs = 12000.0)
{
    // The content must be open and the click already handled: this neither opens nor clicks. Time
    // is counted from the call, so it equals the time since the click only if the clock has not
    // moved in between. An empty result means the listen was still running at `untilMs`.
    auto& content = *tools.content;
    for (double t = 50.0; t <= untilMs; t += 50.0)
    {
        clock.advance (50.0);
        // Set before the tick, so the tick at time t already sees it: with `stableFromMs` 1000 the
        // 20th tick is the first to find a stable key.
        tools.bus.keyStable = t >= stableFromMs;
        UiTick::run (content);
        if (! content.isFindKeyListening())
            return t;
    }
    return std::nullopt;
}

/** The areas repainted below the header, whose beat screen moves on every tick. */
std::vector<juce::Rectangle<int>> belowTheHeader (const RepaintLog& log, const EffectsWindowContent& content)
{
    std::vector<juce::Rectangle<int>> areas;
    // An area that touches the header or the 8 pixels around it is left out whole.
    for (const auto& area : log.areas())
        if (! area.intersects (content.getHeaderArea().expanded (8)))
            areas.push_back (area);
    return areas;
}

std::vector<EffectsWindowContent::TuningReadout*> cellsOf (EffectsWindowContent& content)
{
    // The order IN, TARGET, LOCK, CORR is relied on by the tests that compare the cells with
    // arrays by index. The pointers are good only as long as the content lives.
    return { &content.inReadout, &content.targetReadout, &content.lockReadout, &content.corrReadout };
}

/** A parameter tree with a `tuningScale` choice and no `tuningKey`. */
class TreeWithoutTuningKey : public NullProcessor
{
public:
    // `layout()` is static, so it can run in this initialiser while the object is still being
    // built.
    juce::AudioProcessorValueTreeState tree { *this, nullptr, "Parameters", layout() };

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout parameters;
        // Index 1 is "Minor", the text expected after a detected scale of 1.
        parameters.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { Id::tuningScale, 1 }, "Tuning Scale", juce::StringArray { "Major", "Minor", "Harm Minor" }, 0));
        return parameters;
    }
};
} // namespace

TEST (TuningFindKey, AClickStartsOneListenThatCountsDownOnTheButton)
{
    ManualUiClock clock;
    VocalToolsContent tools;
    auto& content = tools.open();
    int started = 0;
    content.onFindKeyStarted = [&]
    { ++started; };

    // triggerClick() only posts the click, so the test has to pump messages until the callback
    // reports the start.
    content.findKeyButton.triggerClick();
    MessagePump::runUntil ([&]
                           { return started > 0; });
    EXPECT_EQ (started, 1);
    EXPECT_TRUE (content.isFindKeyListening());
    EXPECT_EQ (content.findKeyButton.getButtonText(), "8s");
    EXPECT_TRUE (content.findKeyButton.getToggleState());

    content.findKeyButton.triggerClick();
    // Gives the posted second click time to arrive; without it the count would stay 1 for the
    // wrong reason.
    MessagePump::runFor (20);
    EXPECT_EQ (started, 1) << "a second click while listening is ignored";

    // The seconds left, rounded up, follow the clock whatever the ticks' spacing.
    const std::pair<double, const char*> steps[] { { 50.0, "8s" }, { 950.0, "7s" }, { 2500.0, "5s" }, { 300.0, "5s" }, { 3400.0, "1s" }, { 790.0, "1s" }, { 20.0, "0s" } };
    // The steps add up. At 1000 ms 7 s are left, at 3500 ms 4.5 s show as "5s", at 3800 ms 4.2 s
    // still do, at 7990 ms the last 10 ms show as "1s", and at 8010 ms the text stops at "0s"
    // instead of going negative.
    for (const auto& [advanceMs, text] : steps)
    {
        clock.advance (advanceMs);
        UiTick::run (content);
        EXPECT_EQ (content.findKeyButton.getButtonText(), text) << "after " << advanceMs << " ms more";
    }
    EXPECT_TRUE (content.isFindKeyListening());
    // The clock stands still here: the tick at 8010 ms only showed "0s", and it takes this further
    // tick to end the listen.
    UiTick::run (content);
    EXPECT_FALSE (content.isFindKeyListening()) << "the time is over";
    EXPECT_EQ (content.findKeyButton.getButtonText(), "No Key");
    EXPECT_FALSE (content.findKeyButton.getToggleState());
}

TEST (TuningFindKey, AStableKeyIsTakenOnlyAfterTwoSecondsAndOnlyWithinEight)
{
    struct Case
    {
        const char* what;
        double stableFromMs;
        double earliestEndMs, latestEndMs;
        bool written;
    };
    // Each window is 100 ms wide, two steps of `listen`, because the end is noticed by a tick and
    // may come one tick after the limit. A key stable from the click still waits for 2000 ms, and
    // one that turns stable at 7900 ms is taken straight away.
    const Case cases[] {
        { "stable at 1 s", 1000.0, 2000.0, 2100.0, true },
        { "stable from the click", 0.0, 2000.0, 2100.0, true },
        { "stable at 7.9 s", 7900.0, 7900.0, 8000.0, true },
        { "stable at 9 s", 9000.0, 8000.0, 8100.0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ManualUiClock clock;
        VocalToolsContent tools;
        // Key and scale lie on the bus from the start, so the stable flag alone decides whether
        // they are written.
        tools.bus.detectedKey = 4;
        tools.bus.detectedScale = 1;
        auto& content = tools.open();
        tools.gestures.clear();

        content.findKeyButton.triggerClick();
        MessagePump::runUntil ([&]
                               { return content.isFindKeyListening(); });
        const auto endedAt = listen (tools, clock, c.stableFromMs);
        ASSERT_TRUE (endedAt.has_value());
        EXPECT_GE (*endedAt, c.earliestEndMs);
        EXPECT_LE (*endedAt, c.latestEndMs);
        EXPECT_FALSE (content.findKeyButton.getToggleState());
        EXPECT_EQ (content.findKeyButton.getButtonText(), c.written ? "Find Key" : "No Key");
        // 12 and 0 are the values the parameters keep when nothing is written; a detected key is
        // at most 11.
        EXPECT_EQ (tools.plain (Id::tuningKey), c.written ? 4.0f : 12.0f);
        EXPECT_EQ (tools.plain (Id::tuningScale), c.written ? 1.0f : 0.0f);
        EXPECT_EQ (tools.gestures.begun, 0) << "written directly";
    }
}

TEST (TuningFindKey, WritesTheDetectedKeyAndScaleLimitedToTheirChoices)
{
    struct Case
    {
        int key, scale;
        const char* keyText;
        const char* scaleText;
    };
    // Keys are limited to 0..11 and scales to 0..2: 14 becomes 11 ("B"), 5 becomes 2 ("Harm
    // Minor"), and -3 and -1 both become 0 ("C", "Major"). The scale parameter itself has more
    // choices, so its own range would not stop a 5.
    for (const auto& c : { Case { 11, 1, "B", "Minor" }, Case { 14, 5, "B", "Harm Minor" }, Case { -3, -1, "C", "Major" } })
    {
        SCOPED_TRACE (juce::String (c.key) + ", " + juce::String (c.scale));
        ManualUiClock clock;
        VocalToolsContent tools;
        // A scale that no detection can write, so that even "Major", the value at rest, proves a
        // write.
        tools.automate (Id::tuningScale, 7.0f);
        tools.bus.detectedKey = c.key;
        tools.bus.detectedScale = c.scale;
        auto& content = tools.open();
        content.findKeyButton.triggerClick();
        MessagePump::runUntil ([&]
                               { return content.isFindKeyListening(); });
        ASSERT_TRUE (listen (tools, clock, 0.0).has_value());
        EXPECT_EQ (tools.host.parameter (Id::tuningKey).getCurrentValueAsText(), c.keyText);
        EXPECT_EQ (tools.host.parameter (Id::tuningScale).getCurrentValueAsText(), c.scaleText);
        EXPECT_EQ (content.keyBox.getText(), c.keyText) << "the KEY box follows";
        EXPECT_EQ (content.scaleBox.getText(), c.scaleText);
    }

    // A tree without `tuningKey`: the scale is still written.
    ManualUiClock clock;
    // Tree and bus are declared before the content, so the content built on them is destroyed
    // first.
    TreeWithoutTuningKey partial;
    MeterDataBus bus;
    bus.keyStable = true;
    bus.detectedScale = 1;
    EffectsWindowContent content (partial.tree, bus);
    content.findKeyButton.triggerClick();
    MessagePump::runUntil ([&]
                           { return content.isFindKeyListening(); });
    // `listen` works on the fixture only, so here the flag is set beforehand and the clock runs
    // the ticks.
    clock.runTicks (content, 60);
    EXPECT_FALSE (content.isFindKeyListening());
    EXPECT_EQ (partial.tree.getParameter (Id::tuningScale)->getCurrentValueAsText(), "Minor");
}

TEST (TuningFindKey, NoKeyTurnsBackIntoFindKeyUnlessListeningAgainOrGone)
{
    ManualUiClock clock;
    const auto timedOut = []
    {
        // Returned with the listen still running. The fixture sits on the heap, so handing it out
        // of the lambda does not move it.
        auto tools = std::make_unique<VocalToolsContent>();
        tools->open().findKeyButton.triggerClick();
        MessagePump::runUntil ([&]
                               { return tools->content->isFindKeyListening(); });
        return tools;
    };
    auto restored = timedOut();
    auto listeningAgain = timedOut();
    auto gone = timedOut();
    double start = 0.0; // taken before the last one times out, so its "No Key" shows no earlier, however busy the machine
    // `restored` comes last, so `start` ends up as the moment before its own time-out. All three
    // share the clock: the first listen moves it past the eight seconds of the others, which then
    // end within their first ticks.
    for (auto* tools : { gone.get(), listeningAgain.get(), restored.get() })
    {
        start = juce::Time::getMillisecondCounterHiRes();
        // Stability at 1.0e9 ms lies far beyond the 12000 ms that `listen` runs, so the listen can
        // end only by its time limit.
        ASSERT_TRUE (listen (*tools, clock, 1.0e9).has_value());
        EXPECT_EQ (tools->content->findKeyButton.getButtonText(), "No Key");
    }

    listeningAgain->content->findKeyButton.triggerClick(); // accepted while "No Key" shows
    // Destroyed while its "No Key" still waits to be turned back; pumping messages below must not
    // reach the dead content.
    gone->content.reset();
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return restored->content->findKeyButton.getButtonText() == "Find Key"; },
                                        60000));
    // Measured in real time, because nothing advances the manual clock after the listens and the
    // text still turns back.
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, 1300.0);
    // `listeningAgain` timed out before `restored`, so its own return to "Find Key" is due by now
    // and would show if the new click had not called it off.
    MessagePump::runFor (100);
    EXPECT_EQ (listeningAgain->content->findKeyButton.getButtonText(), "8s") << "the countdown stays";
    EXPECT_TRUE (listeningAgain->content->isFindKeyListening());
}

TEST (TuningReadoutValues, FollowTheBusWhileTuningIsOnOrFindKeyListens)
{
    const auto teal = HeaderLook::accentTeal;
    const auto orange = HeaderLook::accentOrange;
    struct Case
    {
        const char* what;
        bool tuningOn, listening;
        float hz, target, confidence, correction, activity;
        // IN needs a confidence above 0.2 and a pitch that is not too low: 19 Hz gives "--" even
        // at 0.9. A target of -1 means no note. LOCK is the confidence in whole percent, limited
        // to 100, so 0.574 reads "57%" and 1.7 reads "100%". CORR carries a sign and two decimals,
        // but 0.005 either way reads "0 st".
        const char *in, *targetText, *lock, *corr;
        // IN shows 0.65 of the confidence while it names a note: 0.8 gives 0.52 and 0.574 gives
        // 0.3731. TARGET shows the full confidence while it has a note, and LOCK shows it in any
        // case. CORR follows the activity, not the correction. Values are limited to 0..1, so an
        // activity of 1.4 gives 1 and -0.2 gives 0.
        float inLevel, targetLevel, lockLevel, corrLevel;
        // Orange for a negative correction, even for -0.005, whose text is already "0 st".
        juce::Colour corrAccent;
        // Find Key alone keeps the cells lit with tuning off; IN and LOCK then follow the bus,
        // while TARGET stays empty even with note 64 on it.
        bool dimmed;
    };
    const Case cases[] {
        { "a note held", true, false, 440.0f, 69.0f, 0.8f, 0.35f, 0.5f, "A4", "A4", "80%", "+0.35 st", 0.52f, 0.8f, 0.8f, 0.5f, teal, false },
        { "confidence not above 0.2", true, false, 440.0f, 60.0f, 0.2f, -1.2f, 0.3f, "--", "C4", "20%", "-1.20 st", 0.0f, 0.2f, 0.2f, 0.3f, orange, false },
        { "below 20 Hz", true, false, 19.0f, -1.0f, 0.9f, 0.0f, 0.0f, "--", "--", "90%", "0 st", 0.0f, 0.0f, 0.9f, 0.0f, teal, false },
        { "lock rounded", true, false, 261.63f, 60.4f, 0.574f, 1.5f, 1.4f, "C4", "C4", "57%", "+1.50 st", 0.3731f, 0.574f, 0.574f, 1.0f, teal, false },
        { "a hair below zero", true, false, 0.0f, 62.0f, 1.7f, -0.005f, -0.2f, "--", "D4", "100%", "0 st", 0.0f, 1.0f, 1.0f, 0.0f, orange, false },
        { "a hair above zero", true, false, 0.0f, 62.0f, 0.1f, 0.005f, 0.0f, "--", "D4", "10%", "0 st", 0.0f, 0.1f, 0.1f, 0.0f, teal, false },
        { "tuning off, Find Key listening", false, true, 440.0f, 64.0f, 0.5f, 0.0f, 0.0f, "A4", "--", "50%", "0 st", 0.325f, 0.0f, 0.5f, 0.0f, teal, false },
        { "tuning off and not listening", false, false, 440.0f, 64.0f, 0.5f, 0.7f, 0.6f, "--", "--", "0%", "0 st", 0.0f, 0.0f, 0.0f, 0.0f, teal, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ManualUiClock clock;
        VocalToolsContent tools;
        auto& content = openWith (tools, c.tuningOn);
        if (c.listening)
            content.findKeyButton.triggerClick();
        // Delivers the posted click, so that the tick below already finds the panel listening.
        MessagePump::runFor (20);
        tools.bus.tuningPitchHz = c.hz;
        tools.bus.tuningTargetNote = c.target;
        tools.bus.tuningConfidence = c.confidence;
        tools.bus.tuningCorrection = c.correction;
        tools.bus.tuningActivity = c.activity;
        clock.advance (50.0);
        UiTick::run (content);

        const char* texts[] { c.in, c.targetText, c.lock, c.corr };
        const float levels[] { c.inLevel, c.targetLevel, c.lockLevel, c.corrLevel };
        const auto cells = cellsOf (content);
        for (size_t i = 0; i < cells.size(); ++i)
        {
            EXPECT_EQ (cells[i]->getValueText(), texts[i]) << cells[i]->getCaption();
            EXPECT_NEAR (cells[i]->getLevel(), levels[i], 1.0e-4f) << cells[i]->getCaption();
            EXPECT_EQ (cells[i]->isDimmed(), c.dimmed) << cells[i]->getCaption();
        }
        EXPECT_EQ (content.corrReadout.getAccent(), c.corrAccent);
        EXPECT_EQ (content.targetReadout.getAccent(), teal);
    }
}

TEST (TuningReadoutValues, TheTargetOutlivesItsNoteByElevenTicks)
{
    ManualUiClock clock;
    VocalToolsContent tools;
    auto& content = openWith (tools, true);
    tools.bus.tuningConfidence = 0.6f;
    tools.bus.tuningTargetNote = 64.0f;
    UiTick::run (content);
    EXPECT_EQ (content.targetReadout.getValueText(), "E4");

    tools.bus.tuningTargetNote = -1.0f;
    for (int tick = 1; tick <= 11; ++tick)
    {
        // The hold is counted in ticks, not in time: the clock is not advanced here and the name
        // still runs out. The level stays at the confidence for as long as the name is held.
        UiTick::run (content);
        EXPECT_EQ (content.targetReadout.getValueText(), "E4") << "tick " << tick;
        EXPECT_FLOAT_EQ (content.targetReadout.getLevel(), 0.6f);
    }
    UiTick::run (content);
    EXPECT_EQ (content.targetReadout.getValueText(), "--") << "the 12th tick";
    EXPECT_EQ (content.targetReadout.getLevel(), 0.0f);

    // Switched off, the held name is forgotten at once.
    tools.bus.tuningTargetNote = 67.0f;
    // The panel now holds "G4". One tick runs with tuning off while note 67 is still on the bus,
    // so it is the switch and not a missing note that clears the name.
    UiTick::run (content);
    tools.automate (Id::tuningOn, 0.0f);
    MessagePump::runFor (20);
    UiTick::run (content);
    // The note goes before tuning comes back, so a "G4" in the next tick could only be the held
    // name, well inside its eleven ticks.
    tools.bus.tuningTargetNote = -1.0f;
    tools.automate (Id::tuningOn, 1.0f);
    MessagePump::runFor (20);
    UiTick::run (content);
    EXPECT_EQ (content.targetReadout.getValueText(), "--");
}

TEST (TuningReadoutValues, AnIdleReadoutRestsWithoutRepainting)
{
    ManualUiClock clock;
    VocalToolsContent tools;
    auto& content = openWith (tools, true);
    // JUCE ignores repaint calls on an invisible component, so an empty log would prove nothing
    // without this.
    content.setVisible (true);
    // These values stay on the bus after tuning is switched off, so the resting texts and levels
    // below come from the switch and not from an empty bus.
    tools.bus.tuningPitchHz = 440.0f;
    tools.bus.tuningConfidence = 0.9f;
    tools.bus.tuningActivity = 0.5f;
    tools.bus.tuningCorrection = 0.4f;
    UiTick::run (content);
    EXPECT_EQ (content.getTuningStatus(), "Correcting");

    tools.automate (Id::tuningOn, 0.0f);
    MessagePump::runFor (20);
    RepaintLog log (content);
    UiTick::run (content);
    EXPECT_EQ (content.getTuningStatus(), "Off");
    for (auto* cell : cellsOf (content))
    {
        EXPECT_TRUE (cell->isDimmed());
        EXPECT_EQ (cell->getLevel(), 0.0f);
    }
    EXPECT_EQ (content.lockReadout.getValueText(), "0%");

    // The first tick after switching off may still repaint cells on their way to rest; only the
    // ticks after it have to be quiet.
    log.clear();
    for (int tick = 0; tick < 3; ++tick)
        UiTick::run (content);
    EXPECT_TRUE (belowTheHeader (log, content).empty()) << "nothing of the tuning panel moved";
}

TEST (TuningReadoutValues, TheChipShowsTheTuningStateAndRepaintsOnlyWhenItChanges)
{
    struct Case
    {
        bool tuningOn;
        int mode;
        float activity, confidence;
        const char* status;
    };
    // The checks rank in this order: tuning off, mode 0, activity, confidence. Activity 0.07 gives
    // Correcting and 0.06 does not, and confidence 0.3 gives Listening while 0.2 leaves the chip
    // Armed. The first two rows carry high bus values to show that these do not matter there.
    const Case cases[] {
        { false, 1, 0.9f, 0.9f, "Off" },
        { true, 0, 0.9f, 0.9f, "Live Safe" },
        { true, 1, 0.07f, 0.9f, "Correcting" },
        { true, 1, 0.06f, 0.3f, "Listening" },
        { true, 1, 0.0f, 0.2f, "Armed" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.status);
        VocalToolsContent tools;
        auto& content = openWith (tools, c.tuningOn, c.mode);
        content.setVisible (true);
        RepaintLog log (content);
        // Settles the panel on a resting bus before the log is cleared, so that only what the new
        // values cause is counted.
        UiTick::run (content);
        log.clear();
        tools.bus.tuningActivity = c.activity;
        tools.bus.tuningConfidence = c.confidence;
        UiTick::run (content);
        EXPECT_EQ (content.getTuningStatus(), c.status);

        const auto chip = content.getStatusChipArea();
        EXPECT_EQ (chip, juce::Rectangle<int> (678, 80, 104, 18));
        const auto repainted = belowTheHeader (log, content);
        // With tuning on in mode 1 the chip starts out as Armed, so only Correcting and Listening
        // change it. Off and Live Safe were already reached in `openWith`. The juce::String makes
        // this compare text and not pointers.
        const auto changed = c.tuningOn && c.mode == 1 && juce::String (c.status) != "Armed";
        EXPECT_EQ (std::count (repainted.begin(), repainted.end(), chip), changed ? 1 : 0);
        // Besides the chip only the readout's cells, which show at this size, repaint as their values change.
        const auto cells = cellsOf (content);
        for (const auto& area : repainted)
            EXPECT_TRUE (area == chip || area.isEmpty() || std::any_of (cells.begin(), cells.end(), [&] (auto* cell)
                                                                        { return area == cell->getBounds(); }))
                << area.toString();
    }
}

TEST (TuningReadoutValues, NamesMidiNotesWithSharpsAndOctaves)
{
    // The number is rounded to a whole note, with halves going to the even one: 60.5 becomes 60
    // (C4) and 61.5 becomes 62 (D4). The octave is the note divided by 12, less one, so 60 gives 4
    // and 11 still belongs to octave -1.
    const std::pair<float, const char*> names[] {
        { 0.0f, "C-1" },
        { 60.0f, "C4" },
        { 69.0f, "A4" },
        { 127.0f, "G9" },
        { 60.5f, "C4" },
        { 61.5f, "D4" },
        { 61.4f, "C#4" },
        { 70.0f, "A#4" },
        { 11.0f, "B-1" },
    };
    for (const auto& [midi, name] : names)
        EXPECT_EQ (EffectsWindowContent::pitchNameFromMidi (midi), name) << midi;
}

TEST (TuningStyles, APickedStyleWritesItsKnobsAndModeWithoutGestures)
{
    struct Case
    {
        // Item ids count from 1 and the parameter's choices from 0, so id 3 stands for style value
        // 2.
        int itemId;
        float amount, attack, smoothing, humanize, formant, release, mode;
    };
    const Case cases[] {
        { 1, 0.48f, 0.85f, 0.9f, 0.8f, 0.5f, 0.72f, 0.0f },
        { 2, 1.0f, 0.18f, 0.35f, 0.15f, 0.5f, 0.45f, 0.0f },
        { 3, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.2f, 2.0f },
    };
    // Same order as `expected` below; the two arrays are compared by index.
    const char* written[] { Id::tuningAmount, Id::tuningAttack, Id::tuningSmoothing, Id::tuningHumanize, Id::tuningFormant, Id::tuningAutoRelease, Id::tuningMode };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.itemId);
        VocalToolsContent tools;
        // No style in the table writes mode 1, so the mode check cannot pass without a write.
        // Range, key and scale likewise get values of their own, to show that they are left alone.
        tools.automate (Id::tuningMode, 1.0f);
        tools.automate (Id::tuningRange, 5.0f);
        tools.automate (Id::tuningKey, 3.0f);
        tools.automate (Id::tuningScale, 4.0f);
        auto& content = tools.open();
        MessagePump::runFor (20);
        tools.gestures.clear();

        UserChoiceComboBox::menuChosen (&content.styleBox, c.itemId);
        const float expected[] { c.amount, c.attack, c.smoothing, c.humanize, c.formant, c.release, c.mode };
        for (size_t i = 0; i < std::size (written); ++i)
        {
            EXPECT_NEAR (tools.plain (written[i]), expected[i], 1.0e-6f) << written[i];
            // The values change without a gesture around them; only the style parameter, changed
            // by the user's pick, gets one.
            EXPECT_EQ (tools.gesturesOn (written[i]), 0) << written[i];
        }
        EXPECT_EQ (tools.gesturesOn (Id::tuningStyle), 1) << "the pick itself, from the box";
        EXPECT_EQ (tools.plain (Id::tuningRange), 5.0f) << "never touched";
        EXPECT_EQ (tools.plain (Id::tuningKey), 3.0f);
        EXPECT_EQ (tools.plain (Id::tuningScale), 4.0f);

        // The boxes are enabled or disabled by posted work, not within the pick itself.
        MessagePump::runFor (20);
        EXPECT_EQ (content.keyBox.isEnabled(), c.mode != 2.0f) << "Hard Tune's Chromatic mode disables KEY";
        EXPECT_EQ (content.scaleBox.isEnabled(), c.mode != 2.0f) << "and SCALE";
    }
}

TEST (TuningStyles, AStyleThatComesFromElsewhereLeavesTheKnobsAlone)
{
    VocalToolsContent tools;
    tools.automate (Id::tuningStyle, 0.0f);
    tools.automate (Id::tuningAmount, 0.3f);
    auto& content = tools.open();
    MessagePump::runFor (20);
    tools.gestures.clear();

    // "Manual" picked by the user: nothing but the style.
    UserChoiceComboBox::menuChosen (&content.styleBox, 4);
    // One value change in all, counted over every parameter: item 4 sets style 3 and no knob
    // follows.
    EXPECT_EQ (tools.gestures.values, 1);
    EXPECT_EQ (tools.plain (Id::tuningStyle), 3.0f);

    // Host automation of the style.
    tools.automate (Id::tuningStyle, 2.0f);
    MessagePump::runFor (20);
    EXPECT_EQ (content.styleBox.getText(), "Hard Tune");
    // A pick of Hard Tune in the box would have written amount 1.0 and mode 2; automation moves
    // only the box.
    EXPECT_FLOAT_EQ (tools.plain (Id::tuningAmount), 0.3f);
    EXPECT_EQ (tools.plain (Id::tuningMode), 0.0f);

    // A state load that restores a style with knob values of its own keeps those values.
    auto saved = tools.host.tree.copyState();
    tools.automate (Id::tuningStyle, 1.0f);
    tools.automate (Id::tuningAmount, 0.77f);
    // copyState() returns a deep copy, so the automation after it does not alter what is loaded
    // later. `saved` holds style 2 with amount 0.3, this one style 1 with 0.77.
    auto restored = tools.host.tree.copyState();
    // Moves the style away first, so that the load really changes it and the panel has something
    // to react to.
    tools.automate (Id::tuningStyle, 3.0f);
    tools.host.tree.replaceState (restored);
    MessagePump::runFor (50);
    EXPECT_EQ (content.styleBox.getText(), "Modern");
    EXPECT_FLOAT_EQ (tools.plain (Id::tuningAmount), 0.77f);
    EXPECT_EQ (tools.plain (Id::tuningAttack), 0.25f) << "the default stays, not Modern's 0.18";
    tools.host.tree.replaceState (saved);
    MessagePump::runFor (50);
    EXPECT_EQ (content.styleBox.getText(), "Hard Tune");
    EXPECT_FLOAT_EQ (tools.plain (Id::tuningAmount), 0.3f);
}

TEST (TuningPanelReactions, TuningOnAndModeReachThePanelThroughPostedWork)
{
    VocalToolsContent tools;
    auto& content = openWith (tools, true, 1);
    // No tick runs in this test: status and dimming must follow from the posted work alone.
    EXPECT_EQ (content.getTuningStatus(), "Armed");
    for (auto* cell : cellsOf (content))
        EXPECT_FALSE (cell->isDimmed());

    tools.automate (Id::tuningOn, 0.0f);
    MessagePump::runFor (20);
    EXPECT_EQ (content.getTuningStatus(), "Off");
    for (auto* cell : cellsOf (content))
        EXPECT_TRUE (cell->isDimmed()) << cell->getCaption();

    tools.automate (Id::tuningOn, 1.0f);
    tools.automate (Id::mode, 0.0f);
    MessagePump::runFor (20);
    EXPECT_EQ (content.getTuningStatus(), "Live Safe");

    // SCALE "Chromatic" from the host disables KEY once the posted work has run.
    tools.automate (Id::tuningScale, 10.0f);
    MessagePump::runFor (20);
    // The Chromatic scale takes away only KEY, unlike tuning mode 2, which disables SCALE as well.
    EXPECT_FALSE (content.keyBox.isEnabled());
    EXPECT_TRUE (content.scaleBox.isEnabled());

    // Work posted for a content that is gone is dropped.
    tools.automate (Id::tuningOn, 0.0f);
    tools.automate (Id::mode, 1.0f);
    tools.automate (Id::tuningMode, 2.0f);
    // Destroyed before the message loop has run, so the reactions to the three changes are still
    // queued. There is no expectation after it; the test passes by getting through the loop.
    tools.content.reset();
    MessagePump::runFor (50);
}

TEST (TuningPanelReactions, KnobsShowTheirValuesInPercentAndSemitones)
{
    VocalToolsContent tools;
    auto& content = tools.open();
    EXPECT_EQ (content.rangeKnob.getTextFromValue (12.0), "12.0 st");
    EXPECT_EQ (content.amountKnob.getTextFromValue (0.6), "60%");
    tools.automate (Id::tuningRange, 7.5f);
    MessagePump::runFor (20);
    EXPECT_EQ (content.rangeKnob.getTextFromValue (content.rangeKnob.getValue()), "7.5 st");
}
