/*
 * Links the De-Esser panel's own AUTO to the editor, the Master AUTO record and the scope. The
 * panel's callbacks reach started, finished and advancedToggled; finished records the outcome for
 * a Master AUTO run and may switch the de-esser off. On the tick, upkeep refreshes the scope's
 * view, and feedSpectrum supplies spectra when the panel has no FIFO.
 */
#include "editor/DeEsserAutoHooks.h"

#include "parameters/ParameterIds.h"
#include "ui/sections/DeEsserSection.h"

const juce::String DeEsserAutoHooks::autoTip = "De-Esser AUTO listens for clear S, SH, or CH events, then sets a conservative band and timing. Without reliable sibilance it leaves the settings alone.";
const juce::String DeEsserAutoHooks::advancedTip = "De-Esser ADV adds WIDTH, SENS, and REL. Use WIDTH for broad or whistly esses, SENS for detection, and REL for recovery speed.";

DeEsserAutoHooks::DeEsserAutoHooks (DeEsserSection& deEsserPanel, juce::AudioProcessorValueTreeState& parameters, MasterAutoRecord& masterAuto, Editor editorHooks)
    : panel (deEsserPanel), master (masterAuto), editor (std::move (editorHooks)), writer (parameters), on (parameters.getRawParameterValue (ParameterIds::deesserOn)), frequencyHz (parameters.getRawParameterValue (ParameterIds::deesserFreqHz)), width (parameters.getRawParameterValue (ParameterIds::deesserWidth))
{
}

void DeEsserAutoHooks::installOnPanel()
{
    // The hooks capture this, so the object must outlive the panel's use of them.
    panel.onAutoListenStarted = [this]
    { started(); };
    panel.onAutoListenFinished = [this] (bool reliable)
    { finished (reliable); };
    panel.onAdvancedChanged = [this] (bool open)
    { advancedToggled (open); };
}

void DeEsserAutoHooks::started()
{
    editor.listenToFreshInput();
    // Under Master AUTO the tip is not requested at all, so its flag stays clear and a later
    // manual pass can still show it.
    if (! master.masterAutoActive)
        editor.tipOnce (autoTipShown, autoTip);
}

void DeEsserAutoHooks::finished (bool reliable)
{
    if (! master.masterAutoActive)
        return; // the panel reports its own result

    // One reliable pass counts for the whole record: after a true, a later false neither clears
    // the confidence nor switches the de-esser off.
    master.masterDeEsserConfident = master.masterDeEsserConfident || reliable;
    if (! master.masterDeEsserConfident)
        writer.setBool (ParameterIds::deesserOn, false);
    master.masterDeEsserDone = true;
}

void DeEsserAutoHooks::advancedToggled (bool open)
{
    if (open)
        editor.tipOnce (advancedTipShown, advancedTip);
}

void DeEsserAutoHooks::upkeep (double processorRate, const DeEsserDisplay& readings, ScopeOverlayAnimation& overlays, double nowSeconds)
{
    panel.setAnalysisSampleRate (processorRate); // kept unless above 0; the capture follows at the panel's next drain

    constexpr auto relaxed = std::memory_order_relaxed;
    // The tree gives null for an unknown parameter id; that reads as 0 here, so the view shows the
    // de-esser as off.
    const auto valueOf = [] (const std::atomic<float>* value)
    { return value != nullptr ? value->load (relaxed) : 0.0f; };
    overlays.deEsserView = { valueOf (on) >= 0.5f,
                             valueOf (frequencyHz),
                             valueOf (width),
                             readings.reductionDb.load (relaxed),
                             readings.activity.load (relaxed),
                             panel.autoArmed() };
    overlays.deEsserStamp = nowSeconds;
}

void DeEsserAutoHooks::feedSpectrum (const SpectrumSnapshot& rawSpectrum)
{
    // The count is recorded even when nothing is fed. If spectrum 7 arrives while the panel is
    // idle, arming it later does not feed 7 again; it waits for the next update.
    const bool fresh = rawSpectrum.updateCount != lastFedSpectrum;
    lastFedSpectrum = rawSpectrum.updateCount;
    if (fresh && panel.autoArmed() && ! panel.hasAnalysisFifo())
        panel.feedSpectrumData (rawSpectrum.magnitudes, rawSpectrum.numBins, rawSpectrum.sampleRate);
}
