#pragma once

#include "bridge/MeterDataBus.h"
#include "ui/common/UiTick.h"
#include "ui/common/UiTimer.h"
#include "ui/render/PictureCache.h"
#include "ui/suite/BeatScreen.h"
#include "ui/suite/CreativeToolTile.h"
#include "ui/suite/EffectsSection.h"
#include "ui/suite/LocalTooltip.h"
#include "ui/widgets/BeatPulse.h"
#include "ui/widgets/DetentRotarySlider.h"
#include "ui/widgets/HeaderBar.h"
#include "ui/widgets/UserChoiceComboBox.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

/** The whole content of the floating "Vocal Tools" window: a header with the SUITE PRESET selector; the tuning panel
    with the TUNING switch, the STYLE, MODE, KEY and SCALE selectors, "Find Key", seven tuning knobs and four readout
    cells; the "Creative FX" heading with the Essentials/Advanced view toggle; four tool tiles that choose the module
    the embedded effects panel shows; and that panel.

    The Essentials view (at construction) leaves out the NATURAL, RANGE and RELEASE knobs and shows the effects
    panel's compact set; Advanced shows everything. Every control is bound for the content's life and switched by
    visibility only. A 50 ms tick sweeps and pulses the header's beat screen, shows the controls' tooltips in a bubble
    of the content's own, runs a Find Key listen, keeps the tiles on their modules' on switches and keeps the tuning
    readout on the meter data bus.

    Talks to the processor only through the parameter tree and the meter data bus, both of which must outlive it.
    Message thread only. */
class EffectsWindowContent : public juce::Component,
                             private UiTimer
{
public:
    /** One cell of the live tuning readout: a caption over a value, a fill level, an accent, drawn subdued while
        dimmed. */
    class TuningReadout : public juce::Component
    {
    public:
        TuningReadout (const juce::String& caption, const juce::String& valueText);
        ~TuningReadout() override;

        const juce::String& getCaption() const noexcept { return caption; }
        const juce::String& getValueText() const noexcept { return valueText; }
        float getLevel() const noexcept { return level; }
        bool isDimmed() const noexcept { return dimmed; }
        juce::Colour getAccent() const noexcept { return accent; }

        /** Each stores and repaints the cell only when the new value differs: the text by comparison, the level
            (limited to 0..1, 0 for a value that is not finite) by more than 0.005 or when it falls to 0, the flag
            and the colour by equality. */
        void setValueText (const juce::String& text);
        void setLevel (float newLevel);
        void setDimmed (bool shouldBeDimmed);
        void setAccent (juce::Colour colour);

        /** A dark rounded cell with a bar of the level in the accent behind the caption and the value. */
        void paint (juce::Graphics&) override;

    private:
        juce::String caption;
        juce::String valueText;
        float level = 0.0f;
        bool dimmed = false;
        juce::Colour accent;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TuningReadout)
    };

    EffectsWindowContent (juce::AudioProcessorValueTreeState& state, MeterDataBus& bus);
    ~EffectsWindowContent() override;

    /** KEY and SCALE with their captions follow MODE and SCALE: MODE "Chromatic" disables both, SCALE "Chromatic"
        disables KEY; MODE and the knobs stay enabled. */
    void updateTuningControlStates();

    /** Shows a module (limited to 0..3) in the effects panel and selects its tile, after writing it to `effectType` as
        one change gesture, whether or not it changes the value (nothing when `effectType` is not a choice). */
    void setSelectedTab (int index, juce::AudioProcessorValueTreeState& tree);

    /** Lights each tile whose module's on switch is on; repaints only a tile whose state changed. */
    void updateToolTiles();

    /** The SUITE PRESET item chosen: tuning, the suite master, Harmony and IN KEY go on, then "Default" (1),
        "Natural Space" (2) or "Analog Warm" (3) writes its values and shows the Delay module; each write is a gesture
        of its own. Any other id writes only the four switches and keeps the shown module. Character is never
        touched. */
    void applySuitePreset (int presetId);

    /** A MIDI note number as the note name (sharps only) and octave: 60 is "C4", 69 "A4", 0 "C-1". Rounded to the
        nearest note, halves to the even one. */
    static juce::String pitchNameFromMidi (float midiNote);

    /** The tuning state the status chip shows: "Off", "Live Safe", "Correcting", "Listening" or "Armed". */
    juce::String getTuningStatus() const;
    /** Where the status chip lies: at the tuning panel's top right. */
    juce::Rectangle<int> getStatusChipArea() const noexcept;
    bool isFindKeyListening() const noexcept { return findKeyArmed; }

    int getSelectedTab() const noexcept { return selectedTab; }
    bool isEssentialsView() const noexcept { return essentialsView; }
    juce::Rectangle<int> getHeaderArea() const noexcept { return headerArea; }
    juce::Rectangle<int> getTuningPanelArea() const noexcept { return tuningPanelArea; }
    juce::Rectangle<int> getCreativeHeaderArea() const noexcept { return creativeHeaderArea; }
    /** The beat screen in the header, with the beat and the sweep as the last tick left them. */
    const BeatScreen& getBeatScreen() const noexcept { return beatScreen; }
    const BeatPulse& getBeat() const noexcept { return beat; }
    float getSweepPhase() const noexcept { return animationPhase; }

    /** The window's own tooltip bubble, which the tick shows over the control under a resting pointer. */
    const LocalTooltip& getLocalTooltip() const noexcept { return localTooltip; }
    void clearLocalTooltip() { localTooltip.clear(); }
    static juce::Component* findDeepestVisibleComponentAt (juce::Component& parent, juce::Point<int> p) { return LocalTooltip::findDeepestVisibleComponentAt (parent, p); }
    juce::Rectangle<int> measureLocalTooltip (const juce::String& text, juce::Point<int> p) const { return localTooltip.measure (text, p); }

    /** The tuning knobs with their captions, in the order AMOUNT, ATTACK, SMOOTH, NATURAL, FORMANT, RANGE, RELEASE. */
    static constexpr int tuningKnobCount = 7;
    std::array<DetentRotarySlider*, tuningKnobCount> tuningKnobs() noexcept;
    /** Which of them the Essentials view shows: all but NATURAL, RANGE and RELEASE. */
    static constexpr std::array<bool, tuningKnobCount> shownInEssentials { true, true, true, false, true, false, false };
    std::array<juce::Label*, tuningKnobCount> tuningKnobCaptions() noexcept;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics& g) override { localTooltip.paint (g); }
    void resized() override;

private:
    friend struct ::UiTick;

    void timerCallback() override;
    void switchView();
    void buildSelectors();
    void buildKnobs();
    void buildTiles();
    void initSelectorLabel (juce::Label& label, const juce::String& text);
    static void initTuningCombo (juce::ComboBox& box);
    void initTuningKnob (DetentRotarySlider& knob, juce::Label& caption, const juce::String& text);
    /** The gap between the tuning row's controls. */
    static constexpr int firstRowGap = 8;
    void layOutFirstRow (juce::Rectangle<int> row);
    void layOutKnobs (int rowBottom, int budget);
    void paintBackground (juce::Graphics&) const;
    void followBeat();
    void paintStatusChip (juce::Graphics&) const;

    void wireTuningPanel();
    void startFindKey();
    void stepFindKey();
    void finishFindKey (bool keyStable);
    void updateReadouts();
    void showReadings();
    void restReadouts();
    void setReadoutsDimmed();
    void setChipReadings (float activity, float confidence);

    MeterDataBus& bus;
    juce::AudioProcessorValueTreeState* state;

public:
    EffectsSection effects;
    /** Harmony, Character, Delay, Reverb. */
    std::vector<std::unique_ptr<CreativeToolTile>> tiles;

private:
    // The modules' on switches in tile order; null where the tree lacks one.
    std::array<const std::atomic<float>*, 4> moduleOn {};
    int selectedTab = 0;
    juce::Rectangle<int> headerArea, tuningPanelArea, creativeHeaderArea;
    bool tuningOnCached = false;
    bool liveModeCached = false;
    float correctionActivity = 0.0f; // 0..1
    float lockConfidence = 0.0f;     // 0..1
    juce::String heldTargetName;     // the last target named, kept a little after the target goes
    int targetHoldTicks = 0;
    bool findKeyArmed = false;
    double findKeyRemaining = 0.0;  // listening time left, in thirtieths of a second
    double findKeyLastTickMs = 0.0; // when the listen last counted down
    bool essentialsView = true;
    PictureCache background { PictureCache::Coverage::opaque };
    LocalTooltip localTooltip { *this };
    BeatScreen beatScreen;
    BeatPulse beat;
    float animationPhase = 0.0f; // the beat screen's sweep

public:
    /** Set by the editor: the host's transport, for the beat pulse. */
    std::function<HeaderBar::BeatInfo()> beatInfoProvider;
    /** Set by the editor: whether the user wants tooltips (the gear menu's "Show tooltips"); without it they show. */
    std::function<bool()> tooltipsWanted;
    /** Set by the editor: a Find Key listen has started. */
    std::function<void()> onFindKeyStarted;
    /** Set by the editor: called after the view switched, with true for Advanced. */
    std::function<void (bool advanced)> onViewChanged;

    // The controls, for the window and for tests.
    juce::TextButton tuningButton, viewToggle;
    juce::Label suitePresetLabel;
    juce::ComboBox suitePresetBox;
    juce::Label styleLabel, modeLabel, keyLabel, scaleLabel;
    TuningReadout inReadout { "IN", "--" }, targetReadout { "TARGET", "--" }, lockReadout { "LOCK", "0%" }, corrReadout { "CORR", "0 st" };
    UserChoiceComboBox styleBox; // a style the user picks writes its knob values
    juce::ComboBox modeBox, keyBox, scaleBox;
    juce::TextButton findKeyButton;
    DetentRotarySlider amountKnob, attackKnob, smoothKnob, naturalKnob, formantKnob, rangeKnob, releaseKnob;
    juce::Label amountCaption, attackCaption, smoothCaption, naturalCaption, formantCaption, rangeCaption, releaseCaption;

private:
    // Attachments let go of their controls and parameters before the controls go.
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> tuningOnAttachment;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>, 4> comboAttachments;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, tuningKnobCount> knobAttachments;
    // Reactions to `tuningOn`, `mode`, `tuningMode` and `tuningScale`, posted to the message thread.
    std::vector<std::unique_ptr<juce::ParameterAttachment>> tuningReactions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectsWindowContent)
};
