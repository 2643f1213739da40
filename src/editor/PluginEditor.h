#pragma once

#include "bridge/EditorContext.h"
#include "editor/CleanAnalysisActions.h"
#include "editor/ClipComment.h"
#include "editor/DeEsserAutoHooks.h"
#include "editor/DynamicsTapeOutputHooks.h"
#include "editor/EditorDialogs.h"
#include "editor/EditorPanels.h"
#include "editor/EqAutoPasses.h"
#include "editor/EqOverlayBuilder.h"
#include "editor/GateAutoPass.h"
#include "editor/GearMenuModel.h"
#include "editor/HeaderSwitches.h"
#include "editor/InputAutoPass.h"
#include "editor/MasterAutoRecord.h"
#include "editor/MasterAutoSequence.h"
#include "editor/MicPreAutoPass.h"
#include "editor/OffDesktopWhileHidden.h"
#include "editor/ParameterTipBindings.h"
#include "editor/PlainParameters.h"
#include "editor/ScopeNodeHandlers.h"
#include "editor/SettingsExportDialog.h"
#include "editor/UserPresetDialogs.h"
#include "ui/auto/AutoTickInput.h"
#include "ui/common/UiTick.h"
#include "ui/common/UiTimer.h"
#include "ui/displays/MeterStrip.h"
#include "ui/displays/scope/ScopePanel.h"
#include "ui/render/PictureCache.h"
#include "ui/suite/FloatingToolsWindow.h"
#include "ui/theme/CustomLookAndFeel.h"
#include "ui/widgets/CatBubbleComponent.h"
#include "ui/widgets/HeaderBar.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

class CorvaneAudioProcessor;
class EffectsWindowContent;

/** The plug-in's editor window: a fixed 840 x 1140 arrangement of the header bar, the scope, the meter strip and the
    eight section panels over a wooden-railed backdrop, scaled as one picture to fit its display. One per open
    window, made by the processor on the message thread; it owns its children, its look and feel and its hover
    tooltip window, and runs a 33 ms tick. The mascot speaks in a bubble over it: a welcome, results, and a tip when
    one of the parameters it explains changes. Work it posts to the message queue is dropped once it is gone. */
class CorvaneAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    private UiTimer
{
public:
    /** Dialogs other than the editor's own windows (a test's) may be given; they must outlive the editor. */
    explicit CorvaneAudioProcessorEditor (CorvaneAudioProcessor& processor, EditorDialogs* dialogsInPlaceOfWindows = nullptr);
    ~CorvaneAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    /** D (with or without Shift) flips the layout debug flag and with it the scope's stacking order; everything
        else, D with Ctrl, Alt or the command key included, is passed on to the host. */
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    /** Once the editor lets go of its look and feel, so do the combo boxes that were given it explicitly. */
    void lookAndFeelChanged() override;
    /** The host's scale: kept at no less than 0.1 and applied on top of the automatic one at once. */
    void setScaleFactor (float newScale) override;

    /** Fits the editor to its display; unless forced, nothing happens when neither the automatic nor the applied
        scale would move by more than 0.005. */
    void applyAutoEditorScale (bool force);

    /** Shows the text in the mascot's bubble for the duration, whatever the comment preference says (callers that
        must respect it check it themselves), and keeps hover tooltips away until a second after it ends. */
    void showCatBubble (const juce::String& text, int durationMs);
    /** Shows one line of the list for 7 s, picked at random and, with two or more, never the line shown last: only
        with cat comments on, and at most once every 8 s. */
    void showCatLine (const juce::StringArray& lines);
    /** A once-per-editor explanation: shown for its time (8 s unless given) only with cat comments on and while its
        flag is clear, which it then sets; ordinary lines wait 8 s after it. */
    void showFirstTimeTip (bool& shownOnce, const juce::String& text, int durationMs = firstTimeTipMs);

    /** Keeps hover tooltips away until the given time (high-resolution milliseconds) or later and removes the
        tooltip window now. */
    void suppressHoverTooltipsUntil (double untilMs);
    /** Brings the tooltip window back when tooltips are on and no suppression time lies in the future. */
    void restoreHoverTooltipsIfReady();
    /** The hover tooltip window of this editor: a 500 ms wait and nothing drawn but the look and feel's tip. */
    std::unique_ptr<juce::TooltipWindow> makeCatTipWindow();

    /** Builds the gear menu as it stands now and shows it asynchronously at the anchor (else the header, else the
        editor); the chosen item goes to handleGearMenuResult while the editor exists. */
    void createGearMenu (juce::Component* anchor);
    /** The gear menu as it stands now; the user presets it lists are the ones its result codes refer to. */
    std::vector<GearMenuModel::Entry> prepareGearMenu();
    /** Acts on a result code of the last prepared menu; 0 (dismissed) and the placeholders do nothing. */
    void handleGearMenuResult (int result);
    /** Opens the settings export's save dialog, in place of one still open. */
    void exportCurrentSettings();

    /** Opens the floating "Vocal Tools" window over the editor, or brings the open one to the front; a closed window
        whose destruction is still to come goes at once and a new one opens. The first call says what the suite is. */
    void openEffectsWindow();
    /** Whether the Vocal Tools window is open and shown. */
    bool isVocalToolsWindowVisible() const noexcept;
    /** The Vocal Tools window, also while it is closed and about to go; null when there is none. */
    FloatingToolsWindow* getEffectsWindow() const noexcept { return effectsWindow.get(); }

    bool areTooltipsEnabled() const noexcept { return tooltipsEnabled; }
    bool areCatCommentsEnabled() const noexcept { return catCommentsEnabled; }
    const SettingsExportDialog* getExportChooser() const noexcept { return exportChooser.get(); }

    float getAutoScale() const noexcept { return autoScale; }
    float getHostScale() const noexcept { return hostScale; }
    float getAppliedScale() const noexcept { return appliedScale; }
    bool isLayoutDebugVisible() const noexcept { return layoutDebugVisible; }
    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }
    CatBubbleComponent& getCatBubble() noexcept { return *catBubble; }
    double getLastCatLineMs() const noexcept { return lastCatLineMs; }
    bool isWelcomeBubbleShown() const noexcept { return welcomeBubbleShown; }
    /** Whether parameter tips speak: only once the editor is fully built. */
    bool areTipsArmed() const noexcept { return tipsArmed; }
    HeaderBar& getHeaderBar() noexcept { return *headerBar; }
    ScopePanel& getScopeArea() noexcept { return scopePanel; }
    MeterStrip& getMeterStripArea() noexcept { return meterStrip; }
    /** The gate threshold the scope's Clean view draws, in dB, mirrored from "cleanGateAmount". */
    float getGateThresholdDb() const noexcept { return gateThresholdDb; }
    /** What the listen passes heard on the latest tick. */
    const AutoTickInput& getAutoTickInput() const noexcept { return autoTickInput; }
    /** The EQ panel's tone, Colour and cleanup AUTO passes. */
    EqAutoPasses& getEqAutoPasses() noexcept { return *eqAutoPasses; }
    /** The Master AUTO run's record. */
    MasterAutoRecord& getMasterAutoRecord() noexcept { return masterAuto; }
    /** The Master AUTO run the scope's button arms and reverts. */
    MasterAutoSequence& getMasterAutoSequence() noexcept { return *masterAutoSequence; }
    /** Called with each step's number (1..20) just before the tick runs it; none by default. */
    void setTickStepSpy (std::function<void (int step)> spy) { tickStepSpy = std::move (spy); }
    const ClipComment& getClipComment() const noexcept { return clipComment; }
    /** Whether the editor holds its interface's timers because it cannot be seen. */
    bool areInterfaceTimersHeld() const noexcept { return interfaceTimers.isHeld(); }
    /** The panels in signal order: Input, Clean, Mic Pre, EQ, De-Esser, Dynamics, Tape, Output. */
    SectionBase& getPanel (int index) noexcept { return *panels.inSignalOrder()[(size_t) index]; }

    static constexpr int timerIntervalMs = 33;
    /** The tick's interval while the editor cannot be seen, and how many ticks apart it looks while it can. */
    static constexpr int hiddenTickIntervalMs = 250;
    static constexpr int ticksBetweenShowingChecks = 8;
    static constexpr double scaleCheckIntervalMs = 1000.0;
    static constexpr int tooltipDelayMs = 500;
    static constexpr int catLineShowMs = 7000;
    static constexpr double catLineIntervalMs = 8000.0;
    static constexpr int firstTimeTipMs = 8000;
    static constexpr int noticeBubbleMs = 8000;
    static constexpr double tooltipsAfterBubbleMs = 1000.0;
    static constexpr int welcomeBubbleMs = 8000;
    static constexpr int demoWelcomeBubbleMs = 600000;
    static constexpr const char* breathModelNotice = "Breath detection is unavailable because its model resource could not be loaded. The rest of Corvane will continue to work.";
    static constexpr int breathModelNoticeMs = 12000;

private:
    friend struct ::UiTick;
    void timerCallback() override;
    void runTickStep (int step);
    void showBreathModelNoticeOnce();
    void refreshScaleIfDue (double nowMs);
    void maybeShowClipComment (double nowMs);
    /** The limiter's gain reduction for the Output panel and the scope, and the Output panel's trim lamp. */
    void feedLimiterReadouts();
    /** The header's logo area in the editor's coordinates; nothing without a header. */
    std::optional<juce::Rectangle<int>> logoAreaInEditor() const;
    void showWelcomeBubble();
    /** A parameter with a tip changed: says the tip's line, or shows its once-per-editor bubble. */
    void speakTip (const ParameterTips::Tip& tip, float plainValue);
    /** The flag of a once-per-editor tip; none for an ordinary one. */
    bool* firstTimeTipFlag (ParameterTips::FirstTime which);
    /** The mascot and the scope as the section AUTO passes use them (PluginEditorAutoPasses.cpp). */
    AutoPassEditorSide autoPassEditorSide();
    /** Whether a Master AUTO run is setting parameters. */
    bool isMasterAutoRunning() const noexcept { return masterAuto.masterAutoActive; }

    // The header's callbacks and what the tick shows on it (PluginEditorHeader.cpp).
    void wireHeader();
    static HeaderBar::BeatInfo beatFrom (const EditorContext::Transport&);
    void showModesOnHeader();
    /** Points the scope at the processor's taps and gives it the rate. */
    void connectScope();
    /** The scope takes the processor's rate while it is above 0. */
    void followProcessorRate();

    // What the panels and the scope tell each other through the editor, and what the tick copies into the scope's
    // section views (PluginEditorScope.cpp).
    void wireScopeFocus();
    void wireEqOverlay();
    void wireSectionViews();
    void mirrorGateAmount();
    /** The EQ view from the panels, the parameters and the live EQ stage of the chain in force. */
    ScopeFeed::EqOverlayState buildEqOverlayState();
    void offerNodeTip (ScopeNodeHandlers::Tip);
    const EqStageReadings& activeEqStage() const;
    void feedMicPreView();
    void feedCleanAndDynamicsViews (double nowSeconds);
    void pushEqOverlay();

    // The EQ and De-Esser AUTO passes: their hooks, their tick and the markers they leave on the scope
    // (PluginEditorEqAuto.cpp).
    void wireEqAndDeEsserAuto();
    void stepEqListenPasses();
    void stepEqCleanup (double nowMs);
    void keepDeEsserUp (double nowMs);
    void addEqAutoMarkers (ScopeFeed::EqOverlayState&) const;
    /** The scope on its input, its history cleared, so that a pass hears only new audio. */
    void listenToFreshInput();
    SpectrumSnapshot scopeSpectrum (bool smoothed) const;

    // Master AUTO's hold on the editor (PluginEditorMasterAuto.cpp).
    class MasterAutoSide;
    void wireMasterAuto();

    // The gear menu's preferences (PluginEditorGearMenu.cpp).
    void toggleTooltips();
    void toggleCatComments();

    // The Vocal Tools window (PluginEditorEffectsWindow.cpp).
    void wireEffectsWindowContent (EffectsWindowContent&);
    /** Destroys the window with its content at once, after both have let go of the look and feel. */
    void destroyEffectsWindow();

    // Showing and hiding with the window that holds the editor (PluginEditorShowing.cpp).
    /** Every few ticks, or at every tick while hidden: while the editor cannot be seen (its window hidden or
        minimised, or a host's window around it unmapped) the interface's timers are held, the Vocal Tools window is
        hidden and off the desktop and the tick slows to a look four times a second; once it can be seen again, all
        come back. A VST3 host's window around the editor unmapped takes the editor's window off the desktop too
        (OffDesktopWhileHidden) until the host maps it again. An editor on no window is left as it is. Returns
        whether the editor can be seen. */
    bool followShowing();

    // Members, in the order of construction; the header outlives the look and feel it draws with.
    UiTimer::Group interfaceTimers;                                     // the timers of everything the editor shows
    UiTimer::Group::Joining interfaceTimersJoining { interfaceTimers }; // until the constructor's end
    int ticksSinceShowingCheck = 0;
    bool toolsWindowHiddenWithEditor = false;
    OffDesktopWhileHidden offDesktop;
    std::unique_ptr<HeaderBar> headerBar;
    EditorContext context;
    HeaderSwitches headerSwitches { context.parameters, [this] (const juce::StringArray& lines)
                                    { showCatLine (lines); } };
    CustomLookAndFeel customLookAndFeel;
    std::unique_ptr<FloatingToolsWindow> effectsWindow; // the Vocal Tools window; none until FX asks for it
    // The Vocal Tools window's readout and Find Key read the pitch detector from the window's opening to its end.
    std::optional<DetectionReaders::Claim> effectsWindowReader;
    std::unique_ptr<EditorDialogs> ownDialogs; // the windows, unless other dialogs were given in their place
    EditorDialogs& dialogs;
    UserPresetDialogs userPresetDialogs;
    std::unique_ptr<SettingsExportDialog> exportChooser;
    juce::Array<juce::File> gearMenuUserPresets; // as the last prepared menu listed them
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    std::unique_ptr<CatBubbleComponent> catBubble;
    double tooltipSuppressedUntilMs = 0.0;
    bool catCommentsEnabled = true;
    bool welcomeBubbleShown = false;
    double lastCatLineMs = 0.0;
    int lastCatLineIndex = -1;
    bool cleanDeltaTipShown = false;
    bool deEsserDeltaTipShown = false;
    bool outputAutoTipShown = false;
    bool suiteIntroShown = false;
    bool advancedTipShown = false;
    bool findKeyTipShown = false;
    bool tipsArmed = false;
    std::unique_ptr<ParameterTipBindings> tipBindings;
    bool tooltipsEnabled = true;
    CleanAnalysisActions cleanAnalysisActions { context.actions, context.parameters, { [this] (bool& shownOnce, const juce::String& text)
                                                                                       { showFirstTimeTip (shownOnce, text); },
                                                                                       [this] (const juce::String& text)
                                                                                       { showCatBubble (text, noticeBubbleMs); },
                                                                                       [this]
                                                                                       { return isMasterAutoRunning(); } } };

    // The scope, the meter strip and the panels.
    ScopePanel scopePanel;
    MeterStrip meterStrip;
    EditorPanels panels { context.parameters, context.analyses };

    PlainParameters plainParameters { context.parameters };
    EqOverlayBuilder eqOverlayBuilder { plainParameters };
    std::function<void()> refreshEqOverlay; // pushes the EQ view to the scope and repaints its plot
    ScopeNodeHandlers scopeNodeHandlers { context.parameters, { [this]
                                                                { return activeEqStage().load(); },
                                                                [this]
                                                                { refreshEqOverlay(); },
                                                                [this] (ScopeNodeHandlers::Tip tip)
                                                                { offerNodeTip (tip); } } };
    bool eqBandAddedTipShown = false;
    bool eqBandsBusyTipShown = false;
    bool eqNodeTypeTipShown = false;
    bool eqNodeQTipShown = false;
    std::unique_ptr<juce::ParameterAttachment> gateAmountAttachment; // mirrors "cleanGateAmount" into gateThresholdDb
    float gateThresholdDb = -70.0f;                                  // the gate threshold the scope's Clean view draws
    AutoTickInput autoTickInput;                                     // what this tick's listen passes hear
    MasterAutoRecord masterAuto;
    std::unique_ptr<MasterAutoSide> masterAutoSide;
    std::unique_ptr<MasterAutoSequence> masterAutoSequence;
    InputAutoPass inputAutoPass { panels.input, context.parameters, masterAuto, autoPassEditorSide() };
    GateAutoPass gateAutoPass { panels.clean, context.parameters, masterAuto, [this] (const juce::String& text, int durationMs)
                                { showCatBubble (text, durationMs); } };
    MicPreAutoPass micPreAutoPass { panels.micPre, context.parameters, masterAuto, autoPassEditorSide() };
    std::unique_ptr<EqAutoPasses> eqAutoPasses;
    std::unique_ptr<DeEsserAutoHooks> deEsserAutoHooks;
    DynamicsTapeOutputHooks dynamicsTapeOutputHooks { context.parameters, context.actions, masterAuto, autoPassEditorSide() };

    PictureCache backdrop { PictureCache::Coverage::opaque }; // painted once per size and scale
    bool headerShowsModes = false;                            // the header has been shown the parameters' modes once
    bool layoutDebugVisible = false;
    float autoScale = -1.0f;
    float hostScale = 1.0f;
    float appliedScale = -1.0f;
    double lastScaleCheckMs = 0.0;
    bool breathModelNoticeShown = false;
    ClipComment clipComment;
    std::function<void (int step)> tickStepSpy;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CorvaneAudioProcessorEditor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneAudioProcessorEditor)
};
