/*
 * Carries header clicks out to the switches, gear menu and effects window, and carries parameter
 * values back onto the header. Both wireHeader and showModesOnHeader dereference headerBar, so it
 * must exist before either is called.
 */
#include "editor/PluginEditor.h"

#include "parameters/ParameterIds.h"

// Each field is loaded atomically but on its own, so the four values are not guaranteed to come
// from the same moment.
HeaderBar::BeatInfo CorvaneAudioProcessorEditor::beatFrom (const EditorContext::Transport& transport)
{
    return { (double) transport.bpm.load (std::memory_order_relaxed), transport.ppqPosition.load (std::memory_order_relaxed),
             transport.playing.load (std::memory_order_relaxed), transport.infoTimeMs.load (std::memory_order_relaxed) };
}

void CorvaneAudioProcessorEditor::wireHeader()
{
    auto& header = *headerBar;
    header.onProcessingModeChanged = [this] (bool isLive)
    { headerSwitches.setProcessingMode (isLive); };
    header.onChannelModeChanged = [this] (bool isMono)
    { headerSwitches.setChannelMode (isMono); };
    header.onQualityClicked = [this]
    { headerSwitches.toggleQuality(); };
    header.onSettingsClicked = [this] (juce::Component* anchor)
    { createGearMenu (anchor); };
    header.onFxClicked = [this]
    { openEffectsWindow(); };
    header.beatInfoProvider = [transport = context.transport]
    { return beatFrom (transport); };
}

// Automation and every other writer of the three parameters reach the header here; it repaints only what changed.
void CorvaneAudioProcessorEditor::showModesOnHeader()
{
    auto& header = *headerBar;
    const bool live = juce::roundToInt (plainParameters.value (ParameterIds::mode)) == HeaderSwitches::liveIndex;
    // Live mode shows "OS OFF" even when the oversampling parameter is set to 2x.
    const bool twoTimes = ! live && juce::roundToInt (plainParameters.value (ParameterIds::oversampling)) == HeaderSwitches::oversampling2xIndex;
    const auto* quality = twoTimes ? "OS 2X" : "OS OFF";
    // Until headerShowsModes is set, both blocks run even if the header's initial values happen to
    // match the parameters, so the first call fills in the status text and the mono display.
    if (header.liveMode != live || header.qualityText != quality || ! headerShowsModes)
    {
        header.liveMode = live;
        header.qualityText = quality;
        auto& rocker = header.pocket.modeRocker;
        if (rocker.isLeft != live)
        {
            rocker.isLeft = live;
            rocker.repaint();
        }
        header.updateStatusText();
    }
    // Passed on at every call, outside the change check above.
    scopePanel.setLiveFft (live);

    const bool mono = plainParameters.isOn (ParameterIds::inputMono);
    if (header.monoMode != mono || ! headerShowsModes)
    {
        header.monoMode = mono;
        header.pocket.setMonoStereo (mono);
    }
    headerShowsModes = true;
}
