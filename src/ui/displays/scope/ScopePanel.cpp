/*
 * Sets the panel up, starts its timer and takes in changes of mode, focus, transform size and
 * layout. The constructor makes the records that the tick and the paint share, wires the pills and
 * decides from the environment how the timer runs. After that, the setters update the shared state
 * and ask for a repaint or restart the timer, while resized passes the new layout to the children.
 */
#include "ui/displays/scope/ScopePanel.h"

#include "platform/EnvironmentValues.h"
#include "ui/common/UiAnimation.h"
#include "ui/common/UiClock.h"
#include "ui/displays/scope/ScopeDynamicsHistory.h"
#include "ui/displays/scope/ScopeEqEditing.h"
#include "ui/displays/scope/ScopeFrameRepaint.h"
#include "ui/displays/scope/ScopeLayout.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopePaintCaches.h"
#include "ui/displays/scope/ScopePanelMasterAutoButton.h"
#include "ui/displays/scope/ScopePlotSurface.h"
#include "ui/displays/scope/ScopeSpectrum.h"
#include "ui/theme/HeaderLook.h"

namespace
{
// Buttons with the same parent and group id switch each other off, so no other group among the
// panel's children may use this number.
constexpr int sourceRadioGroup = 9001;
constexpr int frameIntervalMs = 16;           // 60 Hz
// Whole-number division makes this 66 ms.
constexpr int safeModeIntervalMs = 1000 / 15; // 15 Hz
} // namespace

// The plot surface's callback paints from the other records. It is declared after them in the
// class, so it is destroyed before them.
ScopePanel::ScopePanel()
    : overlays (std::make_unique<ScopeOverlayAnimation>()),
      dynamicsHistory (std::make_unique<ScopeDynamicsHistory>()),
      eqEditing (std::make_unique<ScopeEqEditing>()),
      masterAutoButton (std::make_unique<MasterAutoButton>()),
      spectrum (std::make_unique<ScopeSpectrum>()),
      paintCaches (std::make_unique<ScopePaintCaches>()),
      frameRepaint (std::make_unique<ScopeFrameRepaint>()),
      plotSurface (std::make_unique<ScopePlotSurface> ([this] (juce::Graphics& g)
                                                       { paintPlot (g); }))
{
    setOpaque (false);
    setInterceptsMouseClicks (true, true);

    outButton.accentColour = HeaderLook::accentOrange;
    holdButton.accentColour = HeaderLook::accentOrange;
    inButton.setRadioGroupId (sourceRadioGroup);
    outButton.setRadioGroupId (sourceRadioGroup);
    // Matches currentMode's default, and sends no notification because no mode has changed.
    outButton.setToggleState (true, juce::dontSendNotification);
    inButton.setTooltip ("IN - show input spectrum (before processing)");
    outButton.setTooltip ("OUT - show output spectrum (after processing)");
    holdButton.setTooltip ("HOLD - freeze the analyzer display for closer inspection");
    inButton.onClick = [this]
    { setMode (ScopeMode::input); };
    outButton.onClick = [this]
    { setMode (ScopeMode::output); };
    holdButton.onClick = [this]
    {
        holdEnabled = holdButton.getToggleState();
        repaint();
    };
    masterAutoButton->onClick = [this]
    { clickMasterAuto(); };
    // Later children lie in front, so the plot surface comes first and stays behind the buttons.
    for (auto* child : std::initializer_list<juce::Component*> { plotSurface.get(), &inButton, &outButton, &holdButton, masterAutoButton.get() })
        addAndMakeVisible (child);

    createdAtMs = UiClock::current().highResolutionMs();
    bootStartTime = createdAtMs * 0.001;
    safeMode = UiAnimation::safeMode();
    keepRunningAfterBoot = ! EnvironmentValues::isExactlyOne ("CORVANE_SAFE_UI");
    // An unset variable counts as "1", so the static plays unless the value is "0" or safe mode is
    // on.
    bootActive = ! safeMode && EnvironmentValues::read ("CV_SCREEN_BOOT").value_or ("1") != "0";

    // Outside safe mode, a panel that is not to keep running still needs the timer while the
    // static plays; with neither, no timer starts.
    if (safeMode)
        startTimer (safeModeIntervalMs);
    else if (keepRunningAfterBoot || bootActive)
        startTimer (frameIntervalMs);
}

ScopePanel::~ScopePanel()
{
    // Stops the ticks before the records they work on are destroyed.
    stopTimer();
}

ScopePanel::Pointer ScopePanel::pointer() const
{
    // An installed source replaces the mouse events' record entirely.
    if (pointerSource)
        return pointerSource();
    return { mouseOverPanel.value_or (juce::Point<int>()), mouseOverPanel.has_value() && isShowing() };
}

void ScopePanel::mouseEnter (const juce::MouseEvent& e)
{
    mouseOverPanel = e.getPosition();
}

void ScopePanel::mouseExit (const juce::MouseEvent&)
{
    mouseOverPanel.reset();
}

void ScopePanel::setMode (ScopeMode mode)
{
    if (mode == currentMode)
        return;
    // The mode, history and pills are all updated before the callback, so a listener that reads
    // the panel back sees the new state.
    currentMode = mode;
    spectrum->clearHistory();
    inButton.setToggleState (mode == ScopeMode::input, juce::dontSendNotification);
    outButton.setToggleState (mode == ScopeMode::output, juce::dontSendNotification);
    if (onModeChanged)
        onModeChanged (mode);
    repaint();
}

void ScopePanel::setFocus (const FocusEvent& event)
{
    const auto now = UiClock::current().highResolutionMs() * 0.001;
    currentFocus = event;
    // Replaces whatever time the event carried, so the fade is measured on the panel's own clock.
    currentFocus->timeSec = now;
    focusStartTime = now;
    focusTouchTime = now;
    repaintPlotArea();
}

void ScopePanel::restartFrameTimer()
{
    if (keepRunningAfterBoot && ! safeMode)
        startTimer (frameIntervalMs);
}

void ScopePanel::setLiveFft (bool live)
{
    if (spectrum->transform().isLive() == live)
        return;
    spectrum->setLiveFft (live);
    framesRun = 0;
    restartFrameTimer();
}

void ScopePanel::resized()
{
    const auto layout = ScopeLayout::forSize (getWidth(), getHeight());
    // A size without a layout leaves the former bounds in place.
    if (! layout)
        return;
    topBarBounds = layout->topBar;
    screenBounds = layout->screen;
    plotBounds = layout->plot;
    inButton.setBounds (layout->inPill);
    outButton.setBounds (layout->outPill);
    holdButton.setBounds (layout->holdPill);
    masterAutoButton->setBounds (layout->masterAuto);
    plotSurface->setBounds (plotBounds);
    // Hiding the surface for an empty plot also hands the boot static over to paint.
    plotSurface->setVisible (! plotBounds.isEmpty());
    frameRepaint->prepare (plotBounds);
}

void ScopePanel::repaintPlotArea()
{
    // Without a visible surface the panel repaints itself, and its paint can then end the boot
    // static.
    if (plotSurface->isVisible())
        plotSurface->repaint();
    else
        repaint();
}
