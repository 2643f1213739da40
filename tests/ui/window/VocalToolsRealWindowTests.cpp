/*
 * Tests the tools content by itself, with a parameter tree and a meter bus standing where a
 * processor would be. The fixture switches the modules on, builds the content on those parameters,
 * puts it in a desktop window, then starts counting parameter gestures. The tests move a mouse
 * through the window's peer and read the result from the content's own state. Whatever depends on
 * the message loop is awaited with a pump, and each visual state ends in a saved screenshot.
 */
#include <gtest/gtest.h>

#include "bridge/MeterDataBus.h"
#include "parameters/ParameterIds.h"
#include "support/GestureCounter.h"
#include "support/ParameterTreeHost.h"
#include "ui/rig/MessagePump.h"
#include "ui/rig/PeerMouse.h"
#include "ui/rig/RealWindow.h"
#include "ui/suite/EffectsWindowContent.h"
#include "ui/theme/CustomLookAndFeel.h"

namespace Id = ParameterIds;

namespace
{
/** The Vocal Tools content in a window of its own at its standard size: tuning on, Delay and Reverb on, Harmony
    shown. */
class RealWindowVocalTools : public RealWindowTest
{
protected:
    ParameterTreeHost host;
    MeterDataBus bus;
    CustomLookAndFeel lookAndFeel { cvtheme::Theme::light() };
    std::unique_ptr<EffectsWindowContent> content;
    std::unique_ptr<GestureCounter> gestures;
    std::unique_ptr<DesktopWindow> window;

    void SetUp() override
    {
        RealWindowTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be asked for here before any window is made.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const auto* id : { Id::tuningOn, Id::effectOn, Id::effectDelayOn, Id::effectReverbOn })
            host.parameter (id).setValueNotifyingHost (1.0f);
        content = std::make_unique<EffectsWindowContent> (host.tree, bus);
        content->setLookAndFeel (&lookAndFeel);
        applyLookAndFeelRecursively (*content, lookAndFeel);
        content->setSize (818, 620);
        window = std::make_unique<DesktopWindow> (*content, "Vocal Tools");
        ASSERT_TRUE (window->waitUntilShown());
        gestures = std::make_unique<GestureCounter> (host);
    }

    void TearDown() override
    {
        // The window was built on a reference to the content, so it goes first. The content is
        // null when SetUp returned early; otherwise it lets go of the fixture's look and feel
        // before it is destroyed.
        window.reset();
        if (content != nullptr)
            content->setLookAndFeel (nullptr);
        content.reset();
    }

    int effectTypeGestures() { return gestures->begunByIndex[host.parameter (Id::effectType).getParameterIndex()]; }
};
} // namespace

TEST_F (RealWindowVocalTools, APressOnATileShowsItsModuleAndTheToggleSwitchesTheView)
{
    PeerMouse mouse (*content);
    auto& delay = *content->tiles[2];
    mouse.moveTo (delay);
    mouse.press();
    // Checked between press and release, since a tile that answered on the release would also pass
    // a check made after the full click.
    EXPECT_EQ (content->getSelectedTab(), 2) << "on the press";
    mouse.release();
    EXPECT_EQ (content->effects.getModule(), EffectsSection::delay);
    EXPECT_EQ (effectTypeGestures(), 1);
    MessagePump::runFor (150);
    EXPECT_FALSE (saveScreenshot ("vocal-tools-essentials-delay") == juce::File());

    mouse.click (content->viewToggle);
    EXPECT_TRUE (MessagePump::runUntil ([&]
                                        { return ! content->isEssentialsView(); }));
    EXPECT_TRUE (content->releaseKnob.isShowing());
    mouse.moveTo (*content->tiles[3]);
    MessagePump::runFor (150);
    EXPECT_FALSE (saveScreenshot ("vocal-tools-advanced-reverb-hovered") == juce::File());
}

TEST_F (RealWindowVocalTools, APointerRestingOnAKnobShowsItsBubbleAndAPlayingTransportPulsesTheBeatScreen)
{
    PeerMouse mouse (*content);
    mouse.leaveWindow(); // wherever an earlier test left it
    MessagePump::runFor (150);
    EXPECT_FALSE (saveScreenshot ("vocal-tools-beat-screen-still") == juce::File());

    // A transport playing at 120 bpm since the test began, its snapshot taken afresh whenever the window asks.
    const auto startMs = juce::Time::getMillisecondCounter();
    // At 120 bpm a beat lasts 60000 / 120 = 500 ms, so 750 ms after the start the position is 1.5
    // beats. The start is captured by value, and the same reading of the counter gives both the
    // position and the snapshot's time stamp.
    content->beatInfoProvider = [startMs]
    {
        const auto now = juce::Time::getMillisecondCounter();
        return HeaderBar::BeatInfo { 120.0, (now - startMs) / 500.0, true, now };
    };
    EXPECT_TRUE (MessagePump::runUntil ([&]
                                        { return content->getBeat().getPulse() > 0.6f; }));
    EXPECT_FALSE (saveScreenshot ("vocal-tools-beat-screen-pulsing") == juce::File());

    mouse.moveTo (content->amountKnob);
    EXPECT_TRUE (MessagePump::runUntil ([&]
                                        { return content->getLocalTooltip().isShown(); }));
    EXPECT_EQ (content->getLocalTooltip().getText(), content->amountKnob.getTooltip());
    MessagePump::runFor (100);
    EXPECT_FALSE (saveScreenshot ("vocal-tools-tooltip-over-amount") == juce::File());

    mouse.leaveWindow();
    EXPECT_TRUE (MessagePump::runUntil ([&]
                                        { return ! content->getLocalTooltip().isShown(); }));
    content->beatInfoProvider = nullptr;
}
