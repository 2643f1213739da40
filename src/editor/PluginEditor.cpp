/*
 * Builds the plug-in's editor, lays out and scales its children, and runs the tick that carries
 * the processor's readings to the panels, the scope and the mascot. The constructor wires the
 * children before it starts the timer and sets the size, because both the tick and resized() use
 * them without checks. Each tick first asks followShowing() whether to go on, then works through
 * numbered steps in a fixed order, with one clock reading and one AutoTickInput shared between
 * them. The automatic scale and the host's meet in applyAutoEditorScale(), reached from the
 * constructor, the host and the tick. The destructor lets go of the shared look and feel while the
 * members are still alive.
 */
#include "editor/PluginEditor.h"

#include "diagnostics/LoadLog.h"
#include "dsp/clean/ReaperIntegration.h"
#include "editor/CatTipWindow.h"
#include "editor/EditorBackdrop.h"
#include "editor/EditorLayout.h"
#include "editor/EditorScale.h"
#include "editor/MascotAnchor.h"
#include "editor/OutputPanelFeed.h"
#include "editor/PluginEditorMasterAuto.h"
#include "processor/PluginProcessor.h"
#include "state/StateProperties.h"
#include "ui/common/RepaintBatch.h"
#include "ui/common/UiClock.h"
#include "ui/common/UiRandom.h"
#include "ui/theme/Theme.h"
#include "ui/theme/UIRev.h"

namespace
{
bool readStateFlag (juce::AudioProcessorValueTreeState& parameters, const juce::Identifier& key)
{
    // A state without the property reads as 1, so a preference that was never stored counts as on.
    return (int) parameters.state.getProperty (key, 1) != 0;
}

juce::String threeDecimals (float value) { return juce::String (value, 3); }
} // namespace

// The dialogs reference binds to ownDialogs when no others are given, so ownDialogs has to stay
// declared before it in the class: members are initialised in that order.
CorvaneAudioProcessorEditor::CorvaneAudioProcessorEditor (CorvaneAudioProcessor& processor, EditorDialogs* dialogsInPlaceOfWindows)
    : juce::AudioProcessorEditor (processor),
      context (processor.editorContext()),
      customLookAndFeel (cvtheme::Theme::light()),
      ownDialogs (dialogsInPlaceOfWindows == nullptr ? std::make_unique<AsyncEditorDialogs> (*this) : nullptr),
      dialogs (ownDialogs != nullptr ? *ownDialogs : *dialogsInPlaceOfWindows),
      userPresetDialogs (context.presets, dialogs)
{
    cvAppendLoadLog ("Editor ctor: begin");
    cvAppendLoadLog ("Editor module: ");
    cvAppendLoadLog ("Editor UIRev: " + UIRev::getUIRev());

    customLookAndFeel.tooltipAnchor = [this]
    { return MascotAnchor::forTooltip (*this, juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(), logoAreaInEditor()); };
    setLookAndFeel (&customLookAndFeel);
    cvAppendLoadLog ("Editor ctor: LookAndFeel set");
    // The backdrop covers every pixel with full opacity: nothing behind the editor needs painting.
    setOpaque (true);
    // The meters, the scope and the header each ask for several small repaints a frame: the window gets them merged.
    setCachedComponentImage (new RepaintBatch (*this));

    headerBar = std::make_unique<HeaderBar>();
    addAndMakeVisible (*headerBar);
    wireHeader();
    showModesOnHeader();
    cvAppendLoadLog ("Editor ctor: HeaderBar created");
    wireMasterAuto();

    meterStrip.setGlobalMeters (&context.meters);
    addAndMakeVisible (meterStrip);
    cvAppendLoadLog ("Editor ctor: MeterStrip wired");
    for (auto* panel : panels.inSignalOrder())
        addAndMakeVisible (panel);
    panels.deEsser.connectAnalysis (&context.fifos.deesserInput, processor.getSampleRate());
    cleanAnalysisActions.installHooks (panels.clean);
    gateAutoPass.install();
    panels.clean.findTrackMedia = [] (const juce::String& trackName)
    { return ReaperIntegration::getTrackMediaFiles (trackName); };
    addAndMakeVisible (scopePanel);
    wireScopeFocus();
    cvAppendLoadLog ("Editor ctor: Focus overlay wiring attached");
    connectScope();
    wireEqOverlay();
    inputAutoPass.install();
    scopeNodeHandlers.installOn (scopePanel);
    dynamicsTapeOutputHooks.installOn (panels.dynamics, panels.tape, panels.output);
    wireSectionViews();
    micPreAutoPass.install();
    mirrorGateAmount();
    wireEqAndDeEsserAuto();

    // Raises these three above the panels without taking the keyboard focus. The resize below
    // raises the header and the meter strip once more, which leaves the scope under those two but
    // still over the panels.
    headerBar->toFront (false);
    scopePanel.toFront (false);
    meterStrip.toFront (false);
    applyLookAndFeelRecursively (*this, customLookAndFeel);

    // The tick dereferences masterAutoSequence and eqAutoPasses without a null check, so the
    // wiring that provides them belongs before this line.
    startTimer (timerIntervalMs);

    // Setting the size calls resized() at once, which needs the header bar and the panels to be
    // there.
    setSize (EditorLayout::editorWidth, EditorLayout::editorHeight);
    applyAutoEditorScale (true);
    // The editor is not on screen during construction, so its display is looked up again once the
    // message loop runs. The weak reference covers an editor closed before that message arrives.
    juce::MessageManager::callAsync ([safeThis = juce::WeakReference<CorvaneAudioProcessorEditor> (this)]
                                     {
                                         if (safeThis != nullptr)
                                             safeThis->applyAutoEditorScale (false); });

    setWantsKeyboardFocus (true);
    grabKeyboardFocus();

    catCommentsEnabled = readStateFlag (context.parameters, StateProperties::catCommentsEnabled);
    catBubble = std::make_unique<CatBubbleComponent>();
    addChildComponent (*catBubble);
    showWelcomeBubble();

    tooltipsEnabled = readStateFlag (context.parameters, StateProperties::tooltipsEnabled);
    restoreHoverTooltipsIfReady();

    tipBindings = std::make_unique<ParameterTipBindings> (context.parameters, [this] (const ParameterTips::Tip& tip, float plainValue)
                                                          { speakTip (tip, plainValue); });
    tipsArmed = true;

    interfaceTimersJoining.end();
    cvAppendLoadLog ("Editor ctor: end");
}

CorvaneAudioProcessorEditor::~CorvaneAudioProcessorEditor()
{
    // The tips go quiet first: putting a running Master AUTO's snapshot back changes parameters that have tips.
    tipsArmed = false;
    masterAutoSequence->abandonForClose();
    scopePanel.setMasterAutoWorking (false, 0.0f);
    scopePanel.setMasterAutoRevertOffer (false);

    // The repaint batch refers to this editor, so it goes while the editor is still whole.
    setCachedComponentImage (nullptr);
    // Both windows go before the look and feel is released, since a look and feel must not be
    // destroyed while a component still uses it.
    destroyEffectsWindow();
    tooltipWindow.reset();
    setLookAndFeel (nullptr);
}

void CorvaneAudioProcessorEditor::lookAndFeelChanged()
{
    // Setting the editor's look and feel lands here both in the constructor and in the destructor.
    // The first time it is the custom one and nothing happens; the second time it has been
    // cleared, and the children let go of it before the member is destroyed.
    if (&getLookAndFeel() != &customLookAndFeel)
        releaseLookAndFeelRecursively (*this, customLookAndFeel);
}

void CorvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    backdrop.draw (g, getWidth(), getHeight(), [this] (juce::Graphics& picture)
                   { EditorBackdrop::paint (picture, getWidth(), getHeight()); });
}

bool CorvaneAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;
    if (juce::String::charToString (key.getTextCharacter()).toLowerCase() != "d")
        return false;

    layoutDebugVisible = ! layoutDebugVisible;
    // This alone moves the scope above or below the panels. The resized() call that follows
    // restacks just the header and the meter strip, so the scope's new place among the panels
    // holds.
    if (layoutDebugVisible)
        scopePanel.toFront (false);
    else
        scopePanel.toBack();
    resized();
    repaint();
    return true;
}

void CorvaneAudioProcessorEditor::resized()
{
    // The static flag is shared by all editors in the process, so the line is logged for the first
    // one and not for each window opened.
    static bool firstCall = true;
    if (std::exchange (firstCall, false))
        cvAppendLoadLog ("Editor resized: first call");

    // The rectangles leave out the wooden rail on the left, so place() shifts each of them right
    // by its width.
    const auto rects = EditorLayout::makeRects();
    const auto place = [] (juce::Component& child, juce::Rectangle<int> area)
    { child.setBounds (area.translated (EditorLayout::railWidth, 0)); };
    place (*headerBar, rects.header);
    place (scopePanel, rects.scope);
    place (meterStrip, rects.meterStrip);
    // These areas must match inSignalOrder() in both order and number, because the loop below uses
    // one index for both.
    const juce::Rectangle<int> panelAreas[] = { rects.input, rects.clean, rects.micPre, rects.eq, rects.deEsser, rects.dynamics, rects.tape, rects.output };
    for (size_t i = 0; i < panels.inSignalOrder().size(); ++i)
        place (*panels.inSignalOrder()[i], panelAreas[i]);

    headerBar->toFront (false);
    meterStrip.toFront (false);
}

void CorvaneAudioProcessorEditor::setScaleFactor (float newScale)
{
    hostScale = juce::jmax (EditorScale::minimumHostScale, newScale);
    // Forced, so that a change of the host's scale too small for the 0.005 threshold still takes
    // effect.
    applyAutoEditorScale (true);
}

void CorvaneAudioProcessorEditor::applyAutoEditorScale (bool force)
{
    const auto displays = EditorScale::DisplaySource::current().displays();
    const auto screenBounds = getScreenBounds();
    // The editor's screen bounds help to choose the display only while it is showing; before that
    // they say nothing about where it will appear.
    const auto* display = EditorScale::displayFor (displays, isShowing() ? &screenBounds : nullptr);
    const auto scale = EditorScale::autoScaleFor (display);
    const auto applied = hostScale * scale;

    // Both differences are measured from the scale last applied, so slow drift adds up until it
    // counts. With an automatic scale going from 0.800 to 0.803, a host scale of 1 changes
    // nothing, but a host scale of 2 moves the applied scale by 0.006 and goes through.
    if (! force && std::abs (scale - autoScale) <= 0.005f && std::abs (applied - appliedScale) <= 0.005f)
        return;

    autoScale = scale;
    appliedScale = applied;
    // The base class is named on purpose: this class's own override would take the combined scale
    // for the host's and call back into this method.
    juce::AudioProcessorEditor::setScaleFactor (applied);
    cvAppendLoadLog ("Editor auto scale: auto=" + threeDecimals (scale) + " host=" + threeDecimals (hostScale)
                     + " applied=" + threeDecimals (applied));
}

void CorvaneAudioProcessorEditor::suppressHoverTooltipsUntil (double untilMs)
{
    if (tooltipWindow != nullptr)
        tooltipWindow->hideTip();
    tooltipWindow.reset();
    // A later request can lengthen the quiet time but not cut it short: with 9000 already set,
    // asking for 7000 leaves 9000.
    tooltipSuppressedUntilMs = juce::jmax (tooltipSuppressedUntilMs, untilMs);
}

void CorvaneAudioProcessorEditor::restoreHoverTooltipsIfReady()
{
    if (! tooltipsEnabled)
        return;
    // Zero means that no suppression is set. A limit of 5000 still holds at 4999 and has passed at
    // 5000.
    if (tooltipSuppressedUntilMs > 0.0 && tooltipSuppressedUntilMs > UiClock::current().highResolutionMs())
        return;
    tooltipSuppressedUntilMs = 0.0;
    if (tooltipWindow == nullptr)
        tooltipWindow = makeCatTipWindow();
}

std::unique_ptr<juce::TooltipWindow> CorvaneAudioProcessorEditor::makeCatTipWindow()
{
    return std::make_unique<CatTipWindow> (this, tooltipDelayMs);
}

void CorvaneAudioProcessorEditor::connectScope()
{
    scopePanel.inputFifo = &context.fifos.input;
    scopePanel.outputFifo = &context.fifos.output;
    followProcessorRate();
    cvAppendLoadLog ("Editor ctor: ScopePanel fifos set");
    scopePanel.micPreInFifo = &context.fifos.micPreInput;
    scopePanel.micPreOutFifo = &context.fifos.micPreOutput;
}

void CorvaneAudioProcessorEditor::followProcessorRate()
{
    // The rate can be 0 before the host has prepared the processor; the scope then keeps the rate
    // it has.
    if (const auto rate = getAudioProcessor()->getSampleRate(); rate > 0.0)
        scopePanel.sampleRate = rate;
}

void CorvaneAudioProcessorEditor::timerCallback()
{
    if (! followShowing())
        return;
    runTickStep (1);
    showBreathModelNoticeOnce();
    runTickStep (2);
    // Read once, so that the time-based steps below agree on the moment.
    const auto nowMs = UiClock::current().highResolutionMs();
    runTickStep (3);
    masterAutoSequence->step (nowMs);
    runTickStep (4);
    masterAutoSequence->expireRevertOffer (nowMs);
    runTickStep (5);
    // Taken before the listen passes, so that those of one tick judge the same reading of the
    // meters.
    autoTickInput = AutoTickInput::take (context.meters, UiClock::current());
    runTickStep (6);
    refreshScaleIfDue (nowMs);
    runTickStep (7);
    restoreHoverTooltipsIfReady();
    runTickStep (8);
    maybeShowClipComment (nowMs);
    runTickStep (9);
    followProcessorRate();
    runTickStep (10);
    panels.input.autoPass().step (autoTickInput);
    gateAutoPass.step (autoTickInput);
    runTickStep (11);
    panels.clean.refreshToolViewIfStale();
    feedMicPreView();
    panels.micPre.autoPass().step (autoTickInput);
    runTickStep (12);
    // The section views take seconds, while the rest of the tick counts in milliseconds.
    feedCleanAndDynamicsViews (nowMs * 0.001);
    panels.dynamics.autoPass().step (autoTickInput);
    panels.tape.autoPass().step (autoTickInput);
    runTickStep (13);
    feedLimiterReadouts();
    runTickStep (14);
    pushEqOverlay();
    runTickStep (15);
    stepEqListenPasses();
    runTickStep (16);
    stepEqCleanup (nowMs);
    runTickStep (17);
    eqAutoPasses->decayHighlight();
    runTickStep (18);
    keepDeEsserUp (nowMs);
    runTickStep (19);
    showModesOnHeader();
    runTickStep (20);
    panels.repaintSwitchedPanels();
}

void CorvaneAudioProcessorEditor::runTickStep (int step)
{
    if (tickStepSpy != nullptr)
        tickStepSpy (step);
}

void CorvaneAudioProcessorEditor::showBreathModelNoticeOnce()
{
    if (breathModelNoticeShown || context.breathModelAvailable)
        return;
    breathModelNoticeShown = true;
    // Goes straight to the bubble rather than through showCatLine(), so the notice also appears
    // with cat comments switched off.
    showCatBubble (breathModelNotice, breathModelNoticeMs);
}

void CorvaneAudioProcessorEditor::maybeShowClipComment (double nowMs)
{
    // The preference is handed to the detector instead of skipping the call, so tick() receives
    // the peaks either way. Relaxed loads are enough for single meter values that guard no other
    // data. A negative result means there is nothing to say.
    const auto line = clipComment.tick (context.meters.outputPeakLeft.load (std::memory_order_relaxed),
                                        context.meters.outputPeakRight.load (std::memory_order_relaxed),
                                        catCommentsEnabled && catBubble != nullptr, nowMs,
                                        []
                                        { return UiRandom::generator().nextInt (ClipComment::lines.size()); });
    if (line >= 0)
        showCatBubble (ClipComment::lines[line], ClipComment::showMs);
}

void CorvaneAudioProcessorEditor::feedLimiterReadouts()
{
    // One reading serves both the Output panel and the scope, so the two cannot show different
    // reductions within a tick.
    const auto reading = OutputPanelFeed::read (context);
    OutputPanelFeed::apply (panels.output, reading);
    auto& limiter = scopePanel.getOverlayAnimation().limiterView;
    // The scope's limiter view needs the whole output section on as well as the limiter itself.
    limiter.active = reading.outputOn && reading.limiterOn;
    limiter.grDb = OutputPanelFeed::reductionDb (reading);
}

void CorvaneAudioProcessorEditor::refreshScaleIfDue (double nowMs)
{
    // The check falls on the first tick more than a second after the last one: at exact 33 ms
    // steps, 990 ms is too early and 1023 ms runs it.
    if (nowMs - lastScaleCheckMs <= scaleCheckIntervalMs)
        return;
    lastScaleCheckMs = nowMs;
    applyAutoEditorScale (false);
}
