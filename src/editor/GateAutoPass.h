#pragma once

#include "editor/GateLevelHistograms.h"
#include "ui/auto/AutoPassDriver.h"
#include "ui/auto/ParameterGestureWriter.h"

#include <functional>

class CleanSection;
struct MasterAutoRecord;

/**
    The Clean panel's Gate AUTO, run by the editor: its start switches the cleanup and its automatic gate on and
    listens for 4.5 s of voice (10 s at most) while the panel's Gate AUTO chip shows the progress; the editor's tick
    steps it. It keeps, beside the shared statistics, the histograms of voiced and quiet levels, and needs 32 counted
    frames, 10 voiced ones and a voiced weight of 3.5 (each voiced frame weighs at least 0.15). An accepted pass sets
    the gate's threshold, attack and release; a pass that heard too little leaves the settings alone, unless Master
    AUTO runs, which then has the automatic gate switched off. It sends the scope nothing. Message thread only.
*/
class GateAutoPass : private AutoPassSink
{
public:
    /** `bubble` shows a text in the mascot's bubble for that long, whatever the comment preference. */
    GateAutoPass (CleanSection& panel, juce::AudioProcessorValueTreeState& parameters, MasterAutoRecord& masterAuto,
                  std::function<void (const juce::String&, int)> bubble);

    /** Makes the panel's Gate AUTO chip start this pass. */
    void install();

    /** Starts listening now; nothing changes and nothing is said while the pass already listens. */
    void start();
    /** One editor tick; nothing while not listening. */
    void step (const AutoTickInput& input) { pass.step (input); }

    bool isListening() const noexcept { return pass.isListening(); }
    const AutoPassDriver& driver() const noexcept { return pass; }
    const GateLevelHistograms& levels() const noexcept { return heardLevels; }

    /** Writes an accepted pass's gate settings. */
    void writeResult (const AutoPassStats& stats);

    static AutoPassSettings settings (std::function<void (const AutoListenFrame&)> frameHeard, std::function<float (const AutoPassStats&)> decide);

    static constexpr const char* listeningText = "Gate AUTO is listening. Speak normally for a few seconds so it can set a safe threshold.";
    static constexpr const char* successText = "Gate AUTO set a speech-safe threshold with longer hold, so sentence tails stay open.";
    static constexpr const char* failureText = "Gate AUTO needs a few seconds of normal speech. Existing gate settings were left alone.";
    static constexpr int messageMs = 5600;

private:
    void chipProgress (float progress) override;
    void scopeEvent (const juce::String&, float, float, float) override {}
    void started() override;
    void finished (bool settingsWritten) override;

    /** Switches a bool parameter on in a gesture of its own, also when it is already on. */
    void switchOnInGesture (const juce::String& id);

    CleanSection& panel;
    juce::AudioProcessorValueTreeState& tree;
    ParameterGestureWriter writer;
    MasterAutoRecord& master;
    std::function<void (const juce::String&, int)> say;
    GateLevelHistograms heardLevels;
    AutoPassDriver pass;
};
