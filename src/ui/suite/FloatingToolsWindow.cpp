/*
 * Gives a dialog window the native style and stacking of a tool palette. The style flags take
 * effect when showInFrontWithoutFocus puts the window on the desktop; only then do native windows
 * exist that can be stacked, and the window becomes visible last, once stacking and focus are
 * settled.
 */
#include "ui/suite/FloatingToolsWindow.h"

#include "platform/TopLevelWindows.h"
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

void FloatingToolsWindow::activeWindowStatusChanged()
{
    // The base class goes first, since it sets the buttons by the active state and would undo the
    // enabling below.
    juce::DialogWindow::activeWindowStatusChanged();
    if (auto* close = getCloseButton())
        close->setEnabled (true);
}

void FloatingToolsWindow::showInFrontWithoutFocus (juce::Component& owner)
{
    addToDesktop (getDesktopWindowStyleFlags());
    setDropShadowEnabled (isDropShadowEnabled());
    auto* peer = getPeer();
    auto* ownerPeer = owner.getPeer();
    if (peer == nullptr || ownerPeer == nullptr || ! TopLevelWindows::keepAboveOwner (*peer, *ownerPeer))
        setAlwaysOnTop (true); // where the platform cannot raise a shown window above the others, this makes it again
    // Fetched again, because setAlwaysOnTop may have replaced the native window and left the
    // earlier pointer dangling.
    if (peer = getPeer(); peer != nullptr)
        WindowKeyboardFocus::neverTakeFrom (*peer);
    setVisible (true);
    // The false argument raises the window without asking for keyboard focus.
    toFront (false);
}
