/*
 * Checks what the installed hooks do when the Dynamics, Tape and Output panels call them. The
 * tests invoke the panels' callbacks directly, with no audio and no running pass. The hooks answer
 * through a set of editor services that the fixture replaces with lambdas writing text lines into
 * one list, so both wording and order can be compared. Whether Master AUTO is active is a plain
 * flag in the shared record, and the tests switch it by hand to see which messages fall silent and
 * which results are recorded instead.
 */
#include "editor/DynamicsTapeOutputHooks.h"
#include "editor/MasterAutoRecord.h"
#include "parameters/ParameterIds.h"
#include "processor/PluginProcessor.h"
#include "ui/rig/ManualUiClock.h"
#include "ui/sections/DynamicsSection.h"
#include "ui/sections/OutputSection.h"
#include "ui/sections/TapeSection.h"

#include <gtest/gtest.h>

namespace
{
using Hooks = DynamicsTapeOutputHooks;

/** The three panels on a processor's parameters with the hooks installed, and what the editor was asked to do
    written down in order: "tip <text>", "result <text> <ms>", "scope input"; a once-per-editor tip keeps its flag
    as the editor does. */
struct HooksFixture
{
    ManualUiClock clock { 40000.0 };
    CorvaneAudioProcessor processor;
    EditorContext context = processor.editorContext();
    DynamicsSection dynamics { processor.parameters };
    TapeSection tape { processor.parameters };
    OutputSection output { processor.parameters };
    MasterAutoRecord master;
    std::vector<juce::String> said;
    // Stays the last member: it is built from the parameters, the context, the master record and
    // services that write into the list above, and members are constructed in the order they are
    // declared.
    Hooks hooks { processor.parameters, context.actions, master, editorServices() };

    // The panels' callbacks are filled in here, so a test can call them as soon as the fixture
    // exists.
    HooksFixture() { hooks.installOn (dynamics, tape, output); }

    AutoPassEditorSide editorServices()
    {
        // The lambdas capture this, so the fixture must stay where it was built and not be copied
        // or moved.
        return { [this] (bool& shownOnce, const juce::String& text)
                 {
                     if (shownOnce)
                         return;
                     // The flag arrives by reference and outlives the call, so setting it here is
                     // what silences the same tip the next time. Without it the once-per-editor
                     // checks would see the tip again.
                     shownOnce = true;
                     said.push_back ("tip " + text);
                 },
                 [this] (const juce::String& text, int durationMs)
                 { said.push_back ("result " + text + " " + juce::String (durationMs)); },
                 [this] (const juce::StringArray& lines)
                 { said.push_back ("line " + lines.joinIntoString ("|")); },
                 [this]
                 { said.push_back ("scope input"); } };
    }

    // Empties the list as it returns it, so each expectation sees only what was said since the
    // previous call.
    std::vector<juce::String> take() { return std::exchange (said, {}); }
};

juce::String tip (const char* text)
{
    return juce::String ("tip ") + text;
}
} // namespace

TEST (DynamicsTapeOutputHooks, APassStartPointsTheScopeAtTheInputAndExplainsThePassOnceOutsideMasterAuto)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Their explicit
        // return type matters: without it they would return the panel by value instead of a
        // reference to the fixture's own.
        ListeningSection& (*panel) (HooksFixture&);
        const char* text;
    };
    for (const auto& c : { Case { "Dynamics", [] (HooksFixture& f) -> ListeningSection&
                                  { return f.dynamics; },
                                  "Dynamics AUTO listens to level, crest, and density, then sets both stages, Flow, Parallel, timing, and slow average-reduction Auto Gain." },
                           Case { "Tape", [] (HooksFixture& f) -> ListeningSection&
                                  { return f.tape; },
                                  "Tape AUTO listens for vocal level and crest factor, then chooses speed, restrained SAT/TONE, and tiny motion. PUSH, BIAS, and BUMP stay untouched." } })
    {
        SCOPED_TRACE (c.name);
        // A new fixture for each case starts with unused tip flags, so a tip shown for one panel
        // cannot hide that of the next.
        HooksFixture f;
        auto& panel = c.panel (f);

        // Master AUTO comes first on purpose: the start it silences must not use up the tip, which
        // still has to appear on the first start outside it.
        f.master.masterAutoActive = true;
        panel.onAutoListenStarted();
        EXPECT_EQ (f.take(), std::vector<juce::String> { "scope input" }) << "no tip while Master AUTO runs";

        f.master.masterAutoActive = false;
        panel.onAutoListenStarted();
        EXPECT_EQ (f.take(), (std::vector<juce::String> { "scope input", tip (c.text) }));
        panel.onAutoListenStarted();
        EXPECT_EQ (f.take(), std::vector<juce::String> { "scope input" }) << "once per editor";
    }
}

TEST (DynamicsTapeOutputHooks, APassEndIsSaidOutsideMasterAutoAndOnlyRecordedDuringIt)
{
    struct Case
    {
        const char* name;
        ListeningSection& (*panel) (HooksFixture&);
        // Points to the panel's own flag in the master record, so one test body can check a
        // different field for each case.
        bool MasterAutoRecord::*done;
        const char* success;
        const char* failure;
    };
    for (const auto& c : { Case { "Dynamics", [] (HooksFixture& f) -> ListeningSection&
                                  { return f.dynamics; },
                                  &MasterAutoRecord::masterDynamicsDone, "Dynamics AUTO set both stages from the voice it heard. Tweak Peak, Level, and Parallel from there; Auto Gain moves slowly by design.", "Dynamics AUTO needs a few seconds of clear voice. Existing settings were left alone." },
                           Case { "Tape", [] (HooksFixture& f) -> ListeningSection&
                                  { return f.tape; },
                                  &MasterAutoRecord::masterTapeDone, "Tape AUTO set speed, restrained oxide colour, tone, and tiny transport motion. PUSH controls density; BUMP controls low-end weight.", "Tape AUTO needs a few seconds of clear voice. Existing settings were left alone." } })
    {
        SCOPED_TRACE (c.name);
        HooksFixture f;
        auto& panel = c.panel (f);

        panel.onAutoListenFinished (true);
        panel.onAutoListenFinished (false);
        // The trailing numbers are display times in milliseconds: 5200 for a success and 5600 for
        // a failure.
        EXPECT_EQ (f.take(), (std::vector<juce::String> { juce::String ("result ") + c.success + " 5200", juce::String ("result ") + c.failure + " 5600" }));
        EXPECT_FALSE (f.master.*c.done) << "recorded only for a Master AUTO run";

        // With Master AUTO active the flag follows the latest result: a success sets it and a
        // later failure clears it again, so an earlier success is not kept.
        f.master.masterAutoActive = true;
        panel.onAutoListenFinished (true);
        EXPECT_TRUE (f.master.*c.done);
        panel.onAutoListenFinished (false);
        EXPECT_FALSE (f.master.*c.done);
        EXPECT_TRUE (f.take().empty()) << "nothing is said during Master AUTO";
    }
}

TEST (DynamicsTapeOutputHooks, TheAdvancedViewsAndLinkAreExplainedOnceOnOpeningAlsoDuringMasterAuto)
{
    struct Case
    {
        const char* name;
        // The callback is returned by reference, so the test calls the one the hooks installed on
        // the panel and not a copy.
        std::function<void (bool)>& (*hook) (HooksFixture&);
        const char* text;
    };
    for (const auto& c : { Case { "Dynamics ADV", [] (HooksFixture& f) -> std::function<void (bool)>&
                                  { return f.dynamics.onAdvancedChanged; },
                                  "Dynamics ADV opens separate Peak and Level ratio, attack, and release. Peak catches transients; Level controls slower phrase movement." },
                           Case { "Tape LINK", [] (HooksFixture& f) -> std::function<void (bool)>&
                                  { return f.tape.onLinkChanged; },
                                  "Tape LINK copies WOW into FLUTTER, then moves both transport depths together. Keep it low for polish; raise it only for audible motion." },
                           Case { "Output ADV", [] (HooksFixture& f) -> std::function<void (bool)>&
                                  { return f.output.onAdvancedChanged; },
                                  "Output ADV exposes limiter Release and Lookahead. POST can use lookahead for cleaner peaks; LIVE always stays zero-latency." } })
    {
        SCOPED_TRACE (c.name);
        HooksFixture f;
        auto& hook = c.hook (f);
        // Stays set for the whole case: unlike the tips at a pass start, these explanations are
        // also given while Master AUTO runs.
        f.master.masterAutoActive = true;

        // Closing before the first opening must leave the tip unused, or the opening below would
        // stay silent.
        hook (false);
        EXPECT_TRUE (f.take().empty()) << "closing says nothing";
        hook (true);
        EXPECT_EQ (f.take(), std::vector<juce::String> { tip (c.text) });
        // A full close and reopen shows that closing does not make the tip available again.
        hook (false);
        hook (true);
        EXPECT_TRUE (f.take().empty()) << "once per editor";
    }
}

TEST (DynamicsTapeOutputHooks, ClearingTheOutputAutoPutsTheTrimBackToUnityAndEndsTheMatch)
{
    HooksFixture f;
    f.processor.restoreAutoLevelTrim (2.5f);
    auto* autoLevel = f.processor.parameters.getParameter (ParameterIds::outputAutoLevel);
    // Switches the match on in the parameter's normalised 0 to 1 range, so that the end of the
    // test can tell that clearing switched it off.
    autoLevel->setValueNotifyingHost (1.0f);
    // Confirms that the context sees the restored trim. Otherwise a trim of 1 after clearing could
    // simply be one that had never changed.
    ASSERT_FLOAT_EQ (f.context.learnedOutputTrim.load(), 2.5f);

    f.output.onOutputAutoCleared();

    EXPECT_FLOAT_EQ (f.context.learnedOutputTrim.load(), 1.0f);
    // The trim is held twice, as the live value and as a property of the saved state. Both have to
    // return to 1, or a reloaded session could bring the old trim back.
    EXPECT_DOUBLE_EQ ((double) f.processor.parameters.state.getProperty ("outputAutoTrim"), 1.0);
    // Below 0.5 in the normalised range, a switch reads as off.
    EXPECT_LT (autoLevel->getValue(), 0.5f);
}
