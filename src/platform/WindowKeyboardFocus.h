#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeping a floating window of ours from taking the keyboard away from the window the user types into. */
namespace WindowKeyboardFocus
{
/** On X11: tells the window manager never to give the peer's window the keyboard (its input hint false), and marks
    the window's last user activity as older than any focus change, so that the server ignores the framework's own
    requests to focus it (made with that time on a click and when the window is brought to the front). Elsewhere,
    and for a peer without a native window, nothing: the window's style flags see to it there. Call it on the peer
    that will be shown, before it is shown. */
void neverTakeFrom (juce::ComponentPeer& peer);
} // namespace WindowKeyboardFocus
