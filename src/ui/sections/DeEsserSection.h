#pragma once

#include "ui/common/UiTimer.h"
#include "ui/sections/DeEsserCapture.h"
#include "ui/sections/DeEsserListenAnalysis.h"
#include "ui/sections/PostedParameterReaction.h"
#include "ui/sections/SectionParameterWriter.h"
#include "ui/widgets/ChipButton.h"
#include "ui/widgets/DetentRotarySlider.h"
#include "ui/widgets/SectionBase.h"
#include "ui/widgets/SectionDropdown.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

/**
    The fifth chain panel, "DE-ESSER": the Amount and Frequency knobs, an advanced view (ADV) with Width,
    Sensitivity and Release, the PRE/POST routing around Dynamics, a DELTA chip that auditions only what the
    de-esser removes, and an AUTO chip that listens for real S, SH and CH events and sets conservative values, or
    none when it heard no reliable ones. Its power LED switches "deesserOn".

    Unlike the other listening panels it runs its AUTO pass itself: a 33 ms timer of its own, running for the
    panel's life, drains a copy of the plug-in's input from the processor into a 12-second rolling capture (so a
    pass also hears what was sung just before it), steps a listening pass and, at its end, writes what the
    analysis decided. Every tick it also hands the editor the state of the scope's de-esser overlay.

    Built by the editor with the processor's parameter tree, which it keeps; the editor connects its analysis FIFO
    and sample rate and sets its hooks. Message thread only.
*/
class DeEsserSection : public SectionBase,
                       private UiTimer,
                       private juce::Button::Listener
{
public:
    explicit DeEsserSection (juce::AudioProcessorValueTreeState& parameters,
                             std::unique_ptr<DeEsserListenAnalysis> analysis = DeEsserListenAnalysis::make());
    ~DeEsserSection() override;

    /** Every tick: the section on (or without an on-parameter), the Frequency and Width knobs' values, two values
        this panel always sends as 0, and whether an AUTO pass is listening. */
    std::function<void (bool on, float frequencyHz, float width, float, float, bool listening)> onOverlayStateChanged;
    /** After the advanced view was opened or closed. */
    std::function<void (bool open)> onAdvancedChanged;
    /** When an AUTO pass starts. */
    std::function<void()> onAutoListenStarted;
    /** When an AUTO pass ends: true when it wrote settings. */
    std::function<void (bool)> onAutoListenFinished;

    /** Where the panel hears the plug-in's input (the processor's analysis FIFO, not owned; null: nowhere) and at
        which rate (kept unless above 0); fits the rolling capture to the rate. */
    void connectAnalysis (DeEsserCapture::Fifo* fifo, double sampleRate);
    /** The processor's sample rate, when above 0; the capture follows it at its next drain. */
    void setAnalysisSampleRate (double sampleRate);

    /** Moves what the FIFO holds into the rolling capture and measures its level. Nothing without a FIFO. */
    void drainAnalysisAudio();
    /** Starts an AUTO pass, as the AUTO chip does; a pass that is listening goes on undisturbed. */
    void requestAutoAnalyze();
    /** The frames an analysis of the pass runs in one tick: a third of the final 6 s at 48 kHz (555 frames), about
        10 ms of the tick, so that the scope and the meters keep their time; at 48 kHz the final analysis takes three
        ticks, at 96 kHz seven and at 192 kHz thirteen. */
    static constexpr int analysisFramesPerTick = 185;
    /** Analyses the newest `seconds` of the capture (after draining) at once, its evidence weighted by `weight`
        (0..1); true when the capture held enough audio and the pass has analysed at least one frame. The pass's own
        analyses run analysisFramesPerTick frames a tick instead. */
    bool analyzeRollingCapture (float weight, double seconds);
    /** One magnitude spectrum of `count` bins from 0 Hz to half the sample rate for the listening pass (the editor
        feeds the scope's while the panel has no FIFO); nothing while no pass listens. */
    void feedSpectrumData (const float* magnitudes, int count, double sampleRate);
    /** The value to write for a proposed one: the proposal on a grid of `step`, or the current value when that lies
        within `tolerance` of it, so that a repeated pass does not nudge settings back and forth. */
    float stabilizePlainValue (const juce::String& id, float proposedPlainValue, float step, float tolerance) const;

    /** Gesture-wrapped writes (each skipped when it would change nothing). */
    void setBoolParameterPlainValue (const juce::String& id, bool on);
    void setRangedParameterPlainValue (const juce::String& id, float plainValue);

    /** Hands the editor the overlay state and reports the band around the frequency to the scope. */
    void emitOverlayUpdate();
    /** Hands the editor the overlay state (onOverlayStateChanged). */
    void pushOverlayState();

    /** The caption and value text set-ups of the panel's knobs. */
    static void initKnobLabel (juce::Label& caption, const juce::String& text);
    static void configureSlider (juce::Slider& knob, std::function<juce::String (double)> valueToText);

    /** The section's greying, then its controls following the switch, the AUTO chip usable whatever it is. */
    void updateSectionInteractivityAndLook() override;
    void resized() override;

    // What the panel shows and hears.
    bool autoArmed() const noexcept { return listening; }
    bool isAdvancedOpen() const noexcept { return advOpen; }
    bool isDeltaOn() const noexcept { return deltaOn; }
    float analysisLevel() const noexcept { return level; }
    /** The running pass's counted voice time, in seconds. */
    double voicedSeconds() const noexcept { return voiced; }
    const DeEsserCapture& rollingCapture() const noexcept { return capture; }
    double analysisSampleRate() const noexcept { return sampleRate; }
    /** Whether the panel hears the input through a FIFO of its own (else through feedSpectrumData). */
    bool hasAnalysisFifo() const noexcept { return analysisFifo != nullptr; }
    const DeEsserLastResult& lastAutoResult() const noexcept { return lastResult; }

    enum class Knob
    {
        amount,
        frequency,
        width,
        sensitivity,
        release
    };
    /** Width, Sensitivity and Release: shown in the advanced view only. */
    static constexpr Knob advancedKnobs[] = { Knob::width, Knob::sensitivity, Knob::release };

    DetentRotarySlider& getKnob (Knob which) noexcept { return knobs[(size_t) which]; }
    juce::Label& getCaption (Knob which) noexcept { return captions[(size_t) which]; }
    ChipButton& getAutoChip() noexcept { return autoChip; }
    ChipButton& getAdvChip() noexcept { return advChip; }
    ChipButton& getDeltaChip() noexcept { return deltaChip; }
    juce::ComboBox& getRoutingSelector() noexcept { return routingSelector; }

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    friend struct ::UiTick;

    void timerCallback() override;
    void buttonClicked (juce::Button*) override;
    void buttonStateChanged (juce::Button*) override {}

    void setControlsEnabled (bool enabled);
    void showAdvanced (bool open);
    void stepAutoPass();
    /** Drains, then takes the newest `seconds` of the capture for an analysis that the pass's ticks run; false when
        the capture holds too little audio. */
    bool beginRollingAnalysis (float weight, double seconds);
    /** After the final analysis: listen on while new evidence is scarce and time is left, else end the pass. */
    void completeAutoPass();
    void endAutoPass (bool analysed);
    void applyProposal (const DeEsserProposal&);
    void showAutoProgress (float chipProgress);

    juce::AudioProcessorValueTreeState& parameters;
    SectionParameterWriter writer;

    static constexpr size_t knobCount = 5;
    // In Knob order: each knob, its attachment and its caption.
    std::array<DetentRotarySlider, knobCount> knobs;
    std::array<std::unique_ptr<SliderAttachment>, knobCount> knobAttachments;
    std::array<juce::Label, knobCount> captions;

    SectionDropdown routingSelector { "Placement" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> routingAttachment;

    ChipButton autoChip { "AUTO" };
    ChipButton advChip { "ADV" };
    bool advOpen = false;
    ChipButton deltaChip { "DELTA" };
    bool deltaOn = false;

    // The AUTO pass: where it hears the input, what it heard, its clock and its analysis.
    DeEsserCapture::Fifo* analysisFifo = nullptr;
    double sampleRate = 48000.0;
    DeEsserCapture capture;
    float level = 0.0f;
    bool listening = false;
    float progress = 0.0f;
    double startMs = 0.0;
    double lastTickSeconds = 0.0;
    bool lastTickValid = false;
    double lastLoudSeconds = 0.0;
    bool lastLoudValid = false;
    double voiced = 0.0;
    // The final analysis, while its frames run: when it began, the evidence before it and whether it heard enough.
    bool completing = false;
    double completionElapsed = 0.0;
    int evidenceBeforeCompletion = 0;
    bool completionHeardEnough = false;
    std::unique_ptr<DeEsserListenAnalysis> analysis;
    DeEsserLastResult lastResult;

    std::unique_ptr<PostedParameterReaction> onStateReaction;
    std::unique_ptr<PostedParameterReaction> advancedStateReaction;
    // The processor's rule that keeps the delta listens exclusive switches DELTA off from elsewhere.
    std::unique_ptr<PostedParameterReaction> deltaStateReaction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeEsserSection)
};
