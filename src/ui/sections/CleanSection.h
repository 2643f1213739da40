#pragma once

#include "bridge/EditorContext.h"
#include "bridge/TrackMediaInfo.h"
#include "ui/common/UiTimer.h"
#include "ui/sections/CleanToolLock.h"
#include "ui/sections/PostedParameterReaction.h"
#include "ui/sections/SectionParameterWriter.h"
#include "ui/sections/TrackAutoLaneTexts.h"
#include "ui/sections/TrackMediaRecheck.h"
#include "ui/widgets/ChipButton.h"
#include "ui/widgets/DetentRotarySlider.h"
#include "ui/widgets/SectionBase.h"
#include "ui/widgets/SectionDropdown.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

/** The AUTO chip of one of the Clean panel's analysis tools and the state of its analysis polls. */
struct TrackAutoLane
{
    ChipButton autoChip { "AUTO" };
    /** The processor's analyzer of the tool, not owned; a lane without one is neither polled nor started. */
    const ZuvovIvez::AnalyzerStatus* analyzer = nullptr;
    bool awaitingPlayback = false; ///< asked the user to play; waits for the capture to stop growing
    float lastCaptureSeconds = 0.0f;
    int stableTicks = 0;        ///< polls in a row in which the capture did not grow
    int waitTicks = 0;          ///< polls spent waiting for playback, for the periodic media re-check
    bool resultApplied = false; ///< the current ready result was taken over (shown, and written where armed)
    bool applyArmed = false;    ///< the lane showed this analysis running: its suggestions are the user's to apply
    TrackMediaRecheck recheck;  ///< the waiting lane's look-up of the track's media, off the message thread
};

/**
    The second chain panel, "CLEAN": the cleanup at the head of the chain. Its selector picks one of five tools
    (Gate, Deroom, Denoise, Click, De-Breath), whose knobs it then shows in up to three lanes under shared captions,
    with a DELTA chip that auditions what the cleanup removes, the tool's AUTO chip and, for De-Breath, an ML chip.
    Only the gate works in LIVE: the other tools show a POST badge and a "POST ONLY" veil there. Deroom, Denoise and
    De-Breath stay locked, under a "RUN AUTO" veil, until their track analysis is ready. Its power LED switches
    "cleanOn".

    Built by the editor with the processor's parameter tree, which it keeps; the editor hands it the four analyses'
    status and sets its hooks. Message thread only.
*/
class CleanSection : public SectionBase,
                     private UiTimer
{
public:
    explicit CleanSection (juce::AudioProcessorValueTreeState& parameters);
    ~CleanSection() override;

    /** Asks the editor to start the Gate AUTO listen pass. */
    std::function<void()> onGateAutoStart;

private:
    ChipButton mlChip { "ML" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> mlAttachment;

public:
    // What the editor does for the track analyses: start one on the played capture or on the track's media, reset
    // or stop it, and write what it suggests.
    std::function<void()> onBreathAnalyzeCapture;
    std::function<void()> onBreathReset;
    std::function<void()> onRoomAnalyzeCapture;
    std::function<void()> onRoomReset;
    std::function<void()> onRoomStop;
    std::function<void (const std::vector<TrackMediaInfo>&)> onRoomAnalyzeMedia;
    std::function<void (const std::vector<TrackMediaInfo>&)> onBreathAnalyzeMedia;
    std::function<void (float amount, float tailMs)> onRoomApplySuggestions;
    std::function<void()> onNoiseAnalyzeCapture;
    std::function<void()> onNoiseReset;
    std::function<void()> onNoiseStop;
    std::function<void (const std::vector<TrackMediaInfo>&)> onNoiseAnalyzeMedia;
    std::function<void (float amount, float presence, float smoothMs)> onNoiseApplySuggestions;
    std::function<void()> onClickAnalyzeCapture;
    std::function<void()> onClickReset;
    std::function<void()> onClickStop;
    std::function<void (const std::vector<TrackMediaInfo>&)> onClickAnalyzeMedia;
    std::function<void (float sensitivity)> onClickApplySuggestion;
    /** An analysis that the lane showed running ended without a map (its analyzer back to Idle); once per such end. */
    std::function<void (CleanTool)> onAnalysisEndedWithoutMap;
    /** The host track's name. */
    std::function<juce::String()> getTrackName;
    /** The look-up of the named track's media in the host's saved projects (empty when none is found). It may take
        up to its budget of 2 s and must be reentrant: a lane that waits for playback runs it off the message thread. */
    TrackMediaRecheck::Lookup findTrackMedia;

    /** The processor's four analyses, which the tools' locks and AUTO chips follow (not owned). A lane whose analysis
        is already running or ready shows it at once: running, its suggestions are applied when it is ready; ready,
        its result is shown and nothing is written. */
    void setAnalyzers (const EditorContext::Analyses& analyses);

    // One poll step of a lane: the capture it waits for, its analysis's progress, its result once ready (Deroom,
    // Denoise and Click apply the suggestions of an analysis they showed running). Called by the panel's timer
    // while anything is pending, and by Master AUTO.
    void pollBreathAnalyzer();
    void pollRoomAnalyzer();
    void pollNoiseAnalyzer();
    void pollClickAnalyzer();

    /** Master AUTO's arm: the lane takes its ready result over again and applies its suggestions, as if it had
        shown the analysis running. */
    void takeReadyResultAgain (CleanTool tool);

    // A lane's analysing face, which also arms it to apply the result; Master AUTO calls these after it started
    // an analysis itself. Starts the poll timer.
    void showAnalyzingUI();
    void showRoomAnalyzingUI();
    void showNoiseAnalyzingUI();
    void showClickAnalyzingUI();

    /** Shows the tool of the selector id (1..5, others clamped into that range). */
    void applyModeRouting (int selectorId);

    /** Enables or disables the tools' controls and the selector, then narrows that to what the tool allows. */
    void setControlsEnabled (bool enabled);

    /** Recomputes what the selected tool allows (the lock rule) and shows it: enablement, caption tints, the POST
        badge and the lock tooltips. Does not repaint. */
    void updateToolUI();

    /** The editor's tick: the tool view again when the selected tool's analysis has moved on since it was shown, so
        that a finished analysis unlocks its tool within one tick. */
    void refreshToolViewIfStale();

    /** Shows a Gate AUTO listen pass on its chip: its progress while listening (from 0.01 up), and keeps the chip
        usable while it listens, whichever tool is shown. */
    void setGateAutoListening (bool listening, float progress);

    /** The caption set-up of the panel's shared captions (their texts follow the tool). */
    static void initKnobLabel (juce::Label& caption);

    /** Reports the knob's value to the scope under the caption's word, unless the knob or a parent is disabled. */
    void emitKnobScope (juce::Slider& knob, juce::Label& caption);

    void paintOverChildren (juce::Graphics&) override;
    /** Besides the section's own: a click on the veil's "RUN AUTO" does what the tool's AUTO chip does. */
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void resized() override;
    /** The section's greying, then the tool view again, and the DELTA chip usable whatever the switch. */
    void updateSectionInteractivityAndLook() override;
    void onFocusChanged (bool focused) override;

    // What the tool view last decided.
    CleanTool selectedTool() const noexcept { return (CleanTool) currentTool; }
    bool isLiveMode() const noexcept { return liveMode; }
    bool isPostNeeded() const noexcept { return needsPost; }
    bool isToolLocked() const noexcept { return toolLocked; }
    bool isToolAnalysing() const noexcept { return toolAnalysing; }
    bool isGateAutoListening() const noexcept { return gateAutoListening; }
    ScopeFeed::OverlayKind knobScopeKind() const noexcept { return scopeKind; }

    /** A tool's knob in a lane (0..2); null where the tool has none. */
    DetentRotarySlider* getKnob (CleanTool tool, int lane) noexcept;
    /** A lane's caption, 0..2. */
    juce::Label& getCaption (int lane) noexcept;
    ChipButton& getDeltaChip() noexcept { return deltaChip; }
    ChipButton& getGateAutoChip() noexcept { return gateAutoChip; }
    ChipButton& getMlChip() noexcept { return mlChip; }
    /** The AUTO chip of an analysis tool (Deroom, Denoise, Click, De-Breath); the Gate AUTO chip for the gate. */
    ChipButton& getAutoChip (CleanTool tool) noexcept;
    /** Whether the analysis tool's lane waits for playback, and whether its media look-up is under way. */
    bool isAwaitingPlayback (CleanTool tool) noexcept { return laneOf (tool).awaitingPlayback; }
    bool isLookingUpMedia (CleanTool tool) noexcept { return laneOf (tool).recheck.isRunning(); }
    juce::ComboBox& getToolSelector() noexcept { return toolSelector; }
    juce::Label& getPostBadge() noexcept { return postBadge; }

    /** The veil's pills: 72 x 20 for "POST ONLY", 96 x 20 for "RUN AUTO" and "ANALYZING…". */
    static constexpr int postPillWidth = 72;
    static constexpr int lockPillWidth = 96;
    static constexpr int pillHeight = 20;
    /** Where the veil's "RUN AUTO" (or "ANALYZING…") pill lies, whether shown or not. */
    juce::Rectangle<float> lockPillBounds() const;

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    friend struct ::UiTick;

    void timerCallback() override;
    void autoClicked (CleanTool tool);
    void pollLane (CleanTool tool);
    void pollWaitingLane (CleanTool tool);
    void handleReadyLane (CleanTool tool);
    void applySuggestions (CleanTool tool);
    TrackAutoLaneTexts::Result resultOf (CleanTool tool) const;
    void beginWait (CleanTool tool);
    static void endWait (TrackAutoLane& lane);
    void showIdleFace (CleanTool tool);
    void showAtRest (CleanTool tool, const juce::String& text, const juce::String& tooltip);
    void showChipText (CleanTool tool, const juce::String& text);
    void showAnalysingFace (CleanTool tool);
    bool nothingPending() const noexcept;
    void stopTimerIfNothingPending();
    juce::String trackName() const;

    /** The hooks with which a lane starts and resets its analysis (the stop hook is null for De-Breath). */
    struct LaneHooks
    {
        std::function<void()>& analyzeCapture;
        std::function<void (const std::vector<TrackMediaInfo>&)>& analyzeMedia;
        std::function<void()>& reset;
        std::function<void()>* stop;
    };
    LaneHooks hooksOf (CleanTool tool) noexcept;
    void selectionChanged();
    void gateAutoClicked();
    void snapToZeroAfterDrag (juce::Slider& knob);
    TrackAutoLane& laneOf (CleanTool tool) noexcept;
    const TrackAutoLane& laneOf (CleanTool tool) const noexcept;
    std::vector<juce::Slider*> knobsOf (CleanTool tool) noexcept;

    /** Everything the tool view is made from. */
    struct ToolViewInputs
    {
        CleanTool tool;
        bool cleanOn;
        CleanToolLock lock;
        bool gateAutoLit;
        bool gateAutoListening;

        bool operator== (const ToolViewInputs&) const = default;
    };
    ToolViewInputs toolViewInputs() const;

    juce::AudioProcessorValueTreeState& apvts;
    SectionParameterWriter writer;

    int currentTool = 0;
    bool liveMode = false;
    bool needsPost = false;
    bool toolLocked = false;
    bool toolAnalysing = false;
    // What the tool view was last made from: every paint asks for it again, and it is made anew only when this
    // changed or the section's switch has just enabled or disabled every control.
    std::optional<ToolViewInputs> shownToolView;
    ScopeFeed::OverlayKind scopeKind = ScopeFeed::levelOrAutoText;

    DetentRotarySlider gateThresholdKnob;
    DetentRotarySlider gateAttackKnob;
    DetentRotarySlider gateReleaseKnob;
    DetentRotarySlider denoiseAmountKnob;
    DetentRotarySlider deroomAmountKnob;
    DetentRotarySlider clickAmountKnob;
    DetentRotarySlider deroomPresenceKnob;
    DetentRotarySlider denoisePresenceKnob;
    DetentRotarySlider debreathAmountKnob;
    DetentRotarySlider debreathNaturalKnob;

    ChipButton deltaChip { "DELTA" };
    ButtonAttachment deltaAttachment;
    ChipButton gateAutoChip { "AUTO" };
    ButtonAttachment gateAutoAttachment;

    /** De-Breath, Deroom, Denoise, Click. */
    std::array<TrackAutoLane, 4> trackAuto;
    /** What the room, noise and click analyses found, once the editor has handed them over. */
    std::optional<ZuvovIvez::AnalysisResults> results;

    SectionDropdown toolSelector;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> toolSelectorAttachment;
    std::array<std::unique_ptr<SliderAttachment>, 10> knobAttachments;

    juce::Label captionLabel1;
    juce::Label captionLabel2;
    juce::Label captionLabel3;
    juce::Label postBadge;

    std::unique_ptr<PostedParameterReaction> cleanOnWatcher;
    std::unique_ptr<PostedParameterReaction> modeWatcher;
    std::unique_ptr<PostedParameterReaction> gateAutoWatcher;

    bool gateAutoListening = false;
    bool lockPillPressed = false; ///< the current press began on the shown veil's "RUN AUTO"

    juce::Rectangle<int> veilBounds() const;
    bool onShownLockPill (const juce::MouseEvent&) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CleanSection)
};
