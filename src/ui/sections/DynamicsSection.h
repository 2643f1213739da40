#pragma once

#include "ui/sections/ListeningSection.h"
#include "ui/sections/PostedParameterReaction.h"
#include "ui/sections/SectionControls.h"
#include "ui/sections/SectionParameterWriter.h"
#include "ui/widgets/DetentRotarySlider.h"
#include "ui/widgets/SectionDropdown.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/**
    The sixth chain panel, "DYNAMICS", of the two-stage vocal compressor: a fast Peak stage and a slower, opto-style
    Level stage in either order, a Parallel blend and a slow make-up gain (AUTO GAIN). The normal view shows PEAK,
    LEVEL and PARALLEL with the stage order as an arrow between PEAK and LEVEL (orange: Peak first, teal: Level
    first); the advanced view (ADV, kept in "dynAdvOpen") shows each stage's ratio, attack and release instead. Input
    Push sets how hard both stages are driven. AUTO listens to the voice and sets both stages.

    What the user touches on the normal view is shown on the scope. Its power LED switches "dynamicsOn"; while the
    section is off only AUTO and AUTO GAIN stay usable.

    Built by the editor with the processor's parameter tree, which it keeps. Message thread only.
*/
class DynamicsSection : public ListeningSection
{
public:
    /** The stage-order switch: an arrow pointing from the stage that comes first, in its colour. */
    class FlowArrowButton : public juce::Button
    {
    public:
        FlowArrowButton();

    protected:
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    };

    explicit DynamicsSection (juce::AudioProcessorValueTreeState& parameters);
    ~DynamicsSection() override;

    /** Called after the advanced view was opened (true) or closed (false), by ADV or by a change of "dynAdvOpen". */
    std::function<void (bool)> onAdvancedChanged;

    /** Gesture-wrapped writes (each skipped when it would change nothing). */
    void setBoolParam (const juce::String& id, bool on);
    void setFloatParam (const juce::String& id, float plainValue);

    /** Input Push, the knobs, the stage order and ADV follow; AUTO and AUTO GAIN stay usable. */
    void setControlsEnabled (bool enabled);

    bool isAdvancedOpen() const noexcept { return advOpen; }

    /** The section's greying, then the controls following the section. */
    void updateSectionInteractivityAndLook() override;
    void resized() override;
    /** The section's veil and LED, then the advanced view's line between its rows. */
    void paintOverChildren (juce::Graphics&) override;

    enum class Knob
    {
        peak,
        peakRatio,
        peakAttack,
        peakRelease,
        level,
        levelRatio,
        levelAttack,
        levelRelease,
        parallel
    };
    static constexpr int knobCount = 9;

    enum class Caption
    {
        peakLane,
        levelLane,
        parallelLane,
        ratioColumn,
        attackColumn,
        releaseColumn,
        peakRow,
        levelRow
    };
    static constexpr int captionCount = 8;

    DetentRotarySlider& getKnob (Knob which) noexcept { return knobs[(size_t) which]; }
    juce::Label& getCaption (Caption which) noexcept { return captions[(size_t) which]; }
    SectionDropdown& getInputPushSelector() noexcept { return inputPushSelector; }
    ChipButton& getAutoGainChip() noexcept { return autoGainChip; }
    ChipButton& getAdvChip() noexcept { return advChip; }
    FlowArrowButton& getFlowButton() noexcept { return flowButton; }

    /** The advanced view's line between its rows: from (x, y), length px to the right; none while 0 long. */
    struct Separator
    {
        int x = 0, y = 0, length = 0;
    };
    Separator getSeparator() const noexcept { return separator; }

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    void advClicked();
    void advancedParameterChanged (bool open);
    void updateAdvVisibility();
    void layoutNormalView (const SectionControls::PanelFrame& frame);
    void layoutAdvancedView (const SectionControls::PanelFrame& frame);
    void flowClicked();
    void selectorChanged();
    void knobChanged (Knob);

    juce::AudioProcessorValueTreeState& parameters;
    SectionParameterWriter writer;

    SectionDropdown inputPushSelector { "Input Push" };
    ChipButton autoGainChip { "AUTO GAIN" };
    ChipButton advChip { "ADV" };
    bool advOpen = false;
    std::array<DetentRotarySlider, knobCount> knobs;
    FlowArrowButton flowButton;
    std::array<juce::Label, captionCount> captions;
    Separator separator;

    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> inputPushAttachment;
    std::array<std::unique_ptr<SliderAttachment>, knobCount> knobAttachments;
    std::unique_ptr<ButtonAttachment> flowAttachment;
    std::unique_ptr<ButtonAttachment> autoGainAttachment;

    std::unique_ptr<PostedParameterReaction> onStateReaction;
    std::unique_ptr<PostedParameterReaction> advancedReaction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicsSection)
};
