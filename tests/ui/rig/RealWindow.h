#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** Real windows on a display, for the suites named RealWindow..., which scripts/run-gui-windows.sh runs serially on a
    virtual display with a window manager. Headless runs leave them out. */

/** Whether the framework sees a display. */
bool hasDisplay();

/** The fixture of the real-window suites: without a display it skips the test, or fails it under the runner. */
class RealWindowTest : public ::testing::Test
{
protected:
    void SetUp() override;
};

/** A component shown in a top-level window with the window manager's title bar and frame, at a place on the screen,
    in front. The component stays the caller's. */
class DesktopWindow
{
public:
    DesktopWindow (juce::Component& content, const juce::String& title, juce::Point<int> topLeft = { 40, 40 });
    ~DesktopWindow();

    /** Runs posted work until the window is on the screen, placed by the window manager and painted, within a bound. */
    [[nodiscard]] bool waitUntilShown();

    juce::ComponentPeer& peer() const;

private:
    /** Holds the content at its top left and takes the size the content shows on the screen, so that a content with
        a transform (an editor at a scale other than 1) fills the window instead of leaving an unscaled frame. */
    struct ScaledContentHolder : juce::Component
    {
        explicit ScaledContentHolder (juce::Component& shown);
        ~ScaledContentHolder() override;
        void childBoundsChanged (juce::Component*) override;
        void fitToContent();
        juce::Component& shown;
    };

    juce::Component& content;
    ScaledContentHolder holder;
    juce::DocumentWindow window;
};

/** Saves a picture of the whole screen (the root window: popup menus are windows outside the window manager) as
    <name>.png beside the snapshots and returns the file, or an empty file when the screenshot tool failed. */
juce::File saveScreenshot (const juce::String& name);

/** The desktop windows other than the component's own that are showing: its open menus. */
juce::Array<juce::Component*> otherWindows (juce::Component& shown);

/** The open menu's item with that text, found by what it tells assistive technology. */
juce::Component* menuItem (juce::Component& shown, const juce::String& text);

/** What a command line tool (one of the window system's) prints, or nothing when it failed. */
juce::String outputOf (const juce::StringArray& command);

/** Moves the display's real pointer to the point and clicks its left button there, as a person does. */
bool clickOnScreen (juce::Point<int> point);
