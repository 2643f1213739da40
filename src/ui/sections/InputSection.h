#pragma once

#include "ui/sections/InputFilterShortcuts.h"
#include "ui/sections/ListeningSection.h"
#include "ui/sections/PostedParameterReaction.h"
#include "ui/sections/SectionParameterWriter.h"
#include "ui/widgets/DetentRotarySlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

/**
    The first chain panel, "INPUT": the input gain that feeds every later section and the input high-pass and
    low-pass filters, with the filter shortcuts FLAT, LOWCUT and PHONE and an AUTO listen pass that sets a
    conservative gain and a vocal low-cut. Dragging a cut-off knob switches its filter on; the shortcut that the
    filters match is lit, and a filter that is off has its knob and caption dimmed. Its power LED switches
    "inputEnabled".

    Built by the editor with the processor's parameter tree, which it keeps. Message thread only.
*/
class InputSection : public ListeningSection
{
public:
    explicit InputSection (juce::AudioProcessorValueTreeState& parameters);
    ~InputSection() override;

    /** Called after every filter change the panel makes. */
    std::function<void()> onFiltersChanged;
    /** Called with "FLAT", "LOWCUT" or "PHONE" after a shortcut chip has acted. */
    std::function<void (const juce::String&)> onShortcutChosen;

    /** Gesture-wrapped writes (each skipped when it would change nothing). */
    void setBoolParam (const juce::String& id, bool on);
    void setFloatParam (const juce::String& id, float plainValue);

    /** Lights the shortcut chip that the filters match and dims the knob and caption of a filter that is off. */
    void refreshFilterShortcutChips();
    bool isLowCutShortcutActive() const;
    bool isPhoneShortcutActive() const;

    /** A cut-off as the filter knobs show it: "80 Hz" below 1 kHz, "5.0 k" below 10 kHz, "12 k" above. */
    static juce::String formatHzShort (double hz);

    /** The section's greying with the AUTO chip kept usable, then the filter knobs' dimming. */
    void updateSectionInteractivityAndLook() override;
    void resized() override;

    enum class Knob
    {
        gain,
        highPass,
        lowPass
    };
    DetentRotarySlider& getKnob (Knob) noexcept;
    juce::Label& getCaption (Knob) noexcept;
    ChipButton& getShortcutChip (InputFilterShortcuts::Shortcut) noexcept;

    /** The opacity of a switched-off filter's knob and caption. */
    static constexpr float dimmedAlpha = 122.0f / 255.0f;

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    void autoResultWritten() override;
    void chooseShortcut (InputFilterShortcuts::Shortcut);
    void switchFilterOnForDrag (const char* enableId);
    void filterKnobChanged (Knob);
    void gainKnobChanged();
    void applyFilterDimming();
    void filtersChanged();

    juce::AudioProcessorValueTreeState& parameters;
    SectionParameterWriter writer;
    // The filters' switches, found once: every paint of the panel reads them.
    const juce::RangedAudioParameter* highPassSwitch = nullptr;
    const juce::RangedAudioParameter* lowPassSwitch = nullptr;

    ChipButton flatChip { "FLAT" };
    ChipButton lowCutChip { "LOWCUT" };
    ChipButton phoneChip { "PHONE" };

    DetentRotarySlider gainKnob;
    std::unique_ptr<SliderAttachment> gainAttachment;
    juce::Label gainCaption;
    DetentRotarySlider highPassKnob;
    std::unique_ptr<SliderAttachment> highPassAttachment;
    juce::Label highPassCaption;
    DetentRotarySlider lowPassKnob;
    std::unique_ptr<SliderAttachment> lowPassAttachment;
    juce::Label lowPassCaption;

    // A preset, an A/B swap or a state load can switch a filter without moving its cut-off.
    std::unique_ptr<PostedParameterReaction> highPassSwitchReaction;
    std::unique_ptr<PostedParameterReaction> lowPassSwitchReaction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputSection)
};
