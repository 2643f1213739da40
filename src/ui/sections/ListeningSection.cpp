/*
 * Stands between the AUTO pass driver and a section panel. A click on the chip starts the driver,
 * which answers through the sink methods: progress goes to the chip, events to the scope under the
 * section's own kind, and the start and end to the editor's hooks.
 */
#include "ui/sections/ListeningSection.h"

#include "ui/auto/AutoTickInput.h"
#include "ui/common/UiClock.h"

ListeningSection::ListeningSection (const juce::String& panelTitle, const PassStyle& style)
    : SectionBase (panelTitle),
      kind (style.kind),
      pass (settingsFor (style), *this)
{
    autoChip.setClickingTogglesState (false);
    autoChip.onClick = [this]
    { startAutoAnalyze(); };
}

AutoPassSettings ListeningSection::settingsFor (const PassStyle& style)
{
    AutoPassSettings settings;
    settings.startProgress = style.startProgress;
    settings.label = style.resultLabel;
    settings.rejectionLabel = style.rejectionLabel;
    settings.frameWeight = style.frameWeight;
    // The hook is looked up when a pass is decided, not here, so it can be set after construction;
    // without one the amount is 0.
    settings.decide = [this] (const AutoPassStats& stats)
    { return decideAutoResult != nullptr ? decideAutoResult (stats) : 0.0f; };
    return settings;
}

void ListeningSection::startAutoAnalyze()
{
    pass.start (AutoTickInput::secondsOf (UiClock::current()));
}

void ListeningSection::updateSectionInteractivityAndLook()
{
    SectionBase::updateSectionInteractivityAndLook();
    autoChip.setEnabled (true);
}

void ListeningSection::chipProgress (float progress)
{
    if (progress <= 0.0f)
        autoChip.stopSweep();
    autoChip.progress = progress;
    autoChip.repaint();
}

void ListeningSection::scopeEvent (const juce::String& label, float first, float second, float amount)
{
    emitScopeEventTyped (kind, label, first, second, amount);
}

void ListeningSection::started()
{
    if (onAutoListenStarted != nullptr)
        onAutoListenStarted();
}

void ListeningSection::finished (bool settingsWritten)
{
    // The panel refreshes itself first, so the editor's hook sees it up to date.
    if (settingsWritten)
        autoResultWritten();
    if (onAutoListenFinished != nullptr)
        onAutoListenFinished (settingsWritten);
}
