#include "editor/PluginEditor.h"

#include "platform/TopLevelWindows.h"

bool CorvaneAudioProcessorEditor::followShowing()
{
    const auto held = interfaceTimers.isHeld();
    if (! held && ++ticksSinceShowingCheck < ticksBetweenShowingChecks)
        return true;
    ticksSinceShowingCheck = 0;

    auto* peer = getPeer();
    const auto hidden = peer != nullptr && ! (isShowing() && TopLevelWindows::isViewable (*peer));
    if (hidden == held)
        return ! hidden;

    if (hidden)
    {
        interfaceTimers.hold();
        toolsWindowHiddenWithEditor = isVocalToolsWindowVisible();
        if (toolsWindowHiddenWithEditor)
            effectsWindow->setVisible (false);
        startTimer (hiddenTickIntervalMs);
        return false;
    }

    interfaceTimers.release();
    if (std::exchange (toolsWindowHiddenWithEditor, false) && effectsWindow != nullptr)
    {
        effectsWindow->setVisible (true);
        effectsWindow->toFront (false);
    }
    startTimer (timerIntervalMs);
    return true;
}
