/*
 * Runs the EQ panel, where one selector swaps three sets of knobs. Visibility, header, lanes,
 * scope state and the AUTO request all depend on selectedJob, so a change of job has to pass
 * through applyModeVisibility and resized together. Knob and selector changes end in eqChanged,
 * which tells the owner through onEqChanged; the owner can then collect the curve's data with
 * getEqOverlayState. AUTO does no listening here: a click calls the hook for the current job, and
 * setAutoDetectListening shows the pass on the chip.
 */
#include "ui/sections/EqSection.h"

#include "parameters/ParameterIds.h"
#include "ui/sections/SectionBindings.h"
#include "ui/sections/SectionControls.h"

namespace
{
constexpr const char* jobTooltip = "EQ job - Tone for broad shaping, Cleanup for dynamic mud/box reduction, or Colour for guarded additive sweetening.";
constexpr const char* characterTooltip = "Character - Clean is polished; Dirty adds a restrained analog-style drive path.";
constexpr const char* eqDeltaTooltip = "Delta - in Cleanup mode, audition only the signal removed by MUD and BOX. Only one Delta mode can be active.";
constexpr const char* eqAutoGainTooltip = "Auto Gain - continuously match EQ output near its input so boosts and cuts are judged by tone instead of loudness. Enabled by default.";
constexpr const char* eqAutoTooltip = "Mode-aware Auto - Tone balances broad EQ, Cleanup listens for reliable mud/box buildup, and Colour adds restrained dynamic sweetening.";

// The header row: the gap between its items and the selectors' widths.
constexpr int eqHeaderGap = 3;
constexpr int jobSelectorWidth = 72;
constexpr int characterSelectorWidth = 70;

// The Cleanup job's four narrower lanes, with smaller captions and value boxes than the panels' usual ones.
constexpr int cleanupLaneCount = 4;
constexpr int cleanupLaneGap = 6;
constexpr int smallestCleanupKnob = 34;
constexpr int largestCleanupKnob = 40;
constexpr int widestCleanupValueBox = 70;
constexpr UiStyle::KnobLaneMetrics cleanupLaneMetrics { 13, 1, 4, 14, 12, 6, true };

/** The tone bands' knob values span ±12 dB. */
constexpr float toneRangeDb = 12.0f;

// The owner may leave a hook unset, and calling an empty std::function would throw.
void call (const std::function<void()>& hook)
{
    if (hook != nullptr)
        hook();
}
} // namespace

EqSection::EqSection (juce::AudioProcessorValueTreeState& tree)
    : SectionBase ("EQ"),
      parameters (tree),
      writer (tree)
{
    onParam = parameters.getRawParameterValue (ParameterIds::eqOn);

    // Item ids count from 1 and are compared with EqJob's numbers, so the items must stay in that
    // enum's order. They are added before the attachment, which needs existing items to select the
    // parameter's choice.
    jobSelector.addItemList ({ "TONE", "CLEANUP", "COLOUR" }, 1);
    jobSelector.setSelectedId ((int) EqJob::tone, juce::dontSendNotification);
    jobAttachment = SectionBindings::attach<ComboBoxAttachment> (parameters, ParameterIds::eqMode, jobSelector);
    addAndMakeVisible (jobSelector);
    // The binding selects synchronously when eqMode changes elsewhere, so this follows every change.
    jobSelector.onChange = [this]
    { jobChanged(); };

    for (const auto& knobRow : EqSectionKnobs::all())
    {
        auto& control = controls[(size_t) knobRow.knob];
        control.attachment = SectionBindings::attach<SliderAttachment> (parameters, knobRow.parameterId, control.knob);
        control.knob.setName (knobRow.name);
        const auto rule = knobRow.text;
        // Set after the attachment, because JUCE's slider attachment installs text functions of
        // its own. The lambda keeps a copy of the rule instead of referring to the table row.
        SectionControls::setUpValueText (
            control.knob, [rule] (double v)
            { return EqSectionKnobs::valueText (rule, v); },
            SectionControls::ShownText::refreshedNow);
        knobRow.tag (control.knob, parameters);
        control.knob.setTooltip (knobRow.tooltip);
        addAndMakeVisible (control.knob);

        SectionControls::setUpCaption (control.caption, knobRow.caption);
        addAndMakeVisible (control.caption);
    }

    characterSelector.addItemList ({ "CLEAN", "DIRTY" }, 1);
    characterSelector.setSelectedId (1, juce::dontSendNotification);
    characterAttachment = SectionBindings::attach<ComboBoxAttachment> (parameters, ParameterIds::eqColourCharacter, characterSelector);
    addAndMakeVisible (characterSelector);

    deltaAttachment = SectionBindings::attach<ButtonAttachment> (parameters, ParameterIds::eqCleanupDelta, deltaChip);
    autoGainAttachment = SectionBindings::attach<ButtonAttachment> (parameters, ParameterIds::eqAutoGain, autoGainChip);
    // A click only asks for a pass and must not light the chip by itself; setAutoDetectListening
    // does that while a pass is running.
    autoChip.setClickingTogglesState (false);
    autoChip.onClick = [this]
    { autoClicked(); };
    for (auto* chip : { &deltaChip, &autoGainChip, &autoChip })
        addAndMakeVisible (*chip);

    onLedClicked = [this]
    { writer.toggleBool (ParameterIds::eqOn); };

    // Sets the first state directly; from then on the reaction follows eqOn.
    setControlsEnabled (isSectionLive());
    onReaction = PostedParameterReaction::to (*this, parameters, ParameterIds::eqOn, [this] (float on)
                                              { setControlsEnabled (on >= 0.5f); });
    // Repeats the view steps of jobChanged but leaves out eqChanged, so the owner is not notified
    // from here as well.
    jobReaction = PostedParameterReaction::to (*this, parameters, ParameterIds::eqMode, [this] (float)
                                               {
                                                   applyModeVisibility();
                                                   resized();
                                                   repaint(); });
    // Null if the parameter is missing or is not a choice; getEqOverlayState checks for that.
    voiceRange = dynamic_cast<const juce::AudioParameterChoice*> (parameters.getParameter (ParameterIds::voiceRange));
    // No control here is attached to the voice range, yet it is part of the overlay state, so the
    // owner has to hear of its changes too.
    voiceRangeReaction = PostedParameterReaction::to (*this, parameters, ParameterIds::voiceRange, [this] (float)
                                                      { eqChanged(); });

    // Set after the attachments, so the knobs' first values cause neither scope reports nor
    // onEqChanged calls.
    for (const auto& knobRow : EqSectionKnobs::all())
        getKnob (knobRow.knob).onValueChange = [this, knob = knobRow.knob]
        { knobChanged (knob); };
    characterSelector.onChange = [this]
    { eqChanged(); };

    // The selector got its first job before its onChange was set, so visibility is settled once
    // here.
    applyModeVisibility();

    jobSelector.setTooltip (jobTooltip);
    characterSelector.setTooltip (characterTooltip);
    deltaChip.setTooltip (eqDeltaTooltip);
    autoGainChip.setTooltip (eqAutoGainTooltip);
    autoChip.setTooltip (eqAutoTooltip);
}

EqSection::~EqSection() = default;

// Combines two sources: the caller passes frequencies and Qs, while gains, amounts and the job are
// read from the controls. The values of all three jobs are filled in whichever is selected;
// cleanupView and colourView tell them apart, and both are false for Tone.
ScopeFeed::EqOverlayState EqSection::getEqOverlayState (float hpfHz,
                                                        float lpfHz,
                                                        float bodyHz,
                                                        float clarityHz,
                                                        float airHz,
                                                        float bodyQ,
                                                        float clarityQ,
                                                        float airQ) const
{
    const auto valueOf = [this] (EqKnob knob)
    { return (float) controls[(size_t) knob].knob.getValue(); };

    ScopeFeed::EqOverlayState state;
    state.enabled = isSectionLive();
    state.hpfHz = hpfHz;
    state.lpfHz = lpfHz;
    // A knob value of 0.5 becomes 6 dB, and -0.25 becomes -3 dB.
    state.bodyGainDb = toneRangeDb * valueOf (EqKnob::body);
    state.clarityGainDb = toneRangeDb * valueOf (EqKnob::clarity);
    state.airGainDb = toneRangeDb * valueOf (EqKnob::air);
    state.bodyHz = bodyHz;
    state.clarityHz = clarityHz;
    state.airHz = airHz;
    state.bodyQ = bodyQ;
    state.clarityQ = clarityQ;
    state.airQ = airQ;
    const auto job = selectedJob();
    state.cleanupView = job == (int) EqJob::cleanup;
    state.mudAmount = valueOf (EqKnob::mud);
    state.boxAmount = valueOf (EqKnob::box);
    // Scales the choice's index by a third: index 1 gives about 0.33 and index 3 gives 1. Without
    // the parameter the field keeps its default.
    if (voiceRange != nullptr)
        state.cleanupSelector = (float) voiceRange->getIndex() / 3.0f;
    state.cleanupExtra = valueOf (EqKnob::tune);
    state.colourView = job == (int) EqJob::colour;
    state.colourAmounts = { valueOf (EqKnob::warmth), valueOf (EqKnob::honey), valueOf (EqKnob::bite), valueOf (EqKnob::silk) };
    return state;
}

// May be called again during a pass to change the caption. The text is therefore handled before
// the early return below, which keeps the running sweep from being restarted.
void EqSection::setAutoDetectListening (bool listening, const juce::String& caption)
{
    const auto text = listening ? caption : juce::String ("AUTO");
    if (text != autoChip.getButtonText())
    {
        autoChip.setButtonText (text);
        resized(); // the chip is as wide as its caption
        autoChip.repaint();
    }
    // While a pass listens the chip stays lit: it stays momentary, so a click neither darkens it nor asks for
    // another pass.
    autoChip.setHeldLit (listening);

    if (listening == autoDetectListening)
        return;
    autoDetectListening = listening;

    // Cleared on both changes, so a new sweep starts from zero and a finished one leaves no
    // partial progress behind.
    autoChip.progress = 0.0f;
    if (listening)
    {
        autoChip.animationDurationMs = listeningSweepMs;
        autoChip.startSweep();
    }
    else
    {
        autoChip.stopSweep();
        autoChip.repaint();
    }
}

void EqSection::setControlsEnabled (bool enabled)
{
    jobSelector.setEnabled (enabled);
    for (auto& control : controls)
        control.knob.setEnabled (enabled);
    characterSelector.setEnabled (enabled);
    deltaChip.setEnabled (enabled);
    // Enabled whatever the argument: AUTO and Auto Gain remain usable while the EQ is off.
    autoGainChip.setEnabled (true);
    autoChip.setEnabled (true);
}

// Shows the knobs and captions whose table row names the current job and hides the rest. It moves
// nothing, so callers that change the job must also call resized.
void EqSection::applyModeVisibility()
{
    const auto job = selectedJob();
    for (const auto& knobRow : EqSectionKnobs::all())
    {
        const auto shown = (int) knobRow.job == job;
        getKnob (knobRow.knob).setVisible (shown);
        getCaption (knobRow.knob).setVisible (shown);
    }
    deltaChip.setVisible (job == (int) EqJob::cleanup);
    characterSelector.setVisible (job == (int) EqJob::colour);
    autoGainChip.setVisible (true);
    autoChip.setVisible (true);
}

void EqSection::updateSectionInteractivityAndLook()
{
    SectionBase::updateSectionInteractivityAndLook();
    // Enabled again after the base has run, so that its pass cannot leave these two greyed.
    autoGainChip.setEnabled (true);
    autoChip.setEnabled (true);
}

void EqSection::jobChanged()
{
    applyModeVisibility();
    resized();
    repaint();
    // Comes last, so the owner's hook finds the panel already showing the new job.
    eqChanged();
}

void EqSection::knobChanged (EqKnob which)
{
    const auto& knob = getKnob (which);
    const auto report = EqSectionKnobs::scopeReport (which, knob.getValue(), SectionControls::linearPosition (knob));
    // The band to mark on the scope is worked out from the owner's current overlay and the Q knob.
    // If the owner has set no currentEqOverlay, the range is empty and the report carries 0 for
    // both ends.
    const auto band = currentEqOverlay != nullptr ? EqSectionKnobs::bandOf (which, currentEqOverlay(), (float) getKnob (EqKnob::q).getValue())
                                                  : juce::Range<float>();
    emitScopeEventTyped (EqSectionKnobs::of (which).kind, report.label, band.getStart(), band.getEnd(), report.value);
    eqChanged();
}

void EqSection::autoClicked()
{
    // One pass at a time: clicks are ignored until setAutoDetectListening (false) ends the current
    // one.
    if (autoDetectListening)
        return;
    switch (selectedJob())
    {
        case (int) EqJob::tone: call (onToneAutoRequested); break;
        case (int) EqJob::colour: call (onColourAutoRequested); break;
        default: call (onCleanupAutoRequested); break;
    }
}

void EqSection::eqChanged()
{
    call (onEqChanged);
}

void EqSection::resized()
{
    const auto frame = SectionControls::PanelFrame::of (getWidth(), getHeight());
    const auto job = selectedJob();

    // Only what the job shows is given room in the header: Delta joins the chips for Cleanup, and
    // the character selector joins the job selector for Colour.
    std::vector<ChipButton*> chips { &autoChip, &autoGainChip };
    if (job == (int) EqJob::cleanup)
        chips.push_back (&deltaChip);
    std::vector<UiStyle::HeaderControlsItem> selectors { { &jobSelector, jobSelectorWidth } };
    if (job != (int) EqJob::tone && job != (int) EqJob::cleanup)
        selectors.push_back ({ &characterSelector, characterSelectorWidth });
    SectionControls::layoutHeaderRow (frame.headerBar, chips, selectors, eqHeaderGap);

    if (job == (int) EqJob::cleanup)
    {
        layOutCleanupLanes (frame);
        return;
    }
    const auto lane = [this] (EqKnob knob)
    { return SectionControls::KnobLane { &getCaption (knob), &getKnob (knob) }; };
    // Cleanup has already returned, so the remaining choice is between three Tone lanes and four
    // Colour lanes.
    if (job == (int) EqJob::tone)
        SectionControls::layoutKnobLanes (frame, { lane (EqKnob::body), lane (EqKnob::clarity), lane (EqKnob::air) }, 0);
    else
        SectionControls::layoutKnobLanes (frame, { lane (EqKnob::warmth), lane (EqKnob::honey), lane (EqKnob::bite), lane (EqKnob::silk) }, 0);
}

void EqSection::layOutCleanupLanes (const SectionControls::PanelFrame& frame)
{
    // Four lanes of equal width from 8 px inside the knob area, 6 px apart, the last taking what is left of the
    // usable width; their knobs as large as both the lane and the area's height allow, within 34..40 px.
    const auto areaWidth = juce::jmax (frame.knobArea.getWidth(), 16);
    const auto areaHeight = juce::jmax (frame.knobArea.getHeight(), 14);
    // The 34 px are the two 8 px margins and three gaps of 6. An area 274 px wide gives lanes of
    // (274 - 34) / 4 = 60 px.
    const auto laneWidth = juce::jmax ((areaWidth - 34) / cleanupLaneCount, 0);
    // The smaller of the two limits counts: with an area height of 84 and a 60 px lane they are 38
    // and 48, so the knob gets 38. Tighter areas still get 34.
    const auto knobSize = juce::jlimit (smallestCleanupKnob, largestCleanupKnob, juce::jmin (areaHeight - 46, laneWidth - 12));
    const auto valueBoxWidth = juce::jmin (laneWidth, widestCleanupValueBox);

    auto remaining = juce::jmax (areaWidth - 16, 0);
    auto x = frame.knobArea.getX() + 8;
    const auto y = frame.knobArea.getY() + 4;
    int lane = 0;
    for (const auto knob : { EqKnob::mud, EqKnob::box, EqKnob::q, EqKnob::tune })
    {
        const auto last = ++lane == cleanupLaneCount;
        // The last lane takes up the division's remainder: with 276 px the first three lanes are
        // 60 wide and the last is 62.
        const auto width = last ? remaining : juce::jmin (laneWidth, remaining);
        UiStyle::layoutKnobLane ({ x, y, width, areaHeight - 14 }, getCaption (knob), getKnob (knob), knobSize, valueBoxWidth, cleanupLaneMetrics);
        // Cut to what is left, so it is 0 after the last lane and remaining does not fall below
        // zero in a narrow panel.
        const auto gap = juce::jmin (cleanupLaneGap, remaining - width);
        x += width + gap;
        remaining -= width + gap;
    }
}
