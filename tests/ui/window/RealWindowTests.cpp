/*
 * Checks the window, mouse and screenshot helpers themselves on a plain panel. Clicks sent through
 * the window's peer reach a button, while a listener on that button writes down what arrived, so
 * one joined string proves both the order and the modifiers. The screenshot is then loaded back
 * from disk and one pixel is compared with the panel's background.
 */
#include <gtest/gtest.h>

#include "ui/rig/PeerMouse.h"
#include "ui/rig/RealWindow.h"

namespace
{
const juce::Colour backdrop { 0xff2a6f97 };

/** What a control saw of the mouse: buttons, keys, clicks and hover. */
struct MouseRecord : juce::MouseListener
{
    juce::StringArray events;

    void mouseEnter (const juce::MouseEvent&) override { events.add ("enter"); }
    void mouseExit (const juce::MouseEvent&) override { events.add ("exit"); }
    void mouseDown (const juce::MouseEvent& e) override
    {
        juce::String down = "down";
        if (e.mods.isRightButtonDown())
            down << " right";
        if (e.mods.isShiftDown())
            down << " shift";
        if (e.mods.isCtrlDown())
            down << " ctrl";
        // Asked separately from the right button because the framework's answer depends on the
        // platform: on macOS a control-click counts as a popup click too.
        if (e.mods.isPopupMenu())
            down << " popup";
        events.add (down);
    }
    void mouseDoubleClick (const juce::MouseEvent&) override { events.add ("double"); }
};

struct Panel : juce::Component
{
    juce::TextButton button { "Press me" };
    juce::Label label { {}, "Corvane real window" };
    int clicks = 0;

    Panel()
    {
        setSize (320, 180);
        addAndMakeVisible (button);
        addAndMakeVisible (label);
        button.setBounds (100, 70, 120, 36);
        label.setBounds (10, 10, 300, 24);
        button.onClick = [this]
        { ++clicks; };
    }

    void paint (juce::Graphics& g) override { g.fillAll (backdrop); }
};
} // namespace

using RealWindowRig = RealWindowTest;

TEST_F (RealWindowRig, AButtonClickedThroughThePeerFiresAndTheScreenIsSaved)
{
    Panel panel;
    DesktopWindow window (panel, "Corvane rig");
    ASSERT_TRUE (window.waitUntilShown());

    MouseRecord record;
    // With false the record hears the button's own events and not those of components nested in
    // it.
    panel.button.addMouseListener (&record, false);
    PeerMouse mouse (panel);

    mouse.moveTo (panel.button);
    EXPECT_TRUE (panel.button.isOver()) << "hover";
    mouse.click (panel.button);
    EXPECT_EQ (panel.clicks, 1);
    mouse.click (panel.button, PeerMouse::Button::left, juce::ModifierKeys::shiftModifier);
    mouse.click (panel.button, PeerMouse::Button::left, juce::ModifierKeys::ctrlModifier);
    // One plain click, then shift, control and right: 1 + 3 = 4 in the count below.
    mouse.click (panel.button, PeerMouse::Button::right);
    EXPECT_EQ (panel.clicks, 4) << "the framework's buttons fire for any mouse button";
    mouse.doubleClick (panel.button);
    mouse.leaveWindow();
    EXPECT_FALSE (panel.button.isOver());

    // On Linux only the right button opens a popup menu; control-click is the left button with control held.
    EXPECT_EQ (record.events.joinIntoString (", "),
               "enter, down, down shift, down ctrl, down right popup, down, down, double, exit");

    // Shown with the pointer over the button, so the picture has hover.
    mouse.moveTo (panel.button);
    window.peer().performAnyPendingRepaintsNow();
    const auto file = saveScreenshot ("real-window-rig");
    ASSERT_TRUE (file.existsAsFile());
    const auto screen = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (screen.isValid());
    // The point (20, 150) is below the label, which ends at y = 34, and left of the button, which
    // starts at x = 100, so only the backdrop is painted there. It is converted to screen
    // coordinates because the picture is of the screen, not of the panel.
    const auto onScreen = panel.localPointToGlobal (juce::Point<int> (20, 150));
    EXPECT_EQ (screen.getPixelAt (onScreen.x, onScreen.y), backdrop) << "the screenshot shows the window at " << onScreen.toString();
    // The record is declared after the panel and so is destroyed before it; the button must not
    // keep a pointer to it.
    panel.button.removeMouseListener (&record);
}
