/*
 * Connects the editor's section panels to the scope. The wire methods install callbacks that push
 * panel changes into the scope's overlay state, and where a view needs a starting value they also
 * push it once at wiring time. The feed methods copy parameter values and meter readings into the
 * same overlay state. The EQ overlay always comes from buildEqOverlayState, whether a panel asks
 * for it, a change refreshes it or pushEqOverlay sends it. Overlay time stamps share one clock, in
 * seconds.
 */
#include "editor/PluginEditor.h"

#include "editor/ScopeSectionFeeds.h"
#include "parameters/ParameterIds.h"
#include "ui/common/UiClock.h"
#include "ui/common/UiRandom.h"
#include "ui/displays/scope/ScopeDynamicsHistory.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopeSpectrum.h"

namespace
{
double nowInSeconds()
{
    return UiClock::current().highResolutionMs() * 0.001;
}
} // namespace

void CorvaneAudioProcessorEditor::wireScopeFocus()
{
    // The casts give the braced list a single element type; pointers to different panel classes
    // could not form one.
    for (auto* panel : { (SectionBase*) &panels.input, (SectionBase*) &panels.micPre, (SectionBase*) &panels.dynamics,
                         (SectionBase*) &panels.tape, (SectionBase*) &panels.eq, (SectionBase*) &panels.clean,
                         (SectionBase*) &panels.deEsser, (SectionBase*) &panels.output })
        panel->onScopeEvent = [this] (const ScopeFeed::FocusEvent& event)
        { scopePanel.setFocus (event); };

    // Each panel stores its own copy of this lambda, so it may capture the editor pointer but no
    // local of this function.
    const auto markSection = [this] (SectionID section)
    {
        auto& overlays = scopePanel.getOverlayAnimation();
        overlays.focusSection = section;
        overlays.focusSectionTime = nowInSeconds();
    };
    // The input filters' nodes are drawn and edited in the EQ view.
    panels.input.onSectionFocus = [markSection] (SectionID)
    { markSection (SectionID::eq); };
    // The input panel is left out because its handler above reports the EQ section instead of its
    // own; adding it here would overwrite that.
    for (auto* panel : { (SectionBase*) &panels.micPre, (SectionBase*) &panels.dynamics, (SectionBase*) &panels.tape,
                         (SectionBase*) &panels.eq, (SectionBase*) &panels.clean, (SectionBase*) &panels.deEsser,
                         (SectionBase*) &panels.output })
        panel->onSectionFocus = markSection;
}

const EqStageReadings& CorvaneAudioProcessorEditor::activeEqStage() const
{
    // Any chain other than post reads the live stage.
    return context.eqAutoDetect.chainInForce() == EqAutoDetectStages::Chain::post ? context.eqReadings.post
                                                                                  : context.eqReadings.live;
}

ScopeFeed::EqOverlayState CorvaneAudioProcessorEditor::buildEqOverlayState()
{
    using Knob = InputSection::Knob;
    // The high-pass and low-pass values come from the input panel's knobs, since the EQ panel does
    // not hold them.
    auto state = eqOverlayBuilder.build (panels.eq,
                                         (float) panels.input.getKnob (Knob::highPass).getValue(),
                                         (float) panels.input.getKnob (Knob::lowPass).getValue(),
                                         activeEqStage().load());
    // The markers go on after the build, so every user of this state gets them too.
    addEqAutoMarkers (state);
    return state;
}

void CorvaneAudioProcessorEditor::wireEqOverlay()
{
    refreshEqOverlay = [this]
    {
        scopePanel.setEqOverlayState (buildEqOverlayState());
        scopePanel.repaint (scopePanel.getPlotBounds());
    };
    panels.eq.onEqChanged = refreshEqOverlay;
    panels.eq.currentEqOverlay = [this]
    { return buildEqOverlayState(); };
    panels.input.onFiltersChanged = refreshEqOverlay;
    // The callbacks run on a change, so this first call fills the overlay with the current
    // settings.
    refreshEqOverlay();
}

void CorvaneAudioProcessorEditor::offerNodeTip (ScopeNodeHandlers::Tip tip)
{
    using Tip = ScopeNodeHandlers::Tip;
    // Bound by reference so that showFirstTimeTip gets the editor's own flag for this kind of tip,
    // not a copy. The last branch serves nodeQ.
    auto& shownOnce = tip == Tip::bandAdded   ? eqBandAddedTipShown
                      : tip == Tip::bandsBusy ? eqBandsBusyTipShown
                      : tip == Tip::nodeType  ? eqNodeTypeTipShown
                                              : eqNodeQTipShown;
    showFirstTimeTip (shownOnce, ScopeNodeHandlers::textOf (tip));
}

void CorvaneAudioProcessorEditor::wireSectionViews()
{
    panels.tape.onTapeOverlayChanged = [this]
    { scopePanel.getOverlayAnimation().tapeView = panels.tape.getTapeOverlayInfo(); };
    scopePanel.getOverlayAnimation().tapeView = panels.tape.getTapeOverlayInfo();

    panels.deEsser.onOverlayStateChanged = [this] (bool on, float frequencyHz, float width, float grDb, float detector, bool listening)
    {
        auto& overlays = scopePanel.getOverlayAnimation();
        // The panel has no readings of its own (it sends 0): the tick's readings of the chain stay.
        juce::ignoreUnused (grDb, detector);
        // The whole view is replaced, so the two readings to keep are read back from the old one.
        overlays.deEsserView = { on, frequencyHz, width, overlays.deEsserView.grDb, overlays.deEsserView.detector, listening };
        overlays.deEsserStamp = nowInSeconds();
    };
}

void CorvaneAudioProcessorEditor::mirrorGateAmount()
{
    auto* amount = context.parameters.getParameter (ParameterIds::cleanGateAmount);
    if (amount == nullptr)
        return;

    gateAmountAttachment = std::make_unique<juce::ParameterAttachment> (*amount, [this] (float plainValue)
                                                                        {
        // Maps the amount 0..1 to -70..-25 dB: 0.5 gives -70 + 22.5 = -47.5 dB. Amounts above 1
        // stay at -25 dB, and a negative or NaN amount gives -70 dB because the comparison fails.
        gateThresholdDb = plainValue >= 0.0f ? -70.0f + 45.0f * std::min (plainValue, 1.0f) : -70.0f;
        // The repaint runs from a later message, by which time the editor may be gone; the weak
        // reference then turns it into a no-op.
        juce::MessageManager::callAsync ([safeThis = juce::WeakReference<CorvaneAudioProcessorEditor> (this)]
                                         {
                                             if (safeThis != nullptr)
                                                 safeThis->scopePanel.repaint(); }); });
    // Runs the callback with the current value, so the threshold is right before the parameter
    // first changes.
    gateAmountAttachment->sendInitialUpdate();
}

void CorvaneAudioProcessorEditor::feedMicPreView()
{
    const auto view = ScopeSectionFeeds::micPreView (plainParameters);
    scopePanel.getOverlayAnimation().micPreView = view;
    // The curve of what the stage adds follows the same switch and drive.
    auto& curve = scopePanel.getSpectrum().micPre;
    curve.micPreEnabled = view.on;
    curve.micPreDriveValue = view.drive;
}

void CorvaneAudioProcessorEditor::feedCleanAndDynamicsViews (double nowSeconds)
{
    auto& overlays = scopePanel.getOverlayAnimation();
    // Call this once per tick: it collects the repaired clicks from the bus, so a second call
    // would split the count between the two. The view and the markers below share this one result.
    const auto clean = ScopeSectionFeeds::cleanFeed (plainParameters, context.meterBus, gateThresholdDb,
                                                     scopePanel.getMode() == ScopePanel::ScopeMode::input);
    overlays.cleanView = clean.view;
    overlays.clickHits = clean.clicks;
    for (const auto& marker : ScopeSectionFeeds::clickMarkers (clean, nowSeconds, UiRandom::generator()))
        scopePanel.appendClickMarker (marker);

    scopePanel.getDynamicsHistory().dynamicsView = ScopeSectionFeeds::dynamicsView (plainParameters, context.meterBus);
}

void CorvaneAudioProcessorEditor::pushEqOverlay()
{
    // Replaces the state without asking for a repaint, unlike refreshEqOverlay.
    scopePanel.setEqOverlayState (buildEqOverlayState());
}
