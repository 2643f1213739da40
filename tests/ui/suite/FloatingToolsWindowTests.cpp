/*
 * Checks the tools window from three sides: the mapping from the framework's style flags to the
 * flags the window wants, the flags and look of a window never put on the desktop, and what its
 * close button does. The first test passes the platform to styleFlagsFor as an argument, so both
 * answers are checked in the same build. The second reads the flags of a real window, where the
 * platform is fixed at build time. The third drives visibility and the close callback directly.
 */
#include <gtest/gtest.h>

#include "ui/suite/FloatingToolsWindow.h"

using Peer = juce::ComponentPeer;

TEST (FloatingToolsWindow, StyleFlagsLeaveOutTheTaskbarIgnoreKeysAndAreTemporaryExceptOnX11)
{
    // The last case starts from no flags at all, which shows that ignoring key presses is added
    // and not merely passed through.
    const struct
    {
        int frameworkFlags;
        bool usesX11;
        int expected;
    } cases[] = {
        { Peer::windowAppearsOnTaskbar | Peer::windowHasDropShadow | Peer::windowHasCloseButton, true,
          Peer::windowHasDropShadow | Peer::windowHasCloseButton | Peer::windowIgnoresKeyPresses },
        { Peer::windowAppearsOnTaskbar | Peer::windowHasDropShadow | Peer::windowHasCloseButton, false,
          Peer::windowHasDropShadow | Peer::windowHasCloseButton | Peer::windowIgnoresKeyPresses | Peer::windowIsTemporary },
        { Peer::windowHasTitleBar | Peer::windowIsResizable, false,
          Peer::windowHasTitleBar | Peer::windowIsResizable | Peer::windowIgnoresKeyPresses | Peer::windowIsTemporary },
        { 0, true, Peer::windowIgnoresKeyPresses },
    };
    for (const auto& c : cases)
        EXPECT_EQ (FloatingToolsWindow::styleFlagsFor (c.frameworkFlags, c.usesX11), c.expected) << c.frameworkFlags << (c.usesX11 ? " X11" : "");
}

TEST (FloatingToolsWindow, AnUnattachedWindowHasItsOwnTitleBarAndAsksForACloseButtonOnlyNoTaskbarEntryAndNoKeys)
{
    FloatingToolsWindow window;
    EXPECT_FALSE (window.isOnDesktop());
    EXPECT_EQ (window.getName(), "Vocal Tools");
    EXPECT_EQ (window.getBackgroundColour(), juce::Colour (0xff0b1118));
    EXPECT_FALSE (window.isResizable());
    EXPECT_FALSE (window.isUsingNativeTitleBar());
    EXPECT_EQ (window.getTitleBarHeight(), 28);

    const auto flags = window.getDesktopWindowStyleFlags();
    EXPECT_EQ (flags & Peer::windowAppearsOnTaskbar, 0);
    EXPECT_NE (flags & Peer::windowIgnoresKeyPresses, 0);
    EXPECT_NE (flags & Peer::windowHasCloseButton, 0);
    EXPECT_EQ (flags & (Peer::windowHasMinimiseButton | Peer::windowHasMaximiseButton), 0);
#if JUCE_LINUX || JUCE_BSD
    EXPECT_EQ (flags & Peer::windowIsTemporary, 0) << "a managed window on X11";
#else
    EXPECT_NE (flags & Peer::windowIsTemporary, 0);
#endif
}

TEST (FloatingToolsWindow, TheCloseButtonHidesTheWindowBeforeItAsksToBeClosedAndEscapeDoesNothing)
{
    FloatingToolsWindow window;
    window.setVisible (true);
    static_cast<juce::Component&> (window).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (window.isVisible()) << "Escape";

    window.closeButtonPressed(); // no request set
    EXPECT_FALSE (window.isVisible());

    window.setVisible (true);
    // Takes one entry per request, so { false } means exactly one call, made when the window was
    // already hidden.
    std::vector<bool> visibleWhenAsked;
    window.onCloseRequest = [&]
    { visibleWhenAsked.push_back (window.isVisible()); };
    window.closeButtonPressed();
    EXPECT_EQ (visibleWhenAsked, std::vector<bool> { false });
}
