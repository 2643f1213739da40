/*
 * Drives the effects panel by synthetic mouse input, by parameter writes standing for the host and
 * by its own setters, then checks layout, visible controls, parameter values and the gestures a
 * host would hear. The central rule is that a user's edit switches the shown module on once, while
 * changes that reach the panel from elsewhere leave its switch alone. Gesture counts are therefore
 * taken from after the setup, and the message loop runs before checks that depend on posted
 * messages, as a check made too early could pass without proving anything. Expected coordinates
 * are for 760 x 280 unless a panel is built with its own size.
 */
#include <gtest/gtest.h>

#include "ui/auto/ParameterGestureWriter.h"
#include "ui/rig/SyntheticMouse.h"
#include "ui/suite/EffectsSectionFixture.h"
#include "ui/suite/SuiteInput.h"

#include <thread>

namespace Id = ParameterIds;

namespace
{
// Indexed by module number, so the order has to match the numbers of harmony, character, delay and
// reverb in EffectsSection.
constexpr const char* switchOf[] { Id::effectHarmonyOn, Id::effectCharacterOn, Id::effectDelayOn, Id::effectReverbOn };

juce::StringArray shownCaptions (EffectsSection& panel)
{
    juce::StringArray captions;
    for (const auto& slot : panel.visibleKnobs())
        captions.add (slot.caption->getText());
    return captions;
}

// Asks the knobs themselves and not visibleKnobs, so a knob left visible by a change of module is
// found even when that list leaves it out.
int shownKnobCount (EffectsSection& panel)
{
    int count = 0;
    for (auto& knob : panel.knobs)
        count += knob.isVisible() ? 1 : 0;
    return count;
}

/** A turn of the knob by the mouse: press, drag upwards, release. */
void turn (DetentRotarySlider& knob, float pixels = 40.0f)
{
    // With the default of 40 px the drag runs from y 20 to y -20, past the knob's top edge, as a
    // drag with the button held may.
    const juce::Point<float> at (20.0f, 20.0f);
    knob.mouseDown (SyntheticMouse::at (knob, at));
    knob.mouseDrag (SyntheticMouse::at (knob, at.translated (0.0f, -pixels), at));
    knob.mouseUp (SyntheticMouse::at (knob, at.translated (0.0f, -pixels), at, {}));
}

void wheel (DetentRotarySlider& knob)
{
    // The second field is the vertical movement; the three flags say that it is not reversed, not
    // smooth and not inertial.
    const juce::MouseWheelDetails details { 0.0f, 0.25f, false, false, false };
    knob.mouseWheelMove (SyntheticMouse::at (knob, { 20.0f, 20.0f }, {}, {}), details);
}

using SuiteInput::choose;
using SuiteInput::click;
} // namespace

TEST (EffectsSection, ShowsEachModulesKnobsByViewInDisplayOrder)
{
    struct Case
    {
        int module;
        bool compact;
        bool sync;
        int knobs;
    };
    // The compact view takes one knob from a module and sync takes TIME from the delay, so the
    // delay falls from 7 knobs to 6 with either and to 5 with both.
    const Case cases[] {
        { EffectsSection::harmony, false, false, 5 },
        { EffectsSection::harmony, true, false, 4 },
        { EffectsSection::character, false, false, 6 },
        { EffectsSection::character, true, false, 5 },
        { EffectsSection::delay, false, false, 7 },
        { EffectsSection::delay, true, false, 6 },
        { EffectsSection::delay, false, true, 6 },
        { EffectsSection::delay, true, true, 5 },
        { EffectsSection::reverb, false, false, 7 },
        { EffectsSection::reverb, true, false, 6 },
    };
    EffectsPanel suite;
    auto& panel = *suite.panel;
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("module " + juce::String (c.module) + (c.compact ? " compact" : " full") + (c.sync ? " sync" : ""));
        // Written for every case, so that a synced case does not leave its state to the next one.
        suite.automate (Id::effectDelaySync, c.sync ? 1.0f : 0.0f);
        panel.setCompactView (c.compact);
        panel.setModule (c.module);
        EXPECT_EQ ((int) panel.visibleKnobs().size(), c.knobs);
        EXPECT_EQ (shownKnobCount (panel), c.knobs);
        EXPECT_TRUE (panel.fxMasterButton.isVisible() && panel.fxMasterCaption.isVisible());
    }

    panel.setCompactView (false);
    panel.setModule (EffectsSection::character);
    EXPECT_EQ (shownCaptions (panel), juce::StringArray ({ "BODY", "PITCH", "FORMANT", "SUB", "DRIVE", "MIX" }));
    panel.setModule (EffectsSection::harmony);
    EXPECT_EQ (shownCaptions (panel), juce::StringArray ({ "VOX 1", "VOX 2", "VOX 3", "WIDTH", "MIX" }));
    panel.setCompactView (true);
    panel.setModule (EffectsSection::reverb);
    EXPECT_EQ (shownCaptions (panel), juce::StringArray ({ "SIZE", "PREDLY", "TONE", "SAT", "DUCK", "MIX" }));

    panel.setModule (7);
    EXPECT_EQ (panel.getModule(), EffectsSection::reverb) << "limited to 0..3";
}

TEST (EffectsSection, LaysOutTheHeaderSelectorsAndKnobLanesFromItsSize)
{
    EffectsPanel delay (EffectsSection::delay);
    auto& panel = *delay.panel;
    EXPECT_EQ (panel.fxMasterButton.getBounds(), juce::Rectangle<int> (616, 10, 34, 18));
    EXPECT_EQ (panel.fxMasterCaption.getBounds(), juce::Rectangle<int> (546, 10, 66, 18));
    EXPECT_EQ (panel.delayPresetCaption.getBounds(), juce::Rectangle<int> (26, 64, 132, 13));
    // The selectors follow one another with 10 px between them: 26 + 132 + 10 = 168 for the mode
    // box, 168 + 110 + 10 = 288 for SYNC.
    EXPECT_EQ (panel.delayPresetBox.getBounds(), juce::Rectangle<int> (26, 80, 132, 24));
    EXPECT_EQ (panel.delayModeBox.getBounds(), juce::Rectangle<int> (168, 80, 110, 24));
    EXPECT_EQ (panel.syncButton.getBounds(), juce::Rectangle<int> (288, 80, 64, 22));
    const auto slots = panel.visibleKnobs();
    ASSERT_EQ (slots.size(), 7u);
    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE (i);
        // Caption and knob share the centre of their lane: in the first, 36 + 68 / 2 = 70 and 44 +
        // 52 / 2 = 70. Each further lane adds 103.
        EXPECT_EQ (slots[(size_t) i].caption->getBounds(), juce::Rectangle<int> (36 + 103 * i, 149, 68, 16));
        EXPECT_EQ (slots[(size_t) i].knob->getBounds(), juce::Rectangle<int> (44 + 103 * i, 171, 52, 61));
        EXPECT_EQ (slots[(size_t) i].knob->getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_EQ (slots[(size_t) i].knob->getTextBoxWidth(), 54);
        EXPECT_EQ (slots[(size_t) i].knob->getTextBoxHeight(), 18);
        EXPECT_FALSE (slots[(size_t) i].knob->isTextBoxEditable()) << "the window takes no key presses";
    }

    // A low panel loses the room above its knobs, which shrink to 32 px: seven lanes, then six in the compact view.
    EffectsPanel low (EffectsSection::reverb, 760, 200);
    for (const auto compact : { false, true })
    {
        SCOPED_TRACE (compact ? "compact" : "full");
        low.panel->setCompactView (compact);
        const auto lowSlots = low.panel->visibleKnobs();
        // Lane centres do not move with the knob size: 47 + 46 / 2 = 70, as in the taller panel.
        // With six lanes the first centre is 56 + 23 = 79.
        const auto x0 = compact ? 56 : 47;
        const auto step = compact ? 120 : 103;
        for (size_t i = 0; i < lowSlots.size(); ++i)
            EXPECT_EQ (lowSlots[i].knob->getBounds(), juce::Rectangle<int> (x0 + step * (int) i, 150, 46, 55)) << i;
    }

    EffectsPanel narrow (EffectsSection::harmony, 100, 280);
    // Neither control is held inside the panel: at width 100 the button starts left of its edge,
    // and IN KEY lies past its right end.
    EXPECT_EQ (narrow.panel->fxMasterButton.getX(), -32);
    EXPECT_EQ (narrow.panel->inKeyButton.getBounds(), juce::Rectangle<int> (308, 80, 68, 22));
}

TEST (EffectsSection, SyncSwapsTimeForTheDivisionSelectorWhoeverSwitchesIt)
{
    EffectsPanel suite (EffectsSection::delay);
    auto& panel = *suite.panel;
    // The array holds the knobs of all modules, so this index stays the same whether TIME is shown
    // or not.
    auto& time = panel.knobs[11];
    ASSERT_TRUE (time.isVisible());
    ASSERT_FALSE (panel.delayDivisionBox.isVisible());

    click (panel.syncButton);
    EXPECT_TRUE (suite.isOn (Id::effectDelaySync));
    EXPECT_FALSE (time.isVisible());
    EXPECT_TRUE (panel.delayDivisionBox.isVisible() && panel.delayDivisionCaption.isVisible());
    EXPECT_EQ (panel.delayDivisionBox.getBounds(), juce::Rectangle<int> (362, 80, 86, 24));
    // TIME has left the list, so the front is the next knob; its lane centre is 53 + 52 / 2 = 79.
    EXPECT_EQ (panel.visibleKnobs().front().knob->getX(), 53) << "six wider lanes";

    // A write on this thread changes the visible controls at once, so no message loop is run
    // before the checks.
    suite.automate (Id::effectDelaySync, 0.0f);
    EXPECT_TRUE (time.isVisible());
    EXPECT_FALSE (panel.delayDivisionBox.isVisible());
    EXPECT_EQ (time.getX(), 44);
}

TEST (EffectsSection, OnlyTheUsersOwnOperationSwitchesTheShownModuleOn)
{
    struct Case
    {
        const char* what;
        int module;
        // Called twice on the same panel. Actions that would repeat themselves use the run to make
        // the second edit a real change, such as a voice choice of 4 and then 5.
        std::function<void (EffectsPanel&, int)> act; ///< the second argument counts the runs, from 0
        bool switchesOn;
    };
    const Case cases[] {
        { "a turn of a knob", EffectsSection::delay, [] (EffectsPanel& s, int)
          { turn (s.knob ("FEEDBK")); },
          true },
        { "a wheel turn", EffectsSection::reverb, [] (EffectsPanel& s, int)
          { wheel (s.knob ("SIZE")); },
          true },
        { "a double-click back to the default", EffectsSection::character, [] (EffectsPanel& s, int run)
          {
              // Sets 0.5 and then 0.6 first, so that the double-click has something to undo. This
              // write counts as automation and must not switch the module on by itself.
              s.automate (Id::effectCharacterSub, 0.5f + 0.1f * (float) run);
              s.knob ("SUB").mouseDoubleClick (SyntheticMouse::at (s.knob ("SUB"), { 20.0f, 20.0f }, {}, juce::ModifierKeys::leftButtonModifier, 2));
          },
          true },
        { "the reset menu", EffectsSection::delay, [] (EffectsPanel& s, int run)
          {
              s.automate (Id::effectDelayMix, 0.5f + 0.1f * (float) run);
              // Hands over the menu's result directly, as item 1, so no menu has to open.
              DetentRotarySlider::resetMenuChosen (&s.knob ("MIX"), 1);
          },
          true },
        { "a selector choice", EffectsSection::harmony, [] (EffectsPanel& s, int run)
          { choose (s.panel->voice2Box, 4 + run); },
          true },
        { "IN KEY", EffectsSection::harmony, [] (EffectsPanel& s, int)
          { click (s.panel->inKeyButton); },
          true },
        { "SYNC", EffectsSection::delay, [] (EffectsPanel& s, int)
          { click (s.panel->syncButton); },
          true },
        { "VOICE TYPE \"Manual\"", EffectsSection::character, [] (EffectsPanel& s, int)
          {
              // Puts the box on another item, so that choosing item 1 is a change. Without a
              // notification this preparation does not pass for the user's choice.
              s.panel->voiceTypeBox.setSelectedId (3, juce::dontSendNotification);
              choose (s.panel->voiceTypeBox, 1);
          },
          true },
        { "automation of the shown module", EffectsSection::delay, [] (EffectsPanel& s, int)
          { s.automate (Id::effectDelayFeedback, 0.7f); },
          false },
        { "automation of a shown selector and toggle", EffectsSection::delay, [] (EffectsPanel& s, int)
          {
              s.automate (Id::effectDelayMode, 2.0f);
              s.automate (Id::effectDelaySync, 1.0f);
          },
          false },
        { "automation of a hidden module", EffectsSection::harmony, [] (EffectsPanel& s, int)
          { s.automate (Id::effectReverbMix, 0.9f); },
          false },
        { "automation from the audio thread", EffectsSection::reverb, [] (EffectsPanel& s, int)
          {
              // The write happens on another thread, and join ends that thread before the object
              // goes out of scope, which std::thread requires.
              std::thread host ([&]
                                { s.automate (Id::effectReverbSize, 0.9f); });
              host.join();
              // Waits for the value to reach the knob on this thread; otherwise the checks could
              // run before the panel had anything to react to.
              MessagePump::runUntil ([&]
                                     { return std::abs (s.knob ("SIZE").getValue() - 0.9) < 1.0e-6; });
          },
          false },
        { "a state load", EffectsSection::character, [] (EffectsPanel& s, int)
          {
              auto state = s.host.tree.copyState();
              // A ValueTree copy refers to the same node, so setting the property on the loop's
              // child changes state itself. copyState gave a separate tree, so the parameters do
              // not move until replaceState.
              for (auto child : state)
                  if (child.getProperty ("id").toString() == Id::effectCharacterPitch)
                      child.setProperty ("value", 7.0f, nullptr);
              s.host.tree.replaceState (state);
              MessagePump::runUntil ([&]
                                     { return s.knob ("PITCH").getValue() == 7.0; });
          },
          false },
        { "another writer's gestures", EffectsSection::harmony, [] (EffectsPanel& s, int)
          {
              // This writer edits controls of the shown module with gestures of its own, so a
              // gesture alone must not be taken for the user's operation on the panel.
              ParameterGestureWriter writer (s.host.tree);
              writer.setFloat (Id::effectHarmonyMix, 0.2f);
              writer.setChoice (Id::effectHarmonyVoice1, 5);
              writer.setBool (Id::effectHarmonyScaleAware, false);
          },
          false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new panel for each case starts with all module switches off, so a switch found on was
        // turned on by this case.
        EffectsPanel suite (c.module);
        const auto* moduleSwitch = switchOf[c.module];
        suite.gestures.clear();
        for (int run = 0; run < 2; ++run)
            c.act (suite, run);
        // Most of the cases that must not switch anything would look right too early; posted
        // messages have to be worked off before the checks count.
        MessagePump::runUntilQuiet (20, 500);

        EXPECT_EQ (suite.isOn (moduleSwitch), c.switchesOn);
        EXPECT_EQ (suite.gesturesOn (moduleSwitch), c.switchesOn ? 1 : 0) << "on once; a second edit writes nothing";
        for (const auto* other : switchOf)
        {
            // Comparing the pointers is enough, because both come from switchOf.
            if (other != moduleSwitch)
            {
                EXPECT_FALSE (suite.isOn (other)) << other;
            }
        }
        EXPECT_FALSE (suite.isOn (Id::effectOn)) << "the suite master is FX's alone";
    }
}

TEST (EffectsSection, ConstructionAndTheChangesItsAttachmentsDeliverWriteNothing)
{
    ParameterTreeHost host;
    // These are normalised values from 0 to 1. They are written before the counter exists, so they
    // do not count as writes by the panel.
    for (const auto& [id, value] : { std::pair { Id::effectHarmonyMix, 0.3f }, { Id::effectHarmonyVoice1, 0.5f }, { Id::effectHarmonyScaleAware, 0.0f }, { Id::mode, 0.0f } })
        host.parameter (id).setValueNotifyingHost (value);
    GestureCounter gestures (host);
    {
        // The inner scope destroys the panel before the counts are read, so a write made while it
        // is taken down would show as well.
        EffectsSection panel (host.tree);
        panel.setSize (760, 280);
        MessagePump::runUntilQuiet (20, 500);
        // Proves that the parameter values did arrive; without this, the zero counts below could
        // come from attachments that do nothing.
        EXPECT_NEAR (panel.knobs[3].getValue(), 0.3, 1.0e-6) << "the attachments moved the controls";
        EXPECT_FALSE (panel.inKeyButton.getToggleState());
    }
    // Read before the writes further down, which the counter would count too.
    EXPECT_EQ (gestures.begun, 0);
    EXPECT_EQ (gestures.values, 0);

    // Once gone, the panel hears no more of its parameters.
    for (const auto* id : { Id::effectHarmonyMix, Id::effectHarmonyVoice1, Id::effectOn, Id::mode })
        host.parameter (id).setValueNotifyingHost (0.75f);
    // Nothing is compared after this: a listener or message that outlived the panel would show
    // itself by calling into a destroyed object.
    MessagePump::runUntilQuiet (20, 500);
}

TEST (EffectsSection, TheLedSwitchesTheShownModuleOffAndOnWithOneGestureEach)
{
    EffectsPanel suite (EffectsSection::reverb);
    suite.automate (Id::effectReverbOn, 1.0f);
    suite.gestures.clear();
    auto& panel = *suite.panel;
    const juce::Point<float> led (742.0f, 19.0f);
    // Press and release fall on the same spot, which makes a plain click; the last argument leaves
    // no button held.
    const auto clickLed = [&]
    {
        panel.mouseDown (SyntheticMouse::at (panel, led));
        panel.mouseUp (SyntheticMouse::at (panel, led, led, {}));
    };

    // The module starts switched on, so the first click turns it off and the second on again.
    for (const auto expected : { false, true })
    {
        clickLed();
        EXPECT_EQ (suite.isOn (Id::effectReverbOn), expected);
    }
    EXPECT_EQ (suite.gesturesOn (Id::effectReverbOn), 2);
    EXPECT_EQ (suite.gestures.begun, 2);
    EXPECT_EQ (suite.gestures.ended, 2);

    // FX never switches a module.
    click (panel.fxMasterButton);
    EXPECT_TRUE (suite.isOn (Id::effectOn));
    // The two LED clicks plus the FX button's own gesture; a module switched along with FX would
    // make it four.
    EXPECT_EQ (suite.gestures.begun, 3);

    // Without its module's switch the LED does nothing.
    TreeWithoutEffects bare;
    GestureCounter bareGestures (bare);
    EffectsSection switchless (bare.tree);
    switchless.setSize (760, 280);
    switchless.mouseDown (SyntheticMouse::at (switchless, led));
    switchless.mouseUp (SyntheticMouse::at (switchless, led, led, {}));
    // The click must do more than leave values unchanged: without a switch parameter not even a
    // gesture may begin.
    EXPECT_EQ (bareGestures.begun, 0);
    EXPECT_EQ (bareGestures.values, 0);
}

TEST (EffectsSection, KnobsWriteTheirFormattersTextUntilTheirParametersOwnTakesOver)
{
    struct Case
    {
        int knob;
        double value;
        const char* text;
    };

    // With no parameters to attach to, the knobs keep the section's own formatters.
    TreeWithoutEffects bare;
    EffectsSection unbound (bare.tree);
    // A share is written as a whole number times 100: 0.18 becomes "+18", and 1.4 stops at "100%".
    // Zero has no sign, even when -0.005 is rounded to it. Milliseconds lose decimals as they
    // grow, from "0.00 ms" through "8.0 ms" to "42 ms".
    const Case formatted[] {
        { 5, -0.005, "0" },
        { 5, -0.08, "-8" },
        { 5, 0.18, "+18" },
        { 9, -0.52, "-52" },
        { 6, 0.0, "0" },
        { 6, 3.0, "+3 st" },
        { 6, -12.0, "-12 st" },
        { 19, 0.0, "0.00 ms" },
        { 19, 8.0, "8.0 ms" },
        { 19, 42.0, "42 ms" },
        { 11, 105.0, "105 ms" },
        { 12, 0.42, "42%" },
        { 12, 1.4, "100%" },
    };
    for (const auto& c : formatted)
        EXPECT_EQ (unbound.knobs[(size_t) c.knob].getTextFromValue (c.value), c.text) << c.knob << " at " << c.value;

    // A bound knob shows its parameter's text: the formant shift as a plain signed number, the body in percent.
    EffectsPanel suite (EffectsSection::character);
    // Knob 9 tells the two sources apart: bound it ends in a percent sign, while its own formatter
    // writes "-52" without one. Knob 6 rounds to whole steps, so 0.4 gives "0" and 0.5 gives "+1
    // st".
    const Case bound[] { { 5, 0.25, "+25" }, { 9, 0.25, "+25%" }, { 6, 0.4, "0" }, { 6, 0.5, "+1 st" }, { 12, 0.5, "50%" } };
    for (const auto& c : bound)
        EXPECT_EQ (suite.panel->knobs[(size_t) c.knob].getTextFromValue (c.value), c.text) << c.knob << " at " << c.value;
}

TEST (EffectsSection, FollowsLiveModeOneMessageLaterAndDropsTheMessageWhenGone)
{
    EffectsPanel suite;
    EXPECT_FALSE (suite.panel->isLiveMode()) << "POST by default";

    suite.automate (Id::mode, 0.0f);
    EXPECT_FALSE (suite.panel->isLiveMode()) << "not before the posted call runs";
    EXPECT_TRUE (MessagePump::runUntil ([&]
                                        { return suite.panel->isLiveMode(); }));

    // Built while the plug-in runs in LIVE, the panel knows it at once.
    EffectsSection builtInLive (suite.host.tree);
    // Checked without running the message loop, so the constructor has to read the mode itself and
    // not wait for a change.
    EXPECT_TRUE (builtInLive.isLiveMode());

    suite.automate (Id::mode, 1.0f);
    // Destroys the panel while the message for the change to POST is still waiting; when it is
    // delivered, it must find no panel and do nothing.
    suite.panel.reset();
    MessagePump::runUntilQuiet (20, 500);
    // The second section hears the same change, so its switch to POST shows that the waiting
    // messages were really delivered.
    EXPECT_FALSE (builtInLive.isLiveMode());

    TreeWithoutEffects bare;
    // A tree without the mode parameter has to leave the section outside LIVE.
    EffectsSection modeless (bare.tree);
    MessagePump::runUntilQuiet (20, 500);
    EXPECT_FALSE (modeless.isLiveMode());
}
