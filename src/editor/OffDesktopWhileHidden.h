#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Takes the window of an editor embedded in a host's window off the desktop while the host hides that window, and
    puts it back into the same host window, shown, when the host shows it again. A window on the desktop costs the
    framework work at every refresh of the display whether or not it can be seen (on Linux each window has a timer
    that wakes the message thread at the display's rate, 100 Hz where the display tells none); off the desktop it
    costs nothing.

    Only for a VST3 plug-in: its host knows the editor's window only as a child of its own window, and the wrapper
    copes with an editor that has no window. An LV2 host is handed the editor's window itself and keeps using it, and
    a top-level window (the Standalone app's, minimised) taken off the desktop could not be brought back by the user.
    Message thread only. */
class OffDesktopWhileHidden
{
public:
    /** Whether an editor of a plug-in in this wrapper may be taken off the desktop. */
    static bool isAllowedFor (juce::AudioProcessor::WrapperType wrapper) noexcept;

    /** Takes the peer's component off the desktop when the peer's window is embedded in another window; returns
        whether it did. The peer is deleted. */
    bool takeOff (juce::ComponentPeer& peer);

    bool isOff() const noexcept { return hostWindow != nullptr; }

    /** Whether the host's window that the component was taken from can be seen (false once it is gone). */
    bool canBePutBack() const;

    /** Puts the component back into the host's window, shown and painted at its next refresh; forgets it when the
        component is gone. */
    void putBack();

private:
    juce::Component::SafePointer<juce::Component> component;
    void* hostWindow = nullptr;
    int styleFlags = 0;
};
