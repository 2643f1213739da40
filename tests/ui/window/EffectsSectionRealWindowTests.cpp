#include <gtest/gtest.h>

#include "parameters/ParameterIds.h"
#include "support/GestureCounter.h"
#include "support/ParameterTreeHost.h"
#include "ui/rig/MessagePump.h"
#include "ui/rig/PeerMouse.h"
#include "ui/rig/RealWindow.h"
#include "ui/suite/EffectsSection.h"
#include "ui/theme/CustomLookAndFeel.h"

namespace Id = ParameterIds;

namespace
{
/** Moves the display's real pointer to the point and, when asked, clicks its left button there, as a person does. */
bool pointOnScreen (juce::Point<int> point, bool click)
{
    juce::StringArray command { "xdotool", "mousemove", "--sync", juce::String (point.x), juce::String (point.y) };
    if (click)
        command.addArray ({ "click", "1" });
    juce::ChildProcess xdotool;
    return xdotool.start (command, 0) && xdotool.waitForProcessToFinish (10000) && xdotool.getExitCode() == 0;
}

/** The embedded effects panel in a window of its own, Delay shown and switched off. */
class RealWindowEffectsPanel : public RealWindowTest
{
protected:
    ParameterTreeHost host;
    CustomLookAndFeel lookAndFeel { cvtheme::Theme::light() };
    std::unique_ptr<EffectsSection> panel;
    std::unique_ptr<GestureCounter> gestures;
    std::unique_ptr<DesktopWindow> window;

    void SetUp() override
    {
        RealWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        panel = std::make_unique<EffectsSection> (host.tree);
        panel->setLookAndFeel (&lookAndFeel);
        panel->setEmbedded (true);
        panel->setModule (EffectsSection::delay);
        panel->setSize (760, 280);
        window = std::make_unique<DesktopWindow> (*panel, "Effects");
        ASSERT_TRUE (window->waitUntilShown());
        gestures = std::make_unique<GestureCounter> (host);
    }

    void TearDown() override
    {
        window.reset();
        if (panel != nullptr)
            panel->setLookAndFeel (nullptr);
        panel.reset();
    }

    bool delayOn() { return host.parameter (Id::effectDelayOn).getValue() >= 0.5f; }
    int delayOnGestures() { return gestures->begunByIndex[host.parameter (Id::effectDelayOn).getParameterIndex()]; }
};
} // namespace

TEST_F (RealWindowEffectsPanel, ADragOfAKnobSwitchesTheModuleOnAndTheLedOff)
{
    auto& feedback = panel->knobs[12];
    const auto before = feedback.getValue();
    PeerMouse mouse (*panel);
    mouse.moveTo (feedback);
    mouse.press();
    mouse.moveTo (feedback, feedback.getLocalBounds().getCentre().toFloat().translated (0.0f, -30.0f));
    mouse.release();
    EXPECT_GT (feedback.getValue(), before);
    EXPECT_TRUE (delayOn());
    EXPECT_EQ (delayOnGestures(), 1);
    MessagePump::runFor (100);
    EXPECT_FALSE (saveScreenshot ("effects-panel-delay-on") == juce::File());

    mouse.moveTo (*panel, juce::Point<float> (742.0f, 19.0f));
    mouse.press();
    mouse.release();
    EXPECT_FALSE (delayOn()) << "the LED";
    EXPECT_EQ (delayOnGestures(), 2);
}

TEST_F (RealWindowEffectsPanel, AChoiceInTheSelectorsMenuSwitchesTheModuleOnAndTheWheelChoosesNothing)
{
    PeerMouse mouse (*panel);
    mouse.turnWheel (panel->delayModeBox, -1.0f);
    MessagePump::runFor (100);
    EXPECT_EQ (panel->delayModeBox.getSelectedId(), 1) << "no wheel";

    mouse.click (panel->delayModeBox);
    const auto tapeShowing = [&]
    {
        auto* tape = menuItem (*panel, "Tape");
        return tape != nullptr && tape->isShowing();
    };
    ASSERT_TRUE (MessagePump::runUntil (tapeShowing, 5000)) << "the click opens the menu";
    // The pointer goes over the menu at once, as a person's does: input while it rests on the selector would close
    // the menu.
    ASSERT_TRUE (pointOnScreen (menuItem (*panel, "Tape")->getScreenBounds().getCentre().translated (-4, 0), false));
    MessagePump::runFor (300); // the menu has faded in
    EXPECT_FALSE (saveScreenshot ("effects-panel-delay-mode-menu") == juce::File());

    // The menu lays its items out anew while it opens: the item is looked up again where it is now.
    ASSERT_TRUE (tapeShowing());
    ASSERT_TRUE (pointOnScreen (menuItem (*panel, "Tape")->getScreenBounds().getCentre(), true));
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return panel->delayModeBox.getSelectedId() == 3; },
                                        5000))
        << "the click chose the item";
    EXPECT_EQ (host.parameter (Id::effectDelayMode).convertFrom0to1 (host.parameter (Id::effectDelayMode).getValue()), 2.0f);
    EXPECT_TRUE (delayOn());
    EXPECT_EQ (delayOnGestures(), 1);
    EXPECT_TRUE (MessagePump::runUntil ([&]
                                        { return otherWindows (*panel).isEmpty(); }))
        << "the menu closed";

    mouse.click (panel->delayModeBox);
    EXPECT_TRUE (MessagePump::runUntil ([&]
                                        { return menuItem (*panel, "Digital") != nullptr; },
                                        5000))
        << "it opens again";
}

TEST_F (RealWindowEffectsPanel, TheModulesOnOffWordSwitchesItAsTheLedDoes)
{
    // The pointer comes over the card first, as a person's does.
    ASSERT_TRUE (pointOnScreen (panel->localPointToGlobal (juce::Point<int> (400, 140)), false));
    MessagePump::runFor (200);
    // The word stands right-aligned in the header's 40 px before the LED (760 px wide card: x 694..734).
    for (const auto& [at, on] : { std::pair { juce::Point<int> (726, 19), true }, std::pair { juce::Point<int> (700, 19), false },
                                  std::pair { juce::Point<int> (742, 19), true } })
    {
        SCOPED_TRACE (at.toString());
        const auto gesturesBefore = delayOnGestures();
        ASSERT_TRUE (pointOnScreen (panel->localPointToGlobal (at), true));
        EXPECT_TRUE (MessagePump::runUntil ([&]
                                            { return delayOnGestures() > gesturesBefore; },
                                            3000));
        MessagePump::runFor (100);
        EXPECT_EQ (delayOn(), on);
        EXPECT_EQ (delayOnGestures(), gesturesBefore + 1) << "one gesture a click";
    }
    EXPECT_FALSE (saveScreenshot ("effects-panel-delay-switched-by-its-word") == juce::File());
}
