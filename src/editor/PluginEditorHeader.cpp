#include "editor/PluginEditor.h"

#include "editor/ParameterGestureWriter.h"
#include "parameters/ParameterIds.h"

namespace
{
HeaderBar::BeatInfo readBeat (const EditorContext::Transport& transport)
{
    return { (double) transport.bpm.load (std::memory_order_relaxed), transport.ppqPosition.load (std::memory_order_relaxed),
             transport.playing.load (std::memory_order_relaxed), transport.infoTimeMs.load (std::memory_order_relaxed) };
}

constexpr int liveIndex = 0, postIndex = 1;
constexpr int oversamplingOffIndex = 0, oversampling2xIndex = 1;

// What the mascot says about each switch.
const juce::StringArray liveLines {
    "LIVE is the zero-latency tracking path. Gate and Live Safe tuning stay available; analysis cleanup, Harmony, and Character wait for POST.",
    "LIVE forces oversampling off and removes lookahead. Track here, then return to POST before the final mix or render.",
};
const juce::StringArray postLines {
    "POST is the complete finishing path: analysis cleanup, full tuning, aligned Harmony/Character, lookahead, and optional 2x oversampling.",
    "POST reports processing latency to the host for compensation. Use it for editing, mixing, and the final render.",
};
const juce::StringArray monoLines {
    "MONO sums the input before processing. Good for a single centered mic or fixing uneven stereo capture.",
    "MONO gives the chain one centered signal to work on. Use it when the source is really one voice.",
};
const juce::StringArray stereoLines {
    "STEREO preserves width for doubles, music stems, or sources that already have useful space.",
    "STEREO keeps left-right movement intact. Good when width is part of the sound.",
};
const juce::StringArray oversamplingOffLine { "Oversampling is OFF. This is lighter on CPU; click the quality display again for the 2X POST pass." };
const juce::StringArray oversampling2xLine { "OS 2X is on for cleaner nonlinear processing in POST. Quality changes may briefly re-prepare the chain." };
} // namespace

void CorvaneAudioProcessorEditor::wireHeader()
{
    auto& header = *headerBar;
    header.onProcessingModeChanged = [this] (bool isLive)
    { writeProcessingMode (isLive); };
    header.onChannelModeChanged = [this] (bool isMono)
    { writeChannelMode (isMono); };
    header.onQualityClicked = [this]
    { toggleQuality(); };
    header.onSettingsClicked = [this] (juce::Component* anchor)
    { createGearMenu (anchor); };
    header.beatInfoProvider = [transport = context.transport]
    { return readBeat (transport); };
}

// Each switch says its own line before it writes: the parameter's general tip, which the write would say, then
// waits its turn behind it.
void CorvaneAudioProcessorEditor::writeProcessingMode (bool isLive)
{
    showCatLine (isLive ? liveLines : postLines);
    ParameterGestureWriter (context.parameters).setChoice (ParameterIds::mode, isLive ? liveIndex : postIndex);
}

void CorvaneAudioProcessorEditor::writeChannelMode (bool isMono)
{
    showCatLine (isMono ? monoLines : stereoLines);
    ParameterGestureWriter (context.parameters).setBool (ParameterIds::inputMono, isMono);
}

void CorvaneAudioProcessorEditor::toggleQuality()
{
    // Without its choice parameter there is no current index to toggle from.
    auto* oversampling = dynamic_cast<juce::AudioParameterChoice*> (context.parameters.getParameter (ParameterIds::oversampling));
    if (oversampling == nullptr)
        return;

    const bool twoTimes = oversampling->getIndex() == oversampling2xIndex;
    showCatLine (twoTimes ? oversamplingOffLine : oversampling2xLine);
    ParameterGestureWriter (context.parameters).setChoice (ParameterIds::oversampling, twoTimes ? oversamplingOffIndex : oversampling2xIndex);
}

// Automation and every other writer of the three parameters reach the header here; it repaints only what changed.
void CorvaneAudioProcessorEditor::showModesOnHeader()
{
    auto& header = *headerBar;
    const ParameterGestureWriter parameters (context.parameters);

    const bool live = juce::roundToInt (parameters.currentValue (ParameterIds::mode)) == liveIndex;
    const bool twoTimes = ! live && juce::roundToInt (parameters.currentValue (ParameterIds::oversampling)) == oversampling2xIndex;
    const juce::String quality (twoTimes ? "OS 2X" : "OS OFF");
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

    const bool mono = parameters.currentValue (ParameterIds::inputMono) >= 0.5f;
    if (header.monoMode != mono || ! headerShowsModes)
    {
        header.monoMode = mono;
        header.pocket.setMonoStereo (mono);
    }
    headerShowsModes = true;
}
