#include "ui/suite/FloatingToolsWindow.h"

#include "platform/WindowKeyboardFocus.h"

namespace
{
#if JUCE_LINUX || JUCE_BSD
constexpr bool onX11 = true;
#else
constexpr bool onX11 = false;
#endif
} // namespace

FloatingToolsWindow::FloatingToolsWindow()
    : juce::DialogWindow ("Vocal Tools", juce::Colour (backgroundArgb), false, false, 1.0f)
{
    setResizable (false, false);
    setUsingNativeTitleBar (false);
    setTitleBarHeight (titleBarHeight); // lays the window out and repaints its title bar
}

FloatingToolsWindow::~FloatingToolsWindow() = default;

int FloatingToolsWindow::styleFlagsFor (int documentWindowFlags, bool usesX11) noexcept
{
    auto flags = (documentWindowFlags & ~juce::ComponentPeer::windowAppearsOnTaskbar) | juce::ComponentPeer::windowIgnoresKeyPresses;
    if (! usesX11)
        flags |= juce::ComponentPeer::windowIsTemporary;
    return flags;
}

int FloatingToolsWindow::getDesktopWindowStyleFlags() const
{
    return styleFlagsFor (juce::DialogWindow::getDesktopWindowStyleFlags(), onX11);
}

void FloatingToolsWindow::closeButtonPressed()
{
    setVisible (false);
    if (onCloseRequest)
        onCloseRequest();
}

void FloatingToolsWindow::showInFrontWithoutFocus()
{
    addToDesktop (getDesktopWindowStyleFlags());
    setDropShadowEnabled (isDropShadowEnabled());
    // Where the platform cannot raise a shown window above the others, this makes the window again.
    setAlwaysOnTop (true);
    if (auto* peer = getPeer())
        WindowKeyboardFocus::neverTakeFrom (*peer);
    setVisible (true);
    toFront (false);
}
