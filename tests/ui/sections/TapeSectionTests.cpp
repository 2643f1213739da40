/*
 * Checks the Tape panel from both ends of its parameters: what the host hears when knobs and chips
 * are used, and what the panel shows once the host has written a value. The tests set up a
 * fixture, clear its logs where setup would leave traces, act, and then compare gestures,
 * parameter values and the ordered list of hooks and scope reports. Where construction itself
 * matters, a second panel is built on a tree whose values are already set. Two helpers at the top
 * serve single tests: a tree lacking the switch, and a listener that fails in the middle of a
 * write.
 */
#include <gtest/gtest.h>

#include "support/NullProcessor.h"
#include "ui/auto/AutoListenScript.h"
#include "ui/rig/Painting.h"
#include "ui/sections/TapePanelFixture.h"
#include "ui/widgets/UiStyle.h"

#include <stdexcept>

namespace
{
using namespace ParameterIds;

/** Moves a knob outside a drag: its binding writes the knob's own parameter without a gesture, so every gesture the
    host hears comes from the panel's own writes. */
void turn (TapeSection& panel, TapeKnob which, double value)
{
    // The synchronous notification runs the binding and the panel's reaction inside this call, so
    // callers can check parameters, gestures and hooks without a pump.
    panel.getKnob (which).setValue (value, juce::sendNotificationSync);
}

/** A tree with the Tape knobs and no switch. */
class TapeTreeWithoutSwitch : public NullProcessor
{
public:
    TapeTreeWithoutSwitch() : tree (*this, nullptr, "Parameters", layout()) {}
    juce::AudioProcessorValueTreeState tree;

private:
    // Static because it runs from the constructor's initialiser list, while the tree member is
    // still being built.
    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout made;
        // Each knob gets the range 0 to 1 and starts at 0.25, under the id the panel looks up.
        // Neither a switch nor a speed parameter is added.
        for (auto which : allTapeKnobs)
            made.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { TapeSectionTexts::specOf (which).parameterId, 1 }, "knob", 0.0f, 1.0f, 0.25f));
        return made;
    }
};

/** Throws from the parameter's value change, after noting whether the panel was writing a linked value. */
struct ThrowingListener : juce::AudioProcessorParameter::Listener
{
    // Keeps a reference, so the panel has to outlive the listener; declaring the listener after
    // the fixture ensures that.
    explicit ThrowingListener (const TapeSection& watched) : panel (watched) {}
    void parameterValueChanged (int, float) override
    {
        // Has to come before the throw: the flag is recorded while the write is still in progress,
        // and nothing after the throw would run.
        sawLinkedWrite = panel.isWritingLinked();
        throw std::runtime_error ("listener failed");
    }
    void parameterGestureChanged (int, bool) override {}

    const TapeSection& panel;
    bool sawLinkedWrite = false;
};
} // namespace

// A knob's own write makes no gesture here, so a gesture on the turned knob's parameter would mean
// that the copy had come back. With WOW turned from 0 to 0.30 the table expects no gesture on WOW,
// one on FLUTTER, and 0.30 in both.
TEST (TapeSection, LinkMovesBothTransportDepthsWithoutEcho)
{
    enum class Action
    {
        clickLink,
        turnWow,
        turnFlutter
    };
    // Switching LINK on copies WOW into FLUTTER, not the reverse: 0.2 and 0.0 become 0.2 and 0.2.
    // With 0.2 and 0.2004 the difference of 0.0004 lies inside the tolerance of 0.0005, so FLUTTER
    // keeps its own value and no gesture is made.
    const struct
    {
        const char* what;
        float wow, flutter;
        bool linked;
        Action action;
        double turnedTo;
        int wowGestures, flutterGestures;
        float wowAfter, flutterAfter;
        std::vector<juce::String> linkHooks;
    } cases[] = {
        { "WOW turned while linked: FLUTTER follows in one gesture, nothing comes back", 0.0f, 0.0f, true, Action::turnWow, 0.30, 0, 1, 0.30f, 0.30f, {} },
        { "FLUTTER turned while linked: WOW follows", 0.1f, 0.1f, true, Action::turnFlutter, 0.45, 1, 0, 0.45f, 0.45f, {} },
        { "WOW turned while not linked: FLUTTER stays", 0.0f, 0.2f, false, Action::turnWow, 0.30, 0, 0, 0.30f, 0.2f, {} },
        { "switched on: WOW copied into FLUTTER at once", 0.2f, 0.0f, false, Action::clickLink, 0.0, 0, 1, 0.2f, 0.2f, { "link true" } },
        { "switched on with FLUTTER within 0.0005: nothing sent", 0.2f, 0.2004f, false, Action::clickLink, 0.0, 0, 0, 0.2f, 0.2004f, { "link true" } },
        { "switched off: nothing written", 0.2f, 0.6f, true, Action::clickLink, 0.0, 0, 0, 0.2f, 0.6f, { "link false" } },
    };
    for (const auto& c : cases)
    {
        TapePanelFixture f;
        // Both depths are written before LINK goes on; a linked panel could copy one start value
        // over the other, and a case such as 0.2 against 0.6 could not be set up.
        f.hostSets (tapeWow, c.wow);
        f.hostSets (tapeVibe, c.flutter);
        if (c.linked)
            f.panel->getLinkChip().setToggleState (true, juce::dontSendNotification);
        f.clear();

        switch (c.action)
        {
            case Action::clickLink: TapePanelFixture::click (f.panel->getLinkChip()); break;
            case Action::turnWow: turn (*f.panel, TapeKnob::wow, c.turnedTo); break;
            case Action::turnFlutter: turn (*f.panel, TapeKnob::flutter, c.turnedTo); break;
        }

        EXPECT_EQ (f.gesturesOn (tapeWow), c.wowGestures) << c.what;
        EXPECT_EQ (f.gesturesOn (tapeVibe), c.flutterGestures) << c.what;
        // A gesture that was begun must also be ended, or the host would go on treating the
        // parameter as held.
        EXPECT_EQ (f.gestures.ended, f.gestures.begun) << c.what;
        EXPECT_NEAR (f.plain (tapeWow), c.wowAfter, 1.0e-6f) << c.what;
        EXPECT_NEAR (f.plain (tapeVibe), c.flutterAfter, 1.0e-6f) << c.what;
        // The copy must reach the knob on screen too, not just the parameter behind it.
        EXPECT_NEAR (f.panel->getKnob (TapeKnob::flutter).getValue(), c.flutterAfter, 1.0e-6) << c.what;
        std::vector<juce::String> linkHooks;
        // The log also holds overlay and scope entries, which these cases do not judge, so it is
        // reduced to the link hooks.
        for (const auto& hook : f.hooks)
            if (hook.startsWith ("link"))
                linkHooks.push_back (hook);
        EXPECT_EQ (linkHooks, c.linkHooks) << c.what;
        EXPECT_FALSE (f.panel->isWritingLinked());
    }
}

// The value box and the scope word the same value differently: a tone of 0.2 reads 20 in the box
// and TONE +20 on the scope. Percentages are rounded to whole numbers, so 0.407 gives 41% and
// 0.125, which is 12.5, gives 13%. A tone of -0.004 rounds to 0 and must not keep a minus sign.
TEST (TapeSection, ValueTextsAndScopeLabels)
{
    const struct
    {
        TapeKnob knob;
        const char* id;
        float value;
        const char* text;
        const char* label;
    } cases[] = {
        { TapeKnob::bias, tapeBias, 0.02f, "OVER", "BIAS OVER" },
        { TapeKnob::bias, tapeBias, -0.005f, "CAL", "BIAS CAL" },
        { TapeKnob::bias, tapeBias, -0.3f, "UNDER", "BIAS UNDER" },
        { TapeKnob::tone, tapeTone, -0.004f, "0", "TONE 0" },
        { TapeKnob::tone, tapeTone, 0.2f, "20", "TONE +20" },
        { TapeKnob::tone, tapeTone, -0.35f, "-35", "TONE -35" },
        { TapeKnob::push, tapePush, 6.0f, "+6.0 dB", "PUSH +6.0 dB" },
        { TapeKnob::headBump, tapeBump, 1.0f, "100%", "HEAD BUMP 100%" },
        { TapeKnob::headBump, tapeBump, 2.0f, "200%", "HEAD BUMP 200%" },
        { TapeKnob::saturation, tapeSat, 0.407f, "41%", "SAT 41%" },
        { TapeKnob::wow, tapeWow, 0.3f, "30%", "WOW 30%" },
        { TapeKnob::flutter, tapeVibe, 0.125f, "13%", "FLUTTER 13%" },
    };
    TapePanelFixture f;
    for (const auto& c : cases)
    {
        // No pump follows, so the knob's new value and the scope report have to arrive within the
        // host's write itself.
        f.hostSets (c.id, c.value);
        auto& knob = f.panel->getKnob (c.knob);
        EXPECT_EQ (knob.getTextFromValue (knob.getValue()), c.text) << c.label;
        ASSERT_FALSE (f.events.empty()) << c.label;
        EXPECT_EQ (f.events.back().label, c.label);
        // Emptied after each case, so that a case without a report fails at the check above
        // instead of finding the previous label.
        f.events.clear();
    }

    // Exactly at the calibration band's edge the value box already reads OVER or UNDER, the scope label still CAL.
    const auto& bias = TapeSectionTexts::specOf (TapeKnob::bias);
    EXPECT_EQ (bias.valueText (0.01), "OVER");
    EXPECT_EQ (bias.scopeLabel (0.01), "BIAS CAL");
    EXPECT_EQ (bias.valueText (-0.01), "UNDER");
    EXPECT_EQ (bias.scopeLabel (-0.01), "BIAS CAL");
    EXPECT_EQ (TapeSectionTexts::specOf (TapeKnob::tone).valueText (-0.005), "-1") << "halves away from zero";
    EXPECT_EQ (TapeSectionTexts::specOf (TapeKnob::push).valueText (0.0), "+0.0 dB");

    // The box shows the panel's text from the start, not the parameter's.
    TapePanelFixture biased;
    // Bias is set before the second panel exists, so that panel's first text cannot come from a
    // change notification.
    biased.hostSets (tapeBias, -0.3f);
    TapeSection fresh (biased.host.tree);
    fresh.setSize (278, 153);
    EXPECT_EQ (fresh.getKnob (TapeKnob::bias).getTextFromValue (fresh.getKnob (TapeKnob::bias).getValue()), "UNDER");
}

// The reported place runs from 0 to 1 whatever the knob's own units are. Push at 4.5 of 18 gives
// 0.25, as does head bump at 0.5 of 2. Tone at -0.5 lands on 0.25 and bias at 0.6 on 0.8, as on a
// scale from -1 to 1.
TEST (TapeSection, EveryKnobReportsItsPlaceInItsRangeThenTheOverlayChanged)
{
    const struct
    {
        TapeKnob knob;
        double value;
        float reported;
    } cases[] = {
        { TapeKnob::push, 18.0, 1.0f },
        { TapeKnob::push, 4.5, 0.25f },
        { TapeKnob::headBump, 2.0, 1.0f },
        { TapeKnob::headBump, 0.5, 0.25f },
        { TapeKnob::tone, -0.5, 0.25f },
        { TapeKnob::bias, 0.6, 0.8f },
        { TapeKnob::saturation, 0.4, 0.4f },
        { TapeKnob::wow, 0.3, 0.3f },
        { TapeKnob::flutter, 0.7, 0.7f },
    };
    TapePanelFixture f;
    for (const auto& c : cases)
    {
        f.clear();
        turn (*f.panel, c.knob, c.value);
        const auto& name = TapeSectionTexts::specOf (c.knob).name;
        // One turn makes one report. The test stops here if the list is empty, because front()
        // needs an element.
        ASSERT_EQ (f.events.size(), 1u) << name;
        const auto& event = f.events.front();
        EXPECT_EQ (event.section, "TAPE");
        EXPECT_EQ (event.kind, ScopeFeed::micPreAndTape) << name;
        EXPECT_NEAR (event.norm, c.reported, 1.0e-5f) << name;
        EXPECT_EQ (event.loHz, 0.0f);
        EXPECT_EQ (event.hiHz, 0.0f);
        ASSERT_EQ (f.hooks.size(), 2u) << name;
        // Entry 0 is the scope report, so this fixes the order: the report goes out before the
        // overlay is told.
        EXPECT_EQ (f.hooks[1], "overlay") << name;
    }
}

TEST (TapeSection, TheOverlaySummary)
{
    TapePanelFixture f;
    f.hostSets (tapeSat, 0.4f);
    f.hostSets (tapePush, 6.0f);
    f.hostSets (tapeBump, 1.5f);
    f.hostSets (tapeTone, -0.25f);
    f.hostSets (tapeWow, 0.1f);
    f.hostSets (tapeVibe, 0.3f);
    f.hostSets (tapeMode, 1.0f);
    auto info = f.panel->getTapeOverlayInfo();
    EXPECT_TRUE (info.on);
    EXPECT_NEAR (info.saturation, 0.4f, 1.0e-6f);
    EXPECT_NEAR (info.push, 6.0f, 1.0e-5f);
    EXPECT_NEAR (info.bump, 1.5f, 1.0e-6f);
    EXPECT_NEAR (info.tone, -0.25f, 1.0e-6f);
    EXPECT_NEAR (info.motion, 0.3f, 1.0e-6f) << "the larger of the two depths";
    EXPECT_EQ (info.speedIndex, 1);

    // WOW now exceeds FLUTTER, 0.5 against 0.3, so the motion has to switch to the other depth.
    f.hostSets (tapeWow, 0.5f);
    f.hostSets (tapeMode, 2.0f);
    f.hostSetsAndPump (tapeOn, 0.0f);
    info = f.panel->getTapeOverlayInfo();
    EXPECT_NEAR (info.motion, 0.5f, 1.0e-6f);
    EXPECT_EQ (info.speedIndex, 2);
    EXPECT_FALSE (info.on);

    // The silent change leaves the selector with nothing selected. The index comes out one below
    // the id: id 1 is the first speed with index 0, and id 0 gives -1.
    f.panel->getSpeedSelector().setSelectedId (0, juce::dontSendNotification);
    EXPECT_EQ (f.panel->getTapeOverlayInfo().speedIndex, -1);

    // Without a switch the tape counts as on; without a speed parameter the first speed is shown.
    TapeTreeWithoutSwitch bare;
    TapeSection alwaysOn (bare.tree);
    EXPECT_TRUE (alwaysOn.getTapeOverlayInfo().on);
    EXPECT_EQ (alwaysOn.getTapeOverlayInfo().speedIndex, 0);
    // Both depths start at 0.25 in this tree, so the larger of them is 0.25 as well.
    EXPECT_NEAR (alwaysOn.getTapeOverlayInfo().motion, 0.25f, 1.0e-6f);

    // A panel built on a tree at 15 ips shows 15 ips.
    TapePanelFixture at15;
    at15.hostSets (tapeMode, 1.0f);
    TapeSection rebuilt (at15.host.tree);
    EXPECT_EQ (rebuilt.getSpeedSelector().getText(), "15 ips");
}

TEST (TapeSection, TheSpeedSelectorAlwaysShowsASpeedAndTellsTheOverlay)
{
    TapePanelFixture f;
    f.hostSets (tapeMode, 1.0f);
    EXPECT_EQ (f.panel->getSpeedSelector().getText(), "15 ips");
    EXPECT_EQ (f.hooks, (std::vector<juce::String> { "overlay" }));

    // Nothing selected: the first speed comes back (and the parameter agrees with it).
    f.clear();
    // Unlike a silent change, this one notifies the panel, which selects id 1 again; the parameter
    // goes from 1 back to 0 with it.
    f.panel->getSpeedSelector().setSelectedId (0, juce::sendNotificationSync);
    EXPECT_EQ (f.panel->getSpeedSelector().getSelectedId(), 1);
    EXPECT_EQ (f.panel->getSpeedSelector().getText(), "7.5 ips");
    EXPECT_EQ (f.plain (tapeMode), 0.0f);
    ASSERT_FALSE (f.hooks.empty());
    // Only the last entry is compared, so the correction may tell the overlay more than once on
    // the way.
    EXPECT_EQ (f.hooks.back(), "overlay");
}

TEST (TapeSection, AdvancedViewFollowsItsChipAndTheParameter)
{
    TapePanelFixture f;
    auto& chip = f.panel->getAdvancedChip();
    // The starting state is asserted because the two clicks below are read as open, then closed.
    ASSERT_FALSE (f.panel->isAdvancedOpen());

    // Each click is a gesture, also the one that ends where the view started.
    TapePanelFixture::click (chip);
    EXPECT_TRUE (f.panel->isAdvancedOpen());
    EXPECT_TRUE (f.panel->getKnob (TapeKnob::bias).isVisible());
    EXPECT_FALSE (f.panel->getKnob (TapeKnob::saturation).isVisible());
    EXPECT_TRUE (f.panel->getLinkChip().isVisible());
    EXPECT_EQ (f.plain (tapeAdvOpen), 1.0f);
    TapePanelFixture::click (chip);
    EXPECT_FALSE (f.panel->isAdvancedOpen());
    EXPECT_EQ (f.gesturesOn (tapeAdvOpen), 2);
    EXPECT_EQ (f.plain (tapeAdvOpen), 0.0f);

    // The host sets what is shown: no new layout.
    f.clear();
    auto& sat = f.panel->getKnob (TapeKnob::saturation);
    // These odd bounds serve as a marker: if they survive the host's write, the panel did not lay
    // itself out again.
    sat.setBounds (1, 1, 5, 5);
    f.hostSetsAndPump (tapeAdvOpen, 0.0f);
    EXPECT_EQ (sat.getBounds(), juce::Rectangle<int> (1, 1, 5, 5));

    // The host opens it: the view switches and the chip lights without clicking.
    f.hostSetsAndPump (tapeAdvOpen, 1.0f);
    EXPECT_TRUE (f.panel->isAdvancedOpen());
    EXPECT_TRUE (chip.getToggleState());
    EXPECT_TRUE (f.panel->getKnob (TapeKnob::wow).isVisible());
    EXPECT_FALSE (sat.isVisible());
    // Following the host must send nothing back: a gesture here would be an echo of the host's own
    // write. The overlay and the scope are not told either.
    EXPECT_EQ (f.gestures.begun, 0);
    EXPECT_TRUE (f.hooks.empty());

    // Built while the parameter is open: the advanced view from the start.
    TapeSection opened (f.host.tree);
    // This panel sees no change of the parameter, so it has to read the open state while it is
    // constructed, for the view and the chip alike.
    EXPECT_TRUE (opened.isAdvancedOpen());
    EXPECT_TRUE (opened.getAdvancedChip().getToggleState());
    EXPECT_FALSE (opened.getLinkChip().getToggleState()) << "LINK always starts off";
}

TEST (TapeSection, SwitchedOffOnlyAutoWorksAndStillStartsAPass)
{
    TapePanelFixture f (false);
    Painting::of (*f.panel); // the section's look is applied as it paints
    EXPECT_TRUE (f.panel->getAutoChip().isEnabled());
    // The casts give the list's entries one common pointer type, without which the loop could not
    // deduce its element type.
    for (juce::Component* control : { (juce::Component*) &f.panel->getSpeedSelector(), (juce::Component*) &f.panel->getAutoGainChip(), (juce::Component*) &f.panel->getAdvancedChip(), (juce::Component*) &f.panel->getLinkChip() })
        EXPECT_FALSE (control->isEnabled()) << control->getName();
    for (auto which : allTapeKnobs)
    {
        EXPECT_FALSE (f.panel->getKnob (which).isEnabled()) << TapeSectionTexts::specOf (which).name;
        // Switching off leaves the captions enabled, unlike the knobs they belong to.
        EXPECT_TRUE (f.panel->getCaption (which).isEnabled());
    }

    TapePanelFixture::click (f.panel->getAutoChip());
    EXPECT_TRUE (f.panel->autoArmed());
    EXPECT_EQ (f.hooks, (std::vector<juce::String> { "listen started", "scope 7 AUTO LISTEN" }));
    EXPECT_FLOAT_EQ (f.events.back().norm, 0.35f);
    // A pass that has just started already shows a sliver of progress; 0 is what the chip returns
    // to when a pass has ended.
    EXPECT_FLOAT_EQ (f.panel->getAutoChip().progress, 0.01f);

    // Switched on by the host: the controls come back and the overlay hears of it.
    f.clear();
    f.hostSetsAndPump (tapeOn, 1.0f);
    EXPECT_TRUE (f.panel->getKnob (TapeKnob::push).isEnabled());
    EXPECT_TRUE (f.panel->getSpeedSelector().isEnabled());
    EXPECT_EQ (f.hooks, (std::vector<juce::String> { "overlay" }));

    // The LED switches it in one gesture.
    f.panel->onLedClicked();
    // The host's write above left the switch at 1, so the click takes it to 0. That write was no
    // gesture, so the count of 1 belongs to the LED alone.
    EXPECT_EQ (f.plain (tapeOn), 0.0f);
    EXPECT_EQ (f.gesturesOn (tapeOn), 1);
}

// The two endings differ in order as well as in content. After speech the scope report and the
// overlay come before the finished hook with true; after silence the finished hook with false
// comes first, then the report, and the overlay hears nothing.
TEST (TapeSection, AnEndedPassTellsTheOverlayOnlyWhenItWroteSettings)
{
    const struct
    {
        AutoTickInput (*script) (int);
        std::vector<juce::String> hooks;
    } cases[] = {
        { AutoListenScript::speech, { "scope 7 AUTO TAPE", "overlay", "listen finished true" } },
        { AutoListenScript::silence, { "listen finished false", "scope 7 AUTO NEEDS VOICE" } },
    };
    for (const auto& c : cases)
    {
        TapePanelFixture f;
        // The clock is moved to the script's start time before the pass begins, so that both count
        // from the same moment.
        f.clock.setNow (AutoListenScript::startSeconds * 1000.0);
        // A fixed result of 0.2 replaces the decision, so the outcome does not hang on the
        // statistics gathered.
        f.panel->decideAutoResult = [] (const AutoPassStats&)
        { return 0.2f; };
        f.panel->startAutoAnalyze();
        // Drops the entries made by starting the pass; the table lists just those of its end.
        f.clear();
        // Feeds the script tick by tick until the pass disarms itself. The limit of 1000 keeps a
        // pass that does not end from hanging the test; the hooks would then fail to match.
        for (int tick = 0; tick < 1000 && f.panel->autoArmed(); ++tick)
            f.panel->autoPass().step (c.script (tick));

        EXPECT_EQ (f.hooks, c.hooks);
        EXPECT_EQ (f.panel->getAutoChip().progress, 0.0f);
    }
}

// What has to be undone is the writing flag. If it stayed set after the exception, the panel could
// take later changes for its own linked writes and LINK could stop copying. The value FLUTTER is
// left with is not checked.
TEST (TapeSection, ALinkedWriteIsUndoneWhenAListenerThrows)
{
    TapePanelFixture f;
    ThrowingListener listener (*f.panel);
    auto& flutter = f.host.parameter (tapeVibe);
    flutter.addListener (&listener);
    // Calls the panel's write directly, so LINK can still be off here; the listener throws from
    // inside that write.
    EXPECT_THROW (f.panel->syncFloatParam (tapeVibe, 0.5f), std::runtime_error);
    // Removed before the turn below, which writes FLUTTER again and would otherwise throw a second
    // time.
    flutter.removeListener (&listener);

    EXPECT_TRUE (listener.sawLinkedWrite);
    EXPECT_FALSE (f.panel->isWritingLinked());

    // LINK copies again afterwards.
    f.panel->getLinkChip().setToggleState (true, juce::dontSendNotification);
    turn (*f.panel, TapeKnob::wow, 0.2);
    EXPECT_NEAR (f.plain (tapeVibe), 0.2f, 1.0e-6f);
}

TEST (TapeSection, LayoutOfBothViews)
{
    for (const auto advanced : { false, true })
    {
        TapePanelFixture f;
        f.hostSetsAndPump (tapeAdvOpen, advanced ? 1.0f : 0.0f);
        ASSERT_EQ (f.panel->isAdvancedOpen(), advanced);

        const auto rowTop = 28;
        const auto rowHeight = 16;
        int x = 10;
        // Listed from left to right: x moves on by each chip's width and a gap of 6 px, and LINK
        // takes the last place in the advanced view.
        std::vector<ChipButton*> chips { &f.panel->getAutoChip(), &f.panel->getAutoGainChip(), &f.panel->getAdvancedChip() };
        if (advanced)
            chips.push_back (&f.panel->getLinkChip());
        for (auto* chip : chips)
        {
            const auto width = ChipButton::widthForText (chip->getButtonText());
            EXPECT_TRUE (chip->isVisible());
            // The chips are 18 px high and the row 16 px, so they are centred on it: 28 + 8 - 9
            // gives a top of 27, one pixel above the row.
            EXPECT_EQ (chip->getBounds(), juce::Rectangle<int> (x, rowTop + rowHeight / 2 - 9, width, 18)) << chip->getButtonText();
            x += width + 6;
        }
        EXPECT_EQ (f.panel->getLinkChip().isVisible(), advanced);
        // The selector gives up what the chips need of its 72 px.
        const auto selectorWidth = juce::jmin (72, 268 - x);
        // The right edge stays at 268, 10 px short of the panel's 278. If the chips ended with x
        // at 210, the width would be 58 and the left edge 210; the gap after the last chip is
        // already part of x.
        EXPECT_EQ (f.panel->getSpeedSelector().getBounds(), juce::Rectangle<int> (268 - selectorWidth, rowTop, selectorWidth, rowHeight)) << advanced;

        const std::vector<TapeKnob> shown = advanced ? std::vector<TapeKnob> { TapeKnob::bias, TapeKnob::headBump, TapeKnob::wow, TapeKnob::flutter }
                                                     : std::vector<TapeKnob> { TapeKnob::saturation, TapeKnob::push, TapeKnob::tone };
        // Three or four lanes share the same area, while the knob width checked below stays 58 px
        // in both views.
        const auto lanes = UiStyle::makeKnobLanes ({ 10, 48, 258, 95 }, (int) shown.size(), 18, 0);
        for (size_t lane = 0; lane < shown.size(); ++lane)
        {
            const auto& knob = f.panel->getKnob (shown[lane]);
            EXPECT_TRUE (knob.isVisible());
            EXPECT_EQ (knob.getBounds().getCentreX(), lanes[lane].getCentreX()) << lane;
            EXPECT_EQ (knob.getWidth(), 12 + 40 + 6) << "the same diameter in both views";
            EXPECT_EQ (f.panel->getCaption (shown[lane]).getBounds().getCentreX(), lanes[lane].getCentreX());
        }
        // Goes through the hidden knobs as well, so that a knob or caption left visible from the
        // other view is caught.
        for (auto which : allTapeKnobs)
        {
            const auto isShown = std::find (shown.begin(), shown.end(), which) != shown.end();
            EXPECT_EQ (f.panel->getKnob (which).isVisible(), isShown);
            EXPECT_EQ (f.panel->getCaption (which).isVisible(), isShown);
        }
    }
}
