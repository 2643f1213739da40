#include "editor/PluginEditor.h"

#include "platform/TopLevelWindows.h"

bool CorvaneAudioProcessorEditor::followShowing()
{
    const auto held = interfaceTimers.isHeld();
    if (! held && ++ticksSinceShowingCheck < ticksBetweenShowingChecks)
        return true;
    ticksSinceShowingCheck = 0;

    if (offDesktop.isOff())
    {
        if (! offDesktop.canBePutBack())
            return false;
        offDesktop.putBack();
    }

    auto* peer = getPeer();
    const auto hidden = peer != nullptr && ! (isShowing() && TopLevelWindows::isViewable (*peer));
    // A host that hides its window around the editor: the editor's window leaves the desktop until the host shows it.
    if (hidden && OffDesktopWhileHidden::isAllowedFor (processor.wrapperType) && ! TopLevelWindows::isViewable (*peer))
        offDesktop.takeOff (*peer);
    if (hidden == held)
        return ! hidden;

    if (hidden)
    {
        interfaceTimers.hold();
        toolsWindowHiddenWithEditor = isVocalToolsWindowVisible();
        if (toolsWindowHiddenWithEditor)
        {
            // Off the desktop, a hidden window costs nothing at the display's refreshes.
            effectsWindow->setVisible (false);
            effectsWindow->removeFromDesktop();
        }
        startTimer (hiddenTickIntervalMs);
        return false;
    }

    interfaceTimers.release();
    if (std::exchange (toolsWindowHiddenWithEditor, false) && effectsWindow != nullptr)
        effectsWindow->showInFrontWithoutFocus (*this);
    startTimer (timerIntervalMs);
    return true;
}
