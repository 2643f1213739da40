/*
 * Puts components into real top-level windows and works on them through the window system.
 * DesktopWindow places the caller's component in a holder and the holder in a native window; since
 * the window manager answers later, waitUntilShown has to succeed before a test relies on the
 * window's place or focus. The free functions look up open menus among the desktop's windows, or
 * run command line tools for screenshots, pointer clicks and output, and report a failed tool by
 * an empty or false result.
 */
#include "ui/rig/RealWindow.h"

#include "platform/EnvironmentValues.h"
#include "ui/rig/MessagePump.h"
#include "ui/rig/Snapshots.h"

bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

void RealWindowTest::SetUp()
{
    if (hasDisplay())
        return;
    // The runner says that it started a display; then a missing one is a fault, not a reason to skip.
    if (EnvironmentValues::isExactlyOne ("CORVANE_REAL_WINDOWS"))
        FAIL() << "the runner's display is not reachable (DISPLAY=" << juce::SystemStats::getEnvironmentVariable ("DISPLAY", "unset") << ")";
    GTEST_SKIP() << "no display: real windows run under scripts/run-gui-windows.sh";
}

DesktopWindow::ScaledContentHolder::ScaledContentHolder (juce::Component& contentToShow) : shown (contentToShow)
{
    addAndMakeVisible (shown);
    fitToContent();
}

DesktopWindow::ScaledContentHolder::~ScaledContentHolder()
{
    removeChildComponent (&shown);
}

void DesktopWindow::ScaledContentHolder::childBoundsChanged (juce::Component*)
{
    fitToContent();
}

void DesktopWindow::ScaledContentHolder::fitToContent()
{
    // A changed position calls childBoundsChanged, which comes back here; that ends because
    // setting the same position again changes nothing.
    shown.setTopLeftPosition (0, 0);
    // The bounds in the parent include the transform: a 400 x 300 content at scale 1.5 gives a 600
    // x 450 holder.
    setSize (shown.getBoundsInParent().getWidth(), shown.getBoundsInParent().getHeight());
}

DesktopWindow::DesktopWindow (juce::Component& contentToShow, const juce::String& title, juce::Point<int> topLeft)
    : content (contentToShow), holder (contentToShow), window (title, juce::Colours::black, juce::DocumentWindow::closeButton, false)
{
    // The window is built without being added to the desktop, so title bar and content are settled
    // before its native window is created.
    window.setUsingNativeTitleBar (true);
    window.setContentNonOwned (&holder, true);
    window.setTopLeftPosition (topLeft);
    window.addToDesktop();
    window.setVisible (true);
    window.toFront (true);
}

DesktopWindow::~DesktopWindow()
{
    // The holder belongs to this object, so the window lets go of it before the members are
    // destroyed.
    window.clearContentComponent();
}

bool DesktopWindow::waitUntilShown()
{
    // The window manager maps and places the window, then the window takes the focus; the peer learns of the focus
    // after the placing, from the same queue of window-system events. A request for the focus made before the
    // window was mapped is lost, so it is made again until it holds.
    auto lastRequestMs = juce::Time::getMillisecondCounterHiRes();
    const auto shown = MessagePump::runUntil ([this, &lastRequestMs]
                                              {
        if (window.getPeer() != nullptr && content.isShowing() && window.hasKeyboardFocus (true))
            return true;
        if (juce::Time::getMillisecondCounterHiRes() - lastRequestMs > 100)
        {
            window.toFront (true);
            lastRequestMs = juce::Time::getMillisecondCounterHiRes();
        }
        return false; },
                                              5000);
    if (shown)
        window.getPeer()->performAnyPendingRepaintsNow();
    return shown;
}

juce::ComponentPeer& DesktopWindow::peer() const
{
    return *window.getPeer();
}

juce::File saveScreenshot (const juce::String& name)
{
    MessagePump::runFor (100); // the window system draws what was painted
    const auto file = Snapshots::folder().getChildFile (name + ".png");
    // An old picture is removed first, so that the file's existence afterwards shows that this run
    // wrote it.
    file.deleteFile();
    juce::ChildProcess screenshot;
    if (! screenshot.start (juce::StringArray { "scrot", "--overwrite", file.getFullPathName() }, 0)
        || ! screenshot.waitForProcessToFinish (10000) || screenshot.getExitCode() != 0 || ! file.existsAsFile())
        return {};
    return file;
}

juce::Array<juce::Component*> otherWindows (juce::Component& shown)
{
    juce::Array<juce::Component*> windows;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window != shown.getTopLevelComponent() && window->isShowing())
            windows.add (window);
    return windows;
}

juce::Component* menuItem (juce::Component& shown, const juce::String& text)
{
    // Only the direct children of each window are searched, and the first exact match is returned.
    for (auto* window : otherWindows (shown))
        for (auto* child : window->getChildren())
            if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
                return child;
    return nullptr;
}

bool clickOnScreen (juce::Point<int> point)
{
    juce::ChildProcess xdotool;
    // With --sync the tool waits for the pointer to arrive before it clicks.
    return xdotool.start (juce::StringArray { "xdotool", "mousemove", "--sync", juce::String (point.x), juce::String (point.y), "click", "1" }, 0)
           && xdotool.waitForProcessToFinish (10000) && xdotool.getExitCode() == 0;
}

juce::String outputOf (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (! process.start (command))
        return {};
    // Reads until the tool closes its output; the exit code is asked for afterwards, and a failing
    // tool's text is dropped.
    auto output = process.readAllProcessOutput();
    return process.getExitCode() == 0 ? output : juce::String();
}
