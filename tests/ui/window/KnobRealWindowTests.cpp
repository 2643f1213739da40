#include <gtest/gtest.h>

#include "ui/rig/ManualUiClock.h"
#include "ui/rig/MessagePump.h"
#include "ui/rig/Painting.h"
#include "ui/rig/PeerMouse.h"
#include "ui/rig/RealWindow.h"
#include "ui/theme/CustomLookAndFeel.h"
#include "ui/theme/HeaderLook.h"
#include "ui/widgets/KnobFixture.h"

namespace
{
/** A panel of knobs under the look and feel, with its tooltip window, as a section shows them. */
struct KnobPanel : juce::Component
{
    CustomLookAndFeel lookAndFeel { cvtheme::Theme::light() };
    KnobParameters parameters;
    BoundKnob gain { parameters, "gainDb", { 40, 150, 80, 80 } };
    BoundKnob lowPass { parameters, "inputLpfHz", { 160, 150, 80, 104 } };
    BoundKnob narrow { parameters, "mixAmount", { 280, 150, 8, 60 } };
    BoundKnob flat { parameters, "offCentre", { 300, 150, 90, 20 } };
    std::unique_ptr<BoundKnob> doomed = std::make_unique<BoundKnob> (parameters, "centreMix", juce::Rectangle<int> { 310, 190, 64, 64 });
    juce::TooltipWindow tips { this, 200 };

    KnobPanel()
    {
        setLookAndFeel (&lookAndFeel);
        setSize (440, 300);
        // The bubble has a tail and round corners: the window around it is see-through.
        tips.setOpaque (false);
        for (auto* knob : { &gain.knob, &narrow.knob, &flat.knob, &doomed->knob })
        {
            knob->getProperties().set (DetentRotarySlider::transientValueText, true);
            addAndMakeVisible (knob);
        }
        gain.knob.getProperties().set (prop::isBipolar, true);
        gain.knob.getProperties().set (prop::scale, 2);
        lowPass.knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 20);
        addAndMakeVisible (lowPass.knob);
    }

    ~KnobPanel() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        g.setGradientFill (juce::ColourGradient::vertical (HeaderLook::metalBaseTop, 0.0f, HeaderLook::metalBaseBot, (float) getHeight()));
        g.fillAll();
    }
};

/** The popup menu on the screen, if one is open: the one desktop window other than the panel's. */
juce::Component* openMenu (juce::Component& panel)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window != panel.getTopLevelComponent() && window->isVisible())
            return window;
    return nullptr;
}

/** Chooses the open menu's first item with the keyboard, through the menu window's peer, while it is open. (Under
    the virtual display a menu does not stay open for long once the pointer has moved while it was up.) */
void chooseFirstItem (juce::Component& panel)
{
    auto* menu = openMenu (panel);
    ASSERT_NE (menu, nullptr);
    auto& menuPeer = *menu->getPeer();
    menuPeer.handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
    menuPeer.handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
}

/** The fade's updates from the mouse's one until the pill reaches its target: each tick counted once. */
int ticksToReach (ManualUiClock& clock, DetentRotarySlider& knob, float target)
{
    int ticks = 0;
    while (std::abs (knob.pillOpacity() - target) > 1.0e-6f && ticks < 50)
        ticks += clock.runTicks (knob, 1);
    return ticks;
}

/** The topmost row where two paintings differ, or -1. */
int topmostDifference (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (colourDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)) > 4)
                return y;
    return -1;
}
} // namespace

/** The knob panel shown in a window, with the mouse of its peer. */
class RealWindowKnob : public RealWindowTest
{
protected:
    void SetUp() override
    {
        RealWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        window = std::make_unique<DesktopWindow> (panel, "Corvane knobs");
        ASSERT_TRUE (window->waitUntilShown());
        mouse = std::make_unique<PeerMouse> (panel);
    }

    KnobPanel panel;
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<PeerMouse> mouse;
};

TEST_F (RealWindowKnob, RightAndControlClicksOpenTheResetMenuWithoutMovingTheKnobAndItsItemResets)
{
    auto& gain = panel.gain.knob;
    const auto gainDefault = panel.parameters.tree.getParameter ("gainDb")->getDefaultValue();

    gain.setValue (12.0, juce::sendNotificationSync);
    mouse->click (gain, PeerMouse::Button::right);
    EXPECT_DOUBLE_EQ (gain.getValue(), 12.0) << "a right click does not move the knob";
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return openMenu (panel) != nullptr; }));
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return openMenu (panel) == nullptr; }));
    EXPECT_DOUBLE_EQ (gain.getValue(), 12.0) << "a dismissed menu changes nothing";

    // Control held, even dragged: the menu, not a drag.
    mouse->moveTo (gain);
    mouse->press (PeerMouse::Button::left, juce::ModifierKeys::ctrlModifier);
    mouse->moveTo (gain, juce::Point<float> (70.0f, 10.0f));
    mouse->release();
    EXPECT_DOUBLE_EQ (gain.getValue(), 12.0) << "a control-click does not move the knob";
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return openMenu (panel) != nullptr; }));
    chooseFirstItem (panel);
    EXPECT_TRUE (MessagePump::runUntil ([&]
                                        { return gain.getValue() == 0.0; }));
    EXPECT_FLOAT_EQ (panel.parameters.tree.getParameter ("gainDb")->getValue(), gainDefault) << "\"Reset to default\" sets the parameter";

    for (const auto& [how, click] : std::initializer_list<std::pair<const char*, std::function<void()>>> { { "double-click", [&]
                                                                                                             { mouse->doubleClick (gain); } },
                                                                                                           { "alt-click", [&]
                                                                                                             { mouse->click (gain, PeerMouse::Button::left, juce::ModifierKeys::altModifier); } } })
    {
        SCOPED_TRACE (how);
        gain.setValue (-6.0, juce::sendNotificationSync);
        click();
        EXPECT_DOUBLE_EQ (gain.getValue(), 0.0);
        EXPECT_FLOAT_EQ (panel.parameters.tree.getParameter ("gainDb")->getValue(), gainDefault);
    }

    // A knob deleted while its menu is open: the choice finds nothing to reset.
    mouse->click (panel.doomed->knob, PeerMouse::Button::right);
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return openMenu (panel) != nullptr; }));
    panel.parameters.tree.getParameter ("centreMix")->setValueNotifyingHost (0.9f);
    panel.doomed.reset();
    chooseFirstItem (panel);
    EXPECT_TRUE (MessagePump::runUntil ([&]
                                        { return openMenu (panel) == nullptr; }));
    MessagePump::runFor (100);
    EXPECT_FLOAT_EQ (panel.parameters.tree.getParameter ("centreMix")->getValue(), 0.9f);
}

TEST_F (RealWindowKnob, TheValuePillFadesInOnHoverFocusAndPressAndNeverOnADisabledKnob)
{
    ManualUiClock clock;
    auto& gain = panel.gain.knob;
    ASSERT_EQ (gain.pillOpacity(), 0.0f);

    // Hover: the entering mouse takes the first easing step, seven ticks more, the eighth snaps to 0.82.
    const auto start = clock.highResolutionMs();
    mouse->moveTo (gain);
    EXPECT_NEAR (gain.pillOpacity(), 0.82f * 0.38f, 1.0e-6f);
    EXPECT_EQ (ticksToReach (clock, gain, 0.82f), 8);
    EXPECT_LT (clock.highResolutionMs() - start, 500.0) << "a fade takes under half a second";

    mouse->press();
    EXPECT_EQ (ticksToReach (clock, gain, 1.0f) > 0, true) << "pressed: full opacity";
    mouse->release();
    mouse->moveTo (panel, juce::Point<float> (5.0f, 5.0f));
    EXPECT_LE (ticksToReach (clock, gain, 0.0f), 9) << "left: it fades out";

    // Keyboard focus shows it too.
    gain.setWantsKeyboardFocus (true);
    gain.grabKeyboardFocus();
    ASSERT_TRUE (gain.hasKeyboardFocus (false));
    EXPECT_EQ (ticksToReach (clock, gain, 0.82f), 9);

    // A disabled knob shows no pill, hovered or not.
    gain.setEnabled (false);
    mouse->moveTo (gain);
    ticksToReach (clock, gain, 0.0f);
    clock.runTicks (gain, 3);
    EXPECT_EQ (gain.pillOpacity(), 0.0f);

    // A transient knob keeps its text box hidden; a plain one shows it, fully while active.
    const auto* textBox = panel.lowPass.knob.getChildComponent (0);
    ASSERT_NE (textBox, nullptr);
    clock.runTicks (panel.lowPass.knob, 1);
    EXPECT_NEAR (textBox->getAlpha(), 0.93f, 0.005f);
    mouse->moveTo (panel.lowPass.knob);
    EXPECT_NEAR (textBox->getAlpha(), 1.0f, 0.005f);
    EXPECT_EQ (panel.lowPass.knob.pillOpacity(), 0.0f) << "no pill without the transient property";
    panel.lowPass.knob.getProperties().set (DetentRotarySlider::transientValueText, true);
    panel.lowPass.knob.easeValuePill();
    clock.runTicks (panel.lowPass.knob, 1);
    EXPECT_NEAR (textBox->getAlpha(), 0.0f, 0.005f);
}

TEST_F (RealWindowKnob, ThePillSitsAboveTheTextBoxOrNearTheBottomAndNeedsRoom)
{
    ManualUiClock clock;

    for (auto* bound : { &panel.flat, &panel.narrow })
    {
        auto& knob = bound->knob;
        SCOPED_TRACE (juce::String (knob.getWidth()) + " x " + juce::String (knob.getHeight()));
        const auto without = Painting::of (knob).image;
        mouse->moveTo (knob);
        ticksToReach (clock, knob, 0.82f);
        const auto with = Painting::of (knob).image;
        // 20 px high: the pill's face is clamped to y = 2 (its 1 px outline reaches into row 1); 8 px wide: no pill.
        EXPECT_EQ (topmostDifference (with, without), knob.getWidth() < 9 ? -1 : 1);
        mouse->moveTo (panel, juce::Point<float> (5.0f, 5.0f));
        ticksToReach (clock, knob, 0.0f);
    }
}

TEST_F (RealWindowKnob, AValueTextShowsTheMouseOverItsKnob)
{
    auto& knob = panel.lowPass.knob;
    const auto textArea = knob.getChildComponent (0)->getBounds().toFloat();

    mouse->moveTo (knob, juce::Point<float> (40.0f, 30.0f));
    EXPECT_TRUE (holdsInk (Painting::of (knob), textArea, panel.lookAndFeel.valueTextColour (false, { false, false, true }), 3, 4)) << "over";
    mouse->press();
    EXPECT_TRUE (holdsInk (Painting::of (knob), textArea, panel.lookAndFeel.valueTextColour (false, { false, true, true }), 3, 4)) << "down";
    mouse->release();
}

TEST_F (RealWindowKnob, AnOpenResetMenuAndATooltipBubbleOnTheScreen)
{
    const auto anchor = panel.lowPass.knob.getBounds().getCentre().withY (panel.lowPass.knob.getY() + 4);
    panel.lookAndFeel.tooltipAnchor = [anchor]
    { return anchor; };
    // The virtual display sometimes takes the focus from a menu that has just opened, which closes it: the picture
    // waits for one that stays.
    bool menuStays = false;
    for (int attempt = 0; attempt < 5 && ! menuStays; ++attempt)
    {
        mouse->click (panel.gain.knob, PeerMouse::Button::right);
        MessagePump::runFor (150);
        menuStays = openMenu (panel) != nullptr;
    }
    ASSERT_TRUE (menuStays);
    // The window manager may have raised the panel's window over the menu when it took the focus back.
    openMenu (panel)->toFront (false);
    panel.tips.displayTip (panel.localPointToGlobal (anchor), "Input low-pass: drag to set; double-click, alt-click or right-click to reset it to 20 kHz");
    MessagePump::runFor (150);
    EXPECT_TRUE (panel.tips.isVisible());
    EXPECT_TRUE (saveScreenshot ("knob-menu-and-tooltip").existsAsFile());
    juce::PopupMenu::dismissAllActiveMenus();
    MessagePump::runUntil ([&]
                           { return openMenu (panel) == nullptr; });
}
