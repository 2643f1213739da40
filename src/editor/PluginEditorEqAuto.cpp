/*
 * Connects the EQ and de-esser auto passes to their panels, the scope and the clock.
 * wireEqAndDeEsserAuto builds both helpers and hooks up the buttons; the step and upkeep methods
 * then advance them with scope spectra and the current time. Those methods use the helpers without
 * a null check, so the wiring has to come first. addEqAutoMarkers is the exception and copes with
 * a missing helper.
 */
#include "editor/PluginEditor.h"

#include "ui/common/UiClock.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopeSpectrum.h"

// The mode changes before the history is cleared, so a pass that listens next does not start from
// spectra gathered in the earlier mode.
void CorvaneAudioProcessorEditor::listenToFreshInput()
{
    scopePanel.setMode (ScopePanel::ScopeMode::input);
    scopePanel.getSpectrum().clearHistory();
}

// Describes the scope's current spectrum: the smoothed display curve or the raw magnitudes, with
// the bin count, sample rate and update count that belong to it.
SpectrumSnapshot CorvaneAudioProcessorEditor::scopeSpectrum (bool smoothed) const
{
    const auto& spectrum = scopePanel.getSpectrum();
    return { smoothed ? spectrum.displaySpectrum.data() : spectrum.rawMagnitudes.data(), spectrum.transform().numBins(),
             scopePanel.sampleRate, spectrum.getUpdateCount() };
}

void CorvaneAudioProcessorEditor::wireEqAndDeEsserAuto()
{
    // The flag is taken by reference, so showing the tip marks it as shown in the helper that owns
    // the flag.
    const auto tipOnce = [this] (bool& shownOnce, const juce::String& text)
    { showFirstTimeTip (shownOnce, text); };

    eqAutoPasses = std::make_unique<EqAutoPasses> (context.parameters, context.eqAutoDetect, context.actions, masterAuto, EqAutoPasses::Editor { [this] (bool listening)
                                                                                                                                                 { panels.eq.setAutoDetectListening (listening, "AUTO"); },
                                                                                                                                                 [this]
                                                                                                                                                 { listenToFreshInput(); },
                                                                                                                                                 [this] (const juce::String& text, int durationMs)
                                                                                                                                                 { showCatBubble (text, durationMs); },
                                                                                                                                                 tipOnce, [this]
                                                                                                                                                 { refreshEqOverlay(); },
                                                                                                                                                 [this]
                                                                                                                                                 { return scopePanel.getSpectrum().getUpdateCount(); } });
    // Being a function and not a stored number, this gives each click the time of the click
    // instead of the time of the wiring.
    const auto nowMs = []
    { return UiClock::current().highResolutionMs(); };
    // The handlers look up eqAutoPasses when they fire, so the object must stay alive for as long
    // as the panel can raise a request.
    panels.eq.onCleanupAutoRequested = [this, nowMs]
    { eqAutoPasses->startCleanup (nowMs()); };
    panels.eq.onToneAutoRequested = [this, nowMs]
    { eqAutoPasses->startTone (nowMs()); };
    panels.eq.onColourAutoRequested = [this, nowMs]
    { eqAutoPasses->startColour (nowMs()); };

    deEsserAutoHooks = std::make_unique<DeEsserAutoHooks> (panels.deEsser, context.parameters, masterAuto, DeEsserAutoHooks::Editor { [this]
                                                                                                                                      { listenToFreshInput(); },
                                                                                                                                      tipOnce });
    deEsserAutoHooks->installOnPanel();
}

void CorvaneAudioProcessorEditor::stepEqListenPasses() { eqAutoPasses->stepListenPasses (autoTickInput, scopeSpectrum (true)); }

void CorvaneAudioProcessorEditor::stepEqCleanup (double nowMs) { eqAutoPasses->stepCleanup (nowMs); }

// The readings follow the chain in force: post uses the post readings, and any other chain the
// live ones. The time is converted from milliseconds to seconds for upkeep, so 2500 becomes 2.5.
// The de-esser is fed raw magnitudes, unlike the EQ listening passes, which get the smoothed
// curve.
void CorvaneAudioProcessorEditor::keepDeEsserUp (double nowMs)
{
    const auto& readings = context.eqAutoDetect.chainInForce() == EqAutoDetectStages::Chain::post ? context.deEsserReadings.post
                                                                                                  : context.deEsserReadings.live;
    deEsserAutoHooks->upkeep (getAudioProcessor()->getSampleRate(), readings, scopePanel.getOverlayAnimation(), nowMs * 0.001);
    deEsserAutoHooks->feedSpectrum (scopeSpectrum (false));
}

// Copies the cleanup centres by position, index 0 to the mud marker and index 1 to the box marker.
// Before the wiring has run, the state stays as the caller filled it.
void CorvaneAudioProcessorEditor::addEqAutoMarkers (ScopeFeed::EqOverlayState& state) const
{
    if (eqAutoPasses == nullptr)
        return;
    state.autoMudHz = eqAutoPasses->cleanupCentresHz()[0];
    state.autoBoxHz = eqAutoPasses->cleanupCentresHz()[1];
    state.autoMarkerFade = eqAutoPasses->highlight();
}
