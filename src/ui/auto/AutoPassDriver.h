#pragma once

#include "ui/auto/AutoListenWindow.h"
#include "ui/auto/AutoPassStats.h"
#include "ui/auto/AutoTickInput.h"

#include <juce_core/juce_core.h>

#include <functional>

/** Where a listen pass reports what it does, in the order it does it. The section panel (or the editor, for its own
    passes) implements it. */
class AutoPassSink
{
public:
    virtual ~AutoPassSink() = default;

    /** The AUTO chip's progress, 0.01..0.999 while listening; 0 when the pass has ended (stop the chip's animation).
        The chip is repainted with every call. */
    virtual void chipProgress (float progress) = 0;

    /** A scope event with the section's overlay kind, this label and these values. */
    virtual void scopeEvent (const juce::String& label, float first, float second, float amount) = 0;

    /** The pass has started listening. */
    virtual void started() = 0;

    /** The pass has ended: true when its settings were written (after the pass's scope event, so the section's
        refreshes that follow it belong here, before the editor is told), false when it heard too little (before the
        rejection's scope event, where the pass has one). */
    virtual void finished (bool settingsWritten) = 0;
};

/** What makes one section's listen pass. */
struct AutoPassSettings
{
    /** The weight of a voiced frame in the statistics, as most passes weigh it: 0.3 + 0.7 x the frame's weight. */
    static float listeningWeight (const AutoListenFrame& frame);

    double requiredVoicedSeconds = 4.4;
    double maxSeconds = 10.0;
    float startProgress = 0.01f;
    AutoPassAcceptance acceptance;
    std::function<float (const AutoListenFrame&)> frameWeight = listeningWeight;
    /** Sees every frame the pass hears, before the statistics take it: for a pass that keeps more than they do. */
    std::function<void (const AutoListenFrame&)> frameHeard;

    /** The scope label of an accepted pass ("AUTO INPUT", ...). */
    juce::String label;
    /** The scope label of a rejected pass; empty: a rejected pass sends no scope event. */
    juce::String rejectionLabel = "AUTO NEEDS VOICE";

    /** Decides from the statistics of an accepted pass, writes the section's parameters and returns the 0..1 amount
        the scope event shows. */
    std::function<float (const AutoPassStats&)> decide;
};

/**
    Runs one section's AUTO listen pass: started by the section (or by Master AUTO through it), stepped by the
    editor's tick with the tick's input, finished and decided in the tick where its window has heard enough voice or
    its time is up. Message thread only.
*/
class AutoPassDriver
{
public:
    AutoPassDriver (AutoPassSettings passSettings, AutoPassSink& passSink);

    /** Starts listening at `nowSeconds`; does nothing (and returns false) while the pass is already listening. */
    bool start (double nowSeconds);

    /** One editor tick: pushes the tick's input, gathers the statistics, shows the progress and, on the finishing
        frame, decides. Nothing while not listening. */
    void step (const AutoTickInput& input);

    bool isListening() const noexcept { return listening; }

    /** Counted voice time over the required voice time, 0..1. */
    float voicedFraction() const noexcept;

    const AutoListenWindow& window() const noexcept { return listenWindow; }
    const AutoPassStats& stats() const noexcept { return passStats; }

private:
    void finish();

    AutoPassSettings settings;
    AutoPassSink& sink;
    AutoListenWindow listenWindow;
    AutoPassStats passStats;
    bool listening = false;
};
