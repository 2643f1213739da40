#pragma once

#include "ui/sections/EqSectionKnobs.h"
#include "ui/sections/PostedParameterReaction.h"
#include "ui/sections/SectionControls.h"
#include "ui/sections/SectionParameterWriter.h"
#include "ui/widgets/ChipButton.h"
#include "ui/widgets/KnobControl.h"
#include "ui/widgets/SectionBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

/**
    The fourth chain panel, "EQ": one EQ stage with three jobs, of which its selector shows one. Tone boosts or cuts
    three broad bands (Body, Clarity, Air); Cleanup reduces low-mid mud and boxy-mid build-up dynamically, with a
    shared centre shift (Tune), a shared width (Q) and a DELTA chip that auditions what the reduction removes;
    Colour adds four guarded treatments (Warmth, Honey, Bite, Silk) with a Clean or Dirty character. The AUTO chip
    asks the editor for the selected job's pass, which the editor runs and shows here; AUTO GAIN keeps the stage's
    output level near its input. Both stay usable while the section is switched off. Every knob change is reported
    to the scope and to the editor, which rebuilds the scope's EQ overlay from getEqOverlayState. Its power LED
    switches "eqOn".

    Built by the editor with the processor's parameter tree, which it keeps; the editor sets its hooks. The panel
    writes parameters only through its controls' bindings and its LED. Message thread only.
*/
class EqSection : public SectionBase
{
public:
    explicit EqSection (juce::AudioProcessorValueTreeState& parameters);
    ~EqSection() override;

    /** An EQ value or the shown job changed. */
    std::function<void()> onEqChanged;
    /** The scope's EQ overlay as the editor builds it, from which a knob's report takes the band it works on; without
        it the reports carry no band. */
    std::function<ScopeFeed::EqOverlayState()> currentEqOverlay;
    /** The AUTO chip was clicked while idle, in the Cleanup job (or with no job selected), Tone or Colour. */
    std::function<void()> onCleanupAutoRequested;
    std::function<void()> onToneAutoRequested;
    std::function<void()> onColourAutoRequested;

    /** The scope's EQ overlay as far as the panel knows it: the section switch, the tone gains, the shown job, the
        cleanup and colour amounts, the voice range, with the filter cut-offs and the tone bands' centres and widths
        the editor passes in. The band shapes, the cleanup centres, the live readings and the parametric bands keep
        their defaults for the editor to fill. */
    ScopeFeed::EqOverlayState getEqOverlayState (float hpfHz,
                                                 float lpfHz,
                                                 float bodyHz,
                                                 float clarityHz,
                                                 float airHz,
                                                 float bodyQ,
                                                 float clarityQ,
                                                 float airQ) const;

    /** Shows an EQ AUTO pass on the AUTO chip, which the editor runs: listening, the chip is lit with the caption,
        ignores clicks (it stays lit) and sweeps its fill over 2.75 s once per pass (a repeated start leaves the sweep
        running); ended, it reads "AUTO", unlit, with no fill. */
    void setAutoDetectListening (bool listening, const juce::String& caption);
    bool isAutoDetectListening() const noexcept { return autoDetectListening; }

    /** Enables or disables every control but AUTO and AUTO GAIN, which stay usable. */
    void setControlsEnabled (bool enabled);
    /** Shows the controls of the selected job and hides the others'. */
    void applyModeVisibility();

    /** The section's greying, then AUTO and AUTO GAIN usable again. */
    void updateSectionInteractivityAndLook() override;
    void resized() override;

    DetentRotarySlider& getKnob (EqKnob knob) noexcept { return controls[(size_t) knob].knob; }
    juce::Label& getCaption (EqKnob knob) noexcept { return controls[(size_t) knob].caption; }
    juce::ComboBox& getJobSelector() noexcept { return jobSelector; }
    juce::ComboBox& getCharacterSelector() noexcept { return characterSelector; }
    ChipButton& getDeltaChip() noexcept { return deltaChip; }
    ChipButton& getAutoGainChip() noexcept { return autoGainChip; }
    ChipButton& getAutoChip() noexcept { return autoChip; }

    /** How long the AUTO chip's fill takes to sweep once a pass starts. */
    static constexpr int listeningSweepMs = 2750;

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    int selectedJob() const { return jobSelector.getSelectedId(); }
    void jobChanged();
    void knobChanged (EqKnob knob);
    void autoClicked();
    void eqChanged();
    void layOutCleanupLanes (const SectionControls::PanelFrame& frame);

    juce::AudioProcessorValueTreeState& parameters;
    SectionParameterWriter writer;

    juce::ComboBox jobSelector;
    std::unique_ptr<ComboBoxAttachment> jobAttachment;
    std::array<KnobControl, EqSectionKnobs::knobCount> controls;
    juce::ComboBox characterSelector;
    std::unique_ptr<ComboBoxAttachment> characterAttachment;
    ChipButton deltaChip { "DELTA" };
    std::unique_ptr<ButtonAttachment> deltaAttachment;
    ChipButton autoGainChip { "AUTO GAIN" };
    std::unique_ptr<ButtonAttachment> autoGainAttachment;
    ChipButton autoChip { "AUTO" };

    bool autoDetectListening = false;

    std::unique_ptr<PostedParameterReaction> onReaction;
    std::unique_ptr<PostedParameterReaction> jobReaction;
    // The voice range has no control here; the overlay reads it from its parameter.
    const juce::AudioParameterChoice* voiceRange = nullptr;
    std::unique_ptr<PostedParameterReaction> voiceRangeReaction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqSection)
};
