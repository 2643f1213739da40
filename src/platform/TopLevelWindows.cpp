// The framework's X11 declarations come only with its module header and this switch; this file is compiled without
// the precompiled header, which holds the module header without them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "platform/TopLevelWindows.h"

#if JUCE_LINUX || JUCE_BSD
namespace
{
/** The display and the native window of the peer, or nulls. */
std::pair<::Display*, ::Window> nativeOf (juce::ComponentPeer& peer)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    return { display, (::Window) (juce::pointer_sized_uint) peer.getNativeHandle() };
}

bool hasProperty (::Display* display, ::Window window, Atom property)
{
    const juce::XWindowSystemUtilities::GetXProperty read (display, window, property, 0, 0, false, AnyPropertyType);
    return read.success && read.actualType != None;
}

/** The window that the window manager manages for the window: the outermost of it and its ancestors that carries the
    WM_STATE the manager puts on the windows it manages, else (no manager) the outermost below the root. The frame a
    reparenting manager puts around it is not it. */
::Window managedTopLevelOf (::Display* display, ::Window window)
{
    auto* x11 = juce::X11Symbols::getInstance();
    const auto wmState = juce::XWindowSystemUtilities::Atoms::getIfExists (display, "WM_STATE");
    ::Window managed = 0;
    for (auto current = window; current != 0;)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (x11->xQueryTree (display, current, &root, &parent, &children, &count) == 0)
            return managed;
        if (children != nullptr)
            x11->xFree (children);
        if (wmState != None && hasProperty (display, current, wmState))
            managed = current;
        if (parent == root || parent == 0)
            return managed != 0 ? managed : current;
        current = parent;
    }
    return managed;
}
} // namespace
#endif

bool TopLevelWindows::isViewable (juce::ComponentPeer& peer)
{
#if JUCE_LINUX || JUCE_BSD
    const auto [display, window] = nativeOf (peer);
    if (display != nullptr && window != 0)
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        XWindowAttributes attributes {};
        if (juce::X11Symbols::getInstance()->xGetWindowAttributes (display, window, &attributes) != 0)
            return attributes.map_state == IsViewable;
        return false;
    }
#endif
    return peer.getComponent().isShowing();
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
