#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the window system says about the top-level window that holds a peer's window (the peer's own, or a host's
    window the peer is embedded in), and how another window is stacked against it. Message thread only. */
namespace TopLevelWindows
{
/** Whether the peer's window can be seen as far as the window system knows. On X11: it and every window around it
    are mapped, so a host that hides (unmaps) its window with an embedded editor in it hides the editor too.
    Elsewhere, and for a peer without a native window: whether the peer's component is showing. */
bool isViewable (juce::ComponentPeer& peer);

/** The native window that the peer's window is embedded in (a host's window around a plug-in's editor), or nullptr
    for a top-level window and where this cannot be told (elsewhere than on X11, or a peer without a native window). */
void* embeddingWindowOf (juce::ComponentPeer& peer);

/** Whether a native window that embeddingWindowOf gave can be seen: on X11, it and every window around it are
    mapped. False for a window that is gone, and elsewhere. */
bool isViewable (void* nativeWindow);

/** Keeps the window stacked above the top-level window that holds the owner, and above no other window: on X11 it is
    marked as transient for that window (which the window manager keeps it above, and which it hides and shows with).
    Returns false where this cannot be done (elsewhere, or either peer without a native window): the caller then keeps
    the window in front its own way. Call it before the window is shown. */
bool keepAboveOwner (juce::ComponentPeer& window, juce::ComponentPeer& owner);
} // namespace TopLevelWindows
