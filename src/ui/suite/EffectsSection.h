#pragma once

#include "ui/sections/PostedParameterReaction.h"
#include "ui/suite/EffectsCatalogue.h"
#include "ui/suite/SuitePresets.h"
#include "ui/widgets/DetentRotarySlider.h"
#include "ui/widgets/SectionBase.h"
#include "ui/widgets/UserChoiceComboBox.h"
#include "ui/widgets/UserToggleButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

/** The Vocal Tools window's panel of the four Vocal Suite modules (Harmony, Character, Delay, Reverb), one shown at a
    time: 25 knobs, six selectors bound to choice parameters, three preset selectors, and the IN KEY, SYNC and FX
    toggles, all alive and bound for the panel's life and shown or hidden by module and view.

    Its LED switches the shown module on and off. The user's own operation of one of its knobs, parameter selectors,
    the VOICE TYPE selector or the IN KEY and SYNC toggles switches the shown module on when it is off; a change that
    reaches a control from its parameter (automation, a preset, a state load, another writer) never does.

    In the window it is embedded and draws its own dark card, the shown module's state and, while the plug-in runs
    in LIVE, a notice over Harmony and Character, which need POST. Sees the processor only through the parameter
    tree, which must outlive it. Message thread only. */
class EffectsSection : public SectionBase
{
public:
    enum Module
    {
        harmony = 0,
        character = 1,
        delay = 2,
        reverb = 3
    };

    static constexpr int knobCount = EffectsCatalogue::knobCount;

    explicit EffectsSection (juce::AudioProcessorValueTreeState& state);
    ~EffectsSection() override;

    /** Shows a module (limited to 0..3): its on switch becomes the panel's on-parameter, its controls are shown. */
    void setModule (int index);
    /** The window's own look (true) or the section frame (false). */
    void setEmbedded (bool on);
    /** The compact (Essentials) view leaves out one knob of each module. */
    void setCompactView (bool on);

    int getModule() const noexcept { return currentModule; }
    /** The plug-in runs in LIVE: as `mode` read when the panel was built, then as its last posted change said. */
    bool isLiveMode() const noexcept { return liveMode; }

    /** One shown knob with its caption. */
    struct KnobSlot
    {
        juce::Label* caption = nullptr;
        DetentRotarySlider* knob = nullptr;
    };

    /** The shown module's knobs in display order (none for a module outside 0..3). */
    std::vector<KnobSlot> visibleKnobs();
    /** Shows the shown module's controls, hides all others, and lays the panel out. */
    void updateVisibleControls();

    /** The preset chosen in VOICE TYPE, DELAY PRESET or REVERB PRESET: switches its module and the suite master on
        and writes the preset's starting values, each as a gesture of its own; "Manual" writes nothing. The Delay
        applier then shows TIME or DIV as SYNC now says. */
    void applyCharacterPresetSelection();
    void applyDelayPresetSelection();
    void applyReverbPresetSelection();

    void resized() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    /** SectionBase's greying, then every knob, selector and the IN KEY and SYNC toggles enabled again: only FX
        waits for the shown module to be on. */
    void updateSectionInteractivityAndLook() override;

protected:
    /** The embedded card's "ON"/"OFF" word beside its LED; the section's pill otherwise. */
    juce::Rectangle<int> switchWordBounds() const override;

private:
    int currentModule = harmony;
    bool embedded = false;
    bool compactView = false;
    // Set as construction's last step.
    bool callbacksArmed = false;
    // The shown module's on state as the control callbacks last saw it; decides only whether to repaint.
    bool lastModuleOn = false;
    // The modules' on switches and their raw values, in module order; null where the tree lacks one.
    std::array<juce::AudioParameterBool*, 4> moduleOnParameters {};
    std::array<const std::atomic<float>*, 4> moduleOnValues {};
    juce::AudioProcessorValueTreeState* valueTreeState = nullptr;

public:
    // The controls, for the window content and for tests. Knobs and their captions in catalogue order: Harmony VOX 1,
    // VOX 2, VOX 3, MIX, WIDTH; Character FORMANT, PITCH, SUB, DRIVE, BODY, MIX; Delay TIME, FEEDBK, TONE, SAT, DUCK,
    // P-PONG, MIX; Reverb SIZE, PREDLY, TONE, SAT, DUCK, WIDTH, MIX.
    std::array<DetentRotarySlider, knobCount> knobs;
    std::array<juce::Label, knobCount> knobCaptions;
    UserChoiceComboBox voice1Box, voice2Box, voice3Box, delayPresetBox, delayModeBox, delayDivisionBox, reverbPresetBox, reverbModeBox;
    juce::Label voice1Caption, voice2Caption, voice3Caption, delayPresetCaption, delayModeCaption, delayDivisionCaption, reverbPresetCaption, reverbModeCaption;
    UserChoiceComboBox voiceTypeBox;
    juce::Label voiceTypeCaption;
    UserToggleButton inKeyButton, syncButton, fxMasterButton;
    juce::Label fxMasterCaption;

private:
    /** A shown selector with its caption and its place in the selector row. */
    struct SelectorPlace
    {
        UserChoiceComboBox* box;
        juce::Label* caption;
        int x;
        int width;
    };

    static void configureKnob (DetentRotarySlider& knob, juce::Label& caption, const juce::String& captionText, std::function<juce::String (double)> formatter);
    static void initCombo (juce::ComboBox& box);
    static void initComboLabel (juce::Label& label, const juce::String& text);
    static void initToggle (juce::TextButton& button, const juce::String& text);

    void setUpControls();
    void createAttachments (juce::AudioProcessorValueTreeState& state);
    void installCallbacks();
    std::vector<SelectorPlace> shownSelectors();
    juce::TextButton* shownToggle();

    /** True when the selector chose a preset (not "Manual"), which is then written. */
    bool applyModulePreset (SuitePresets::Module module, const juce::ComboBox& selector);
    void toggleShownModule();
    void ensureShownModuleOn();
    void refreshModuleOn();
    void updateLiveMode (float modeValue);
    juce::AudioParameterBool* shownModuleSwitch() const;

    void paintCard (juce::Graphics&) const;
    void paintHeader (juce::Graphics&) const;
    void paintLed (juce::Graphics&, juce::Point<float> centre) const;
    void paintLiveNotice (juce::Graphics&, juce::Rectangle<int> body) const;

    // Attachments let go of their controls and parameters before the controls go.
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, knobCount> knobAttachments;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>, 6> boxAttachments;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, 3> buttonAttachments;
    bool liveMode = false;
    // Posts every `mode` change to the panel; none without a `mode` parameter.
    std::unique_ptr<PostedParameterReaction> modeAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectsSection)
};
