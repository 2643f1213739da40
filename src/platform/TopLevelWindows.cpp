// The framework's X11 declarations come only with its module header and this switch; this file is compiled without
// the precompiled header, which holds the module header without them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "platform/TopLevelWindows.h"

#include <optional>

#if JUCE_LINUX || JUCE_BSD
namespace
{
/** The framework's connection to the display, or null. */
::Display* frameworkDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

/** The display and the native window of the peer, or nulls. */
std::pair<::Display*, ::Window> nativeOf (juce::ComponentPeer& peer)
{
    return { frameworkDisplay(), (::Window) (juce::pointer_sized_uint) peer.getNativeHandle() };
}

bool hasProperty (::Display* display, ::Window window, Atom property)
{
    const juce::XWindowSystemUtilities::GetXProperty read (display, window, property, 0, 0, false, AnyPropertyType);
    return read.success && read.actualType != None;
}

/** The window's parent, 0 when that is the root window, nothing when the window is gone. */
std::optional<::Window> parentBelowRootOf (::Display* display, ::Window window)
{
    auto* x11 = juce::X11Symbols::getInstance();
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (x11->xQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return std::nullopt;
    if (children != nullptr)
        x11->xFree (children);
    return parent == root ? 0 : parent;
}

/** The window that the window manager manages for the window: the outermost of it and its ancestors that carries the
    WM_STATE the manager puts on the windows it manages, else (no manager) the outermost below the root. The frame a
    reparenting manager puts around it is not it. */
::Window managedTopLevelOf (::Display* display, ::Window window)
{
    const auto wmState = juce::XWindowSystemUtilities::Atoms::getIfExists (display, "WM_STATE");
    ::Window managed = 0;
    for (auto current = window; current != 0;)
    {
        const auto parent = parentBelowRootOf (display, current);
        if (! parent.has_value())
            return managed;
        if (wmState != None && hasProperty (display, current, wmState))
            managed = current;
        if (*parent == 0)
            return managed != 0 ? managed : current;
        current = *parent;
    }
    return managed;
}

/** Whether the window and every window around it are mapped; false for a window that is gone. The window may be
    another program's that is gone already: the error that the window system answers with is caught here (in a
    plug-in, the host's handler would take it, and the default one ends the program). */
bool isViewableWindow (::Display* display, ::Window window)
{
    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    static bool failed = false;
    failed = false;
    const auto previousHandler = x11->xSetErrorHandler ([] (::Display*, XErrorEvent*)
                                                        {
                                                            failed = true;
                                                            return 0; });
    XWindowAttributes attributes {};
    const auto read = x11->xGetWindowAttributes (display, window, &attributes) != 0;
    x11->xSync (display, False);
    x11->xSetErrorHandler (previousHandler);
    return read && ! failed && attributes.map_state == IsViewable;
}
} // namespace
#endif

bool TopLevelWindows::isViewable (juce::ComponentPeer& peer)
{
#if JUCE_LINUX || JUCE_BSD
    const auto [display, window] = nativeOf (peer);
    if (display != nullptr && window != 0)
        return isViewableWindow (display, window);
#endif
    return peer.getComponent().isShowing();
}

void* TopLevelWindows::embeddingWindowOf ([[maybe_unused]] juce::ComponentPeer& peer)
{
#if JUCE_LINUX || JUCE_BSD
    const auto [display, window] = nativeOf (peer);
    if (display == nullptr || window == 0)
        return nullptr;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // A top-level window in a frame of the window manager has the frame for its parent, but it carries the WM_STATE
    // that the manager puts on the windows it manages; an embedded window does not.
    const auto wmState = juce::XWindowSystemUtilities::Atoms::getIfExists (display, "WM_STATE");
    if (wmState != None && hasProperty (display, window, wmState))
        return nullptr;
    const auto parent = parentBelowRootOf (display, window).value_or (0);
    return parent != 0 ? (void*) parent : nullptr;
#else
    return nullptr;
#endif
}

bool TopLevelWindows::isViewable ([[maybe_unused]] void* nativeWindow)
{
#if JUCE_LINUX || JUCE_BSD
    auto* display = frameworkDisplay();
    const auto window = (::Window) (juce::pointer_sized_uint) nativeWindow;
    return display != nullptr && window != 0 && isViewableWindow (display, window);
#else
    return false;
#endif
}

bool TopLevelWindows::keepAboveOwner ([[maybe_unused]] juce::ComponentPeer& window, [[maybe_unused]] juce::ComponentPeer& owner)
{
#if JUCE_LINUX || JUCE_BSD
    const auto [display, kept] = nativeOf (window);
    const auto ownerWindow = nativeOf (owner).second;
    if (display == nullptr || kept == 0 || ownerWindow == 0)
        return false;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto topLevel = managedTopLevelOf (display, ownerWindow);
    if (topLevel == 0)
        return false;
    auto* x11 = juce::X11Symbols::getInstance();
    x11->xChangeProperty (display, kept, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*> (&topLevel), 1);
    x11->xFlush (display);
    return true;
#else
    return false;
#endif
}
