// The framework's X11 declarations come only with its module header and this switch; this file is compiled without
// the precompiled header, which holds the module header without them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "platform/WindowKeyboardFocus.h"

void WindowKeyboardFocus::neverTakeFrom ([[maybe_unused]] juce::ComponentPeer& peer)
{
#if JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    const auto window = (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();
    if (display == nullptr || window == 0)
        return;

    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    if (auto* hints = x11->xAllocWMHints())
    {
        hints->flags = InputHint | StateHint;
        hints->input = False;
        hints->initial_state = NormalState;
        x11->xSetWMHints (display, window, hints);
        x11->xFree (hints);
    }

    // A focus request stamped with a time before the server's last focus change has no effect.
    const long longAgo = 1;
    x11->xChangeProperty (display, window, windowSystem->getAtoms().userTime, XA_CARDINAL, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*> (&longAgo), 1);
    x11->xFlush (display);
#endif
}
