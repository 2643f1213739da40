#pragma once

#include "ui/sections/ListeningSection.h"
#include "ui/sections/PostedParameterReaction.h"
#include "ui/sections/SectionParameterWriter.h"
#include "ui/widgets/DetentRotarySlider.h"
#include "ui/widgets/SectionDropdown.h"

#include <juce_audio_processors/juce_audio_processors.h>

/**
    The third chain panel, "MIC PRE": the preamp model (Type) and its harmonic emphasis (Focus), Drive and Mix, the
    AUTO GAIN switch that keeps the stage's loudness matched, and an AUTO listen pass that sets a restrained starting
    point. What the user touches is shown on the scope, together with the panel's overlay: the model and emphasis
    and how hard the stage works (drive x mix, the mix counted as at least 0.2). Its power LED switches "micPreOn";
    while the section is off only the AUTO chip stays usable and no overlay is sent.

    Built by the editor with the processor's parameter tree, which it keeps. Message thread only.
*/
class MicPreSection : public ListeningSection
{
public:
    explicit MicPreSection (juce::AudioProcessorValueTreeState& parameters);
    ~MicPreSection() override;

    /** Gesture-wrapped writes (each skipped when it would change nothing). */
    void setChoiceParam (const juce::String& id, int index);
    void setFloatParam (const juce::String& id, float plainValue);

    /** Sends the scope the panel's overlay, unless the section is switched off. */
    void emitFocusOverlay();

    /** The section's greying with the AUTO chip kept usable, then the other controls following the section. */
    void updateSectionInteractivityAndLook() override;
    void resized() override;

    enum class Knob
    {
        drive,
        mix
    };
    DetentRotarySlider& getKnob (Knob) noexcept;
    juce::Label& getCaption (Knob) noexcept;
    SectionDropdown& getTypeSelector() noexcept { return typeSelector; }
    SectionDropdown& getFocusSelector() noexcept { return focusSelector; }
    ChipButton& getAutoGainChip() noexcept { return autoGainChip; }

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    void autoResultWritten() override;
    void setControlsEnabled (bool enabled);
    void selectorChanged (SectionDropdown& selector);
    void knobChanged (Knob);

    juce::AudioProcessorValueTreeState& parameters;
    SectionParameterWriter writer;

    ChipButton autoGainChip { "AUTO GAIN" };
    SectionDropdown typeSelector { "Type" };
    SectionDropdown focusSelector { "Focus" };
    DetentRotarySlider driveKnob;
    DetentRotarySlider mixKnob;
    juce::Label driveCaption;
    juce::Label mixCaption;

    std::unique_ptr<ButtonAttachment> autoGainAttachment;
    std::unique_ptr<ComboBoxAttachment> typeAttachment;
    std::unique_ptr<ComboBoxAttachment> focusAttachment;
    std::unique_ptr<SliderAttachment> driveAttachment;
    std::unique_ptr<SliderAttachment> mixAttachment;

    std::unique_ptr<PostedParameterReaction> onStateReaction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MicPreSection)
};
