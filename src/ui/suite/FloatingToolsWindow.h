#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The floating "Vocal Tools" window: a dialog window with a close button only, its 28 px title bar drawn by the look
    and feel, floating above the window of the component that opens it (not above other programs) without a taskbar
    entry of its own and without ever taking the keyboard from the host. Its close button works whether or not the
    window is active (it never is, not taking the keyboard). Its content and its look and feel are set by whoever
    opens it. Message thread only. */
class FloatingToolsWindow : public juce::DialogWindow
{
public:
    static constexpr int width = 820;
    static constexpr int height = 650;
    static constexpr int titleBarHeight = 28;
    static constexpr juce::uint32 backgroundArgb = 0xff0b1118;

    /** Not on the desktop yet, not resizable, with its own title bar; Escape does not close it. */
    FloatingToolsWindow();
    ~FloatingToolsWindow() override;

    /** Called by the close button after the window has hidden itself. */
    std::function<void()> onCloseRequest;

    /** The framework's document-window style without the taskbar entry, with the ignores-key-presses flag and, except
        on X11, the temporary-window flag. */
    int getDesktopWindowStyleFlags() const override;
    /** Hides the window at once, then calls onCloseRequest. */
    void closeButtonPressed() override;
    /** The framework enables the title bar's buttons only while the window is active; the close button stays
        enabled here. */
    void activeWindowStatusChanged() override;

    /** The style from the framework's document-window style. X11 (Linux) leaves out the temporary flag: there it makes
        an unmanaged window that shows over every application on every desktop and takes the keyboard on a click. */
    static int styleFlagsFor (int documentWindowFlags, bool usesX11) noexcept;

    /** Puts the window on the desktop and shows it in front without taking the keyboard focus, kept above the
        top-level window that holds the owner (on X11 transient for it), or always on top where that cannot be
        done. */
    void showInFrontWithoutFocus (juce::Component& owner);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatingToolsWindow)
};
