/*
 * Clicks through a header in a real desktop window and checks that its status screen answers only
 * after the mode rocker has been switched. The order of the clicks is the test: the screen first,
 * which must stay silent, then the rocker, which must report false, then the screen again, which
 * must count once. The final look is saved as a screenshot.
 */
#include <gtest/gtest.h>

#include "ui/rig/MessagePump.h"
#include "ui/rig/PeerMouse.h"
#include "ui/rig/RealWindow.h"
#include "ui/theme/HeaderLook.h"
#include "ui/widgets/HeaderBar.h"

namespace
{
/** The header over the editor's metal, as the editor shows it. */
struct HeaderOnMetal : juce::Component
{
    HeaderBar header;

    HeaderOnMetal()
    {
        setSize (760, 190);
        addAndMakeVisible (header);
        header.setBounds (getLocalBounds());
    }

    void paint (juce::Graphics& g) override
    {
        g.setGradientFill (juce::ColourGradient::vertical (HeaderLook::metalBaseTop, 0.0f, HeaderLook::metalBaseBot, (float) getHeight()));
        g.fillAll();
    }
};
} // namespace

using RealWindowHeader = RealWindowTest;

TEST_F (RealWindowHeader, TheHeaderSwitchesModesThroughTheMouseAndIsSaved)
{
    HeaderOnMetal panel;
    DesktopWindow window (panel, "Corvane header");
    ASSERT_TRUE (window.waitUntilShown());

    std::vector<bool> modes;
    int qualityClicks = 0;
    panel.header.onProcessingModeChanged = [&modes] (bool live)
    { modes.push_back (live); };
    panel.header.onQualityClicked = [&qualityClicks]
    { ++qualityClicks; };

    PeerMouse mouse (panel);
    auto& pocket = panel.header.pocket;
    mouse.click (pocket.statusScreen);
    EXPECT_EQ (qualityClicks, 0) << "LIVE: the screen is not clickable";

    // Three quarters of the width is well inside the rocker's right half, so the press picks that
    // side and not the border between the two.
    mouse.moveTo (pocket.modeRocker, juce::Point<float> (0.75f * (float) pocket.modeRocker.getWidth(), 10.0f));
    mouse.press();
    mouse.release();
    EXPECT_EQ (modes, std::vector<bool> { false });
    mouse.click (pocket.statusScreen);
    EXPECT_EQ (qualityClicks, 1);

    mouse.moveTo (pocket.statusScreen);
    MessagePump::runFor (700); // the screen's power-on static is over
    window.peer().performAnyPendingRepaintsNow();
    EXPECT_TRUE (saveScreenshot ("header-real-window").existsAsFile());
}
