/*
 * Opens, wires and tears down the floating tools window. openEffectsWindow raises a window that is
 * already visible and otherwise builds content and window afresh. A close request only posts a
 * message, and destroyEffectsWindow does the real work later. The detection reader is created
 * before the window and released after it, so the two are set up and cleared as a pair.
 */
#include "editor/PluginEditor.h"

#include "editor/EditorScale.h"
#include "editor/ToolsWindowPlacement.h"
#include "ui/suite/EffectsWindowContent.h"

namespace
{
const char* const suiteIntroText = "Vocal Suite adds Tuning plus four independent FX modules. The FX master and each module ON switch must both be enabled; Harmony and Character are POST-only.";
const char* const findKeyTipText = "Find Key is listening for up to 8 seconds. Play one clear monophonic vocal phrase; a stable result is written to KEY and SCALE.";
const char* const advancedTipText = "Advanced view opens the deeper tuning and FX controls. Start broad, then use these when the part needs a deliberate color.";
const char* const essentialsLine = "Essentials view keeps the main controls visible. Use it when you want speed more than surgery.";
} // namespace

bool CorvaneAudioProcessorEditor::isVocalToolsWindowVisible() const noexcept
{
    // A closed window can still exist until its posted destruction runs, so the pointer alone
    // would not answer this.
    return effectsWindow != nullptr && effectsWindow->isVisible();
}

void CorvaneAudioProcessorEditor::openEffectsWindow()
{
    // Said on the first click even when that click only brings the open window forward.
    showFirstTimeTip (suiteIntroShown, suiteIntroText);

    if (effectsWindow != nullptr)
    {
        if (effectsWindow->isVisible())
        {
            effectsWindow->toFront (false);
            return;
        }
        destroyEffectsWindow(); // closed, its destruction still to come
    }

    // The detector runs from the window's opening, so its readout and Find Key start from a warm one.
    effectsWindowReader.emplace (context.detectionReaders);
    // The joining scope spans just the content's constructor and is ended by hand before the
    // wiring and the window's creation.
    UiTimer::Group::Joining joining (interfaceTimers);
    auto content = std::make_unique<EffectsWindowContent> (context.parameters, context.meterBus);
    joining.end();
    wireEffectsWindowContent (*content);

    auto window = std::make_unique<FloatingToolsWindow>();
    window->setLookAndFeel (&customLookAndFeel);
    // The request comes from the window itself, so destroying it here would delete the object
    // whose callback is still running. By the time the message arrives either side may be gone,
    // hence the weak pointers. The identity check keeps a late message for an old window from
    // closing a newer one.
    window->onCloseRequest = [safeThis = juce::WeakReference<CorvaneAudioProcessorEditor> (this),
                              safeWindow = juce::Component::SafePointer<FloatingToolsWindow> (window.get())]
    {
        juce::MessageManager::callAsync ([safeThis, safeWindow]
                                         {
                                             if (safeThis != nullptr && safeWindow != nullptr && safeThis->effectsWindow.get() == safeWindow.getComponent())
                                                 safeThis->destroyEffectsWindow(); });
    };

    content->setLookAndFeel (&customLookAndFeel);
    applyLookAndFeelRecursively (*content, customLookAndFeel);
    // The window takes over the released pointer and deletes the content with itself. Passing
    // false stops it from following the content's size, and its bounds are set explicitly next.
    window->setContentOwned (content.release(), false);

    window->setBounds (ToolsWindowPlacement::boundsFor (getScreenBounds(), EditorScale::DisplaySource::current().displays()));
    window->showInFrontWithoutFocus (*this);
    effectsWindow = std::move (window);
}

void CorvaneAudioProcessorEditor::wireEffectsWindowContent (EffectsWindowContent& content)
{
    content.onFindKeyStarted = [this, request = context.findKeyRequest]
    {
        request->store (true);
        showFirstTimeTip (findKeyTipShown, findKeyTipText);
    };
    // The advanced tip appears once, while the essentials line goes through showCatLine and is
    // dropped if another line or tip was shown too recently.
    content.onViewChanged = [this] (bool advanced)
    {
        if (advanced)
            showFirstTimeTip (advancedTipShown, advancedTipText);
        else
            showCatLine ({ essentialsLine });
    };
    content.beatInfoProvider = [transport = context.transport]
    { return beatFrom (transport); };
    content.tooltipsWanted = [this]
    { return tooltipsEnabled; };
}

void CorvaneAudioProcessorEditor::destroyEffectsWindow()
{
    if (effectsWindow == nullptr)
        return;
    // Both let go of the look and feel before they die, so that it is never asked for a component that is gone.
    effectsWindow->setLookAndFeel (nullptr);
    if (auto* content = effectsWindow->getContentComponent())
        content->setLookAndFeel (nullptr);
    effectsWindow.reset();
    // The reader goes after the window, so it is still there while the content is being destroyed.
    effectsWindowReader.reset();
    toolsWindowHiddenWithEditor = false;
}
