#pragma once

#include "bridge/DeEsserDisplay.h"
#include "editor/MasterAutoRecord.h"
#include "editor/SpectrumListenPass.h"
#include "ui/auto/ParameterGestureWriter.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"

#include <atomic>
#include <functional>

class DeEsserSection;

/**
    The editor's side of the De-Esser panel's AUTO, which the panel runs itself: what the editor does when a pass
    starts, ends or the advanced view opens, and, every tick, the panel's rate, the scope's De-Esser view with the
    running chain's readings and, while the panel listens without a FIFO of its own, the scope's spectrum for it.
    Message thread only.
*/
class DeEsserAutoHooks
{
public:
    struct Editor
    {
        std::function<void()> listenToFreshInput; // the scope on IN with its history cleared
        std::function<void (bool& shownOnce, const juce::String&)> tipOnce;
    };

    DeEsserAutoHooks (DeEsserSection& panel, juce::AudioProcessorValueTreeState& parameters, MasterAutoRecord& masterAuto, Editor editor);

    /** Installs the three hooks on the panel. */
    void installOnPanel();

    void started();
    /** Under Master AUTO: a pass that found no reliable sibilance, ever, switches the de-esser off. */
    void finished (bool reliable);
    void advancedToggled (bool open);

    /** The tick's upkeep: the processor's rate (when above 0) for the panel, then the scope's view of the de-esser
        with the readings of the chain in force, stamped `nowSeconds`. */
    void upkeep (double processorRate, const DeEsserDisplay& readings, ScopeOverlayAnimation& overlays, double nowSeconds);

    /** Hands the panel the scope's raw spectrum while it listens without a FIFO, each spectrum once. */
    void feedSpectrum (const SpectrumSnapshot& rawSpectrum);

    static const juce::String autoTip, advancedTip;

private:
    DeEsserSection& panel;
    MasterAutoRecord& master;
    Editor editor;
    ParameterGestureWriter writer;
    // The settings the scope's view shows, as plain values, found once: the tick reads them every time.
    const std::atomic<float>* on;
    const std::atomic<float>* frequencyHz;
    const std::atomic<float>* width;
    bool autoTipShown = false;
    bool advancedTipShown = false;
    std::uint64_t lastFedSpectrum = 0;
};
