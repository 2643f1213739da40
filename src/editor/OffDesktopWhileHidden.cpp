#include "editor/OffDesktopWhileHidden.h"

#include "platform/TopLevelWindows.h"

#include <utility>

bool OffDesktopWhileHidden::isAllowedFor (juce::AudioProcessor::WrapperType wrapper) noexcept
{
    return wrapper == juce::AudioProcessor::wrapperType_VST3;
}

bool OffDesktopWhileHidden::takeOff (juce::ComponentPeer& peer)
{
    auto* embedding = TopLevelWindows::embeddingWindowOf (peer);
    if (embedding == nullptr)
        return false;
    hostWindow = embedding;
    styleFlags = peer.getStyleFlags();
    component = &peer.getComponent();
    component->removeFromDesktop();
    return true;
}

bool OffDesktopWhileHidden::canBePutBack() const
{
    return isOff() && TopLevelWindows::isViewable (hostWindow);
}

void OffDesktopWhileHidden::putBack()
{
    auto* host = std::exchange (hostWindow, nullptr);
    if (component == nullptr || host == nullptr)
        return;
    // Put back at the place in the host's window it had there, visible as it was: the window maps and is painted.
    component->addToDesktop (styleFlags, host);
    component = nullptr;
}
