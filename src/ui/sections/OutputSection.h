#pragma once

#include "ui/sections/GrMeterWell.h"
#include "ui/sections/PostedParameterReaction.h"
#include "ui/sections/SectionParameterWriter.h"
#include "ui/widgets/ChipButton.h"
#include "ui/widgets/KnobControl.h"
#include "ui/widgets/SectionBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

/** The Output panel's knobs, in the order the panel binds them. */
enum class OutputKnob
{
    trim,
    ceiling,
    push,
    release,
    lookahead
};

/**
    The last chain panel, "OUTPUT": the final TRIM, PUSH into the output limiter, the limiter's switch (LIM) and
    CEILING, with RELEASE and LOOK in its advanced view (ADV), where they take the place of the gain-reduction meter.
    Output Auto (AUTO) sets a safe limiter and has the processor learn a trim that matches the output to the input;
    its chip sweeps over the four measuring seconds and stays lit while a learned trim is in force, and a click on it
    cancels a running match, clears a learned trim, or else starts a match. The limiter's controls and the meter's
    live look need the limiter on. Its power LED switches "outputOn".

    Built by the editor with the processor's parameter tree, which it keeps; the editor's tick feeds the meter and
    the AUTO chip's light (OutputPanelFeed). Message thread only.
*/
class OutputSection : public SectionBase
{
public:
    explicit OutputSection (juce::AudioProcessorValueTreeState& parameters);
    ~OutputSection() override;

    /** Called when the advanced view opens (true) or closes (false) with a change of "limiterAdvOpen". */
    std::function<void (bool)> onAdvancedChanged;
    /** Called when the lit AUTO chip is clicked to clear the learned trim; the editor puts the trim back to 1. */
    std::function<void()> onOutputAutoCleared;

    /** Gesture-wrapped writes (each skipped when it would change nothing). */
    void setBoolParameter (const juce::String& id, bool on);
    void setFloatParameter (const juce::String& id, float plainValue);

    /** TRIM, PUSH, ADV and LIM follow enabled; CEILING, RELEASE, LOOK and the meter's live look also need the
        limiter on; AUTO is always usable. */
    void setControlsEnabled (bool enabled);

    /** Output Auto: cancels a running match, else clears a learned trim (onOutputAutoCleared), else switches bypass
        off, the section and the limiter on, sets the limiter to -1.0 dB, 80 ms and 2.0 ms and starts the match. */
    void runOutputAuto();

    /** Whether a learned output trim is in force, as the editor's tick last found; while no match runs the AUTO chip
        shows it. */
    void setAutoLit (bool lit);

    bool isAdvancedOpen() const noexcept { return advOpen; }
    bool isLimiterOn() const noexcept { return limiterOnState; }
    bool isAutoLevelOn() const noexcept { return autoLevelOn; }
    bool isAutoLit() const noexcept { return autoLit; }

    DetentRotarySlider& getKnob (OutputKnob) noexcept;
    juce::Label& getCaption (OutputKnob) noexcept;
    GrMeterWell& getMeter() noexcept { return meter; }
    /** The limiter's reduction as text ("3.2 dB"), kept for whoever reads it; never shown. */
    juce::Label& getReductionLabel() noexcept { return reductionLabel; }
    ChipButton& getAdvancedChip() noexcept { return advancedChip; }
    ChipButton& getLimiterChip() noexcept { return limiterChip; }
    ChipButton& getAutoChip() noexcept { return autoChip; }

    /** The section's greying, then the controls following the switch. */
    void updateSectionInteractivityAndLook() override;
    void resized() override;

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    void limiterSwitched (bool on);
    void autoLevelSwitched (bool on);
    void advancedOpenChanged (bool open);
    void enableLimiterControls();
    void showView();
    void knobChanged (OutputKnob);
    void writeInGesture (const juce::String& id, bool on);

    juce::AudioProcessorValueTreeState& parameters;
    SectionParameterWriter writer;

    std::array<KnobControl, 5> knobs;
    GrMeterWell meter { HeaderLook::accentOrange };
    juce::Label reductionLabel;

    ChipButton advancedChip { "ADV" };
    ChipButton limiterChip { "LIM" };
    ChipButton autoChip { "AUTO" };

    bool advOpen = false;
    bool limiterOnState = true;
    bool autoLevelOn = false;
    bool autoLit = false;
    bool controlsEnabled = true;

    std::unique_ptr<PostedParameterReaction> onReaction;
    std::unique_ptr<PostedParameterReaction> limiterReaction;
    std::unique_ptr<PostedParameterReaction> autoLevelReaction;
    std::unique_ptr<PostedParameterReaction> advancedOpenReaction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputSection)
};
