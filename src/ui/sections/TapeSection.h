#pragma once

#include "ui/displays/scope/TapeOverlayInfo.h"
#include "ui/sections/ListeningSection.h"
#include "ui/sections/PostedParameterReaction.h"
#include "ui/sections/SectionParameterWriter.h"
#include "ui/sections/TapeSectionTexts.h"
#include "ui/widgets/KnobControl.h"
#include "ui/widgets/SectionDropdown.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

/**
    The tape machine's panel, "TAPE": the machine speed, SAT, PUSH and TONE in its basic view, BIAS, BUMP, WOW and
    FLUTTER in its advanced view (ADV), the stage's AUTO GAIN, an AUTO listen pass, and LINK, which copies WOW into
    FLUTTER and then moves the two transport depths together. LINK lives only in the panel: off when it is built,
    never saved. Every knob move goes to the scope with the tape overlay's kind, and the panel tells the editor
    whenever what the scope's tape overlay shows may have changed. Its power LED switches "tapeOn".

    Built by the editor with the processor's parameter tree, which it keeps. Message thread only.
*/
class TapeSection : public ListeningSection
{
public:
    explicit TapeSection (juce::AudioProcessorValueTreeState& parameters);
    ~TapeSection() override;

    /** Called whenever a value the scope's tape overlay shows may have changed (getTapeOverlayInfo). */
    std::function<void()> onTapeOverlayChanged;
    /** Called with LINK's new state when the user switches it. */
    std::function<void (bool)> onLinkChanged;

    /** Writes a plain value in one gesture unless it is within 0.0005 of the current one. LINK holds still while it
        writes: a linked knob that follows it does not write back. */
    void syncFloatParam (const juce::String& id, float plainValue);

    /** What the scope's tape overlay shows: the switch, the knob values and the selected speed. */
    TapeOverlayInfo getTapeOverlayInfo() const;

    /** Enables or disables every control but the AUTO chip. */
    void setControlsEnabled (bool enabled);

    /** Shows the knobs of the view ADV selects (LINK only in the advanced view), lays the panel out and repaints. */
    void updateAdvVisibility();

    /** The section's greying, then the controls following the switch (the AUTO chip stays usable). */
    void updateSectionInteractivityAndLook() override;
    void resized() override;

    bool isAdvancedOpen() const noexcept { return advOpen; }
    bool isLinked() const noexcept { return linkChip.getToggleState(); }
    /** A write of syncFloatParam is under way. */
    bool isWritingLinked() const noexcept { return internalUpdate; }

    DetentRotarySlider& getKnob (TapeKnob) noexcept;
    juce::Label& getCaption (TapeKnob) noexcept;
    juce::ComboBox& getSpeedSelector() noexcept { return speedSelector; }
    ChipButton& getAutoGainChip() noexcept { return autoGainChip; }
    ChipButton& getAdvancedChip() noexcept { return advancedChip; }
    ChipButton& getLinkChip() noexcept { return linkChip; }

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    void autoResultWritten() override;
    void knobChanged (TapeKnob);
    void speedChanged();
    void advancedClicked();
    void linkClicked();
    void advancedOpenChanged (bool open);
    void overlayChanged();
    bool showsKnob (TapeKnob) const noexcept;

    juce::AudioProcessorValueTreeState& parameters;
    SectionParameterWriter writer;

    SectionDropdown speedSelector { "Mode" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> speedAttachment;

    ChipButton autoGainChip { "AUTO GAIN" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> autoGainAttachment;
    ChipButton advancedChip { "ADV" };
    ChipButton linkChip { "LINK" };

    bool advOpen = false;
    bool internalUpdate = false;

    std::array<KnobControl, allTapeKnobs.size()> knobs;

    std::unique_ptr<PostedParameterReaction> onReaction;
    std::unique_ptr<PostedParameterReaction> advancedOpenReaction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TapeSection)
};
