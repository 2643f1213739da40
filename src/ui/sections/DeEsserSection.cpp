/*
 * Builds the panel, ties its controls to the parameter tree, lays them out and drives the periodic
 * tick. Knobs and the routing selector reach their parameters through attachments, while the ADV
 * and DELTA chips are written by hand on a click. Changes made elsewhere come back through posted
 * reactions, which set the chips without notification so that they are not written again. The tick
 * drains audio, steps a listening pass and then publishes the overlay state. The layout depends on
 * the advanced flag, so that flag has to be updated before resized() runs.
 */
#include "ui/sections/DeEsserSection.h"

#include "parameters/ParameterIds.h"
#include "parameters/ParameterText.h"
#include "ui/auto/ParameterGestureWriter.h"
#include "ui/sections/SectionBindings.h"
#include "ui/sections/SectionControls.h"
#include "ui/widgets/KnobSpec.h"
#include "ui/widgets/UiStyle.h"

#include <iterator>

namespace
{
constexpr const char* routingTooltip = "Routing - PRE de-esses before Dynamics; POST de-esses after Dynamics. Tape follows both.";
constexpr const char* deEsserAutoTooltip = "De-Esser Auto - listen for real S/SH/CH events and set conservative amount, frequency, width, sensitivity, and release. No reliable events means no forced change.";
constexpr const char* deEsserAdvancedTooltip = "Advanced - show Width, Sensitivity, and Release.";
constexpr const char* deEsserDeltaTooltip = "Delta - audition only detected sibilance reduction. If vowels appear, lower Amount/Sensitivity or retune the band.";

constexpr int timerIntervalMs = 33;

// The header row's gap and selector, and the knob lanes of the closed and the open view.
constexpr int routingWidth = 60;
constexpr int closedLaneGap = 18;
constexpr int widestClosedValueBox = 50;
constexpr int openLaneGap = 4;
constexpr int smallestOpenKnob = 24;
constexpr int largestOpenKnob = 40;
// Where the knobs of the closed advanced view wait.

using SectionControls::percentText;

using KnobMeta::plainScale;
using SectionControls::millisecondsText;

// Narrows the double that a slider's value text is given to the float that the shared formatter
// takes, so that it fits the spec table's column.
juce::String hertzText (double hz)
{
    return Parameters::makeHzString ((float) hz);
}

// In the order of DeEsserSection::Knob.
const KnobSpec deEsserKnobSpecs[] = {
    { "AMOUNT", nullptr, ParameterIds::deesserAmount, plainScale, false, true, "Amount - maximum focused sibilance reduction. Raise only until the edge settles.", percentText },
    { "FREQ", nullptr, ParameterIds::deesserFreqHz, plainScale, false, true, "Frequency - center of the sibilance detector/reduction band.", hertzText },
    { "WIDTH", nullptr, ParameterIds::deesserWidth, plainScale, false, false, "Width - frequency span treated around the selected sibilance center.", percentText },
    { "SENS", nullptr, ParameterIds::deesserSens, plainScale, false, false, "Sensitivity - how readily the detector classifies high-frequency events as sibilance.", percentText },
    { "REL", nullptr, ParameterIds::deesserReleaseMs, plainScale, false, false, "Release - how quickly gain returns after a detected sibilant event.", millisecondsText },
};
} // namespace

// The analysis must not be null: the AUTO pass calls it without a check.
DeEsserSection::DeEsserSection (juce::AudioProcessorValueTreeState& tree, std::unique_ptr<DeEsserListenAnalysis> listenAnalysis)
    : SectionBase ("DE-ESSER"),
      parameters (tree),
      writer (tree),
      analysis (std::move (listenAnalysis))
{
    // A row added without raising knobCount stops the build. The order of the rows is not checked:
    // a Knob's value is the index into all the arrays, so a swapped row would bind a knob to the
    // wrong parameter.
    static_assert (std::size (deEsserKnobSpecs) == knobCount);
    for (size_t k = 0; k < knobCount; ++k)
    {
        const auto& row = deEsserKnobSpecs[k];
        // The attachment comes before configureSlider because it installs its own text function on
        // the slider, which would otherwise replace the row's valueText.
        knobAttachments[k] = SectionBindings::attach<SliderAttachment> (parameters, row.parameterId, knobs[k]);
        initKnobLabel (captions[k], row.caption);
        addAndMakeVisible (captions[k]);
        configureSlider (knobs[k], row.valueText);
        row.tag (knobs[k], parameters);
        knobs[k].setTooltip (row.tooltip);
        addAndMakeVisible (knobs[k]);
    }

    onParam = parameters.getRawParameterValue (ParameterIds::deesserOn);
    // The click only writes the parameter; the controls follow through the reaction to deesserOn
    // below, just as they do when a host changes it.
    onLedClicked = [this]
    { writer.toggleBool (ParameterIds::deesserOn); };

    UiStyle::applyHeaderComboStyle (routingSelector);
    // Attached while the selector is still empty, the attachment has no item to select at first.
    // The next call therefore both adds the items and selects the parameter's current choice.
    routingAttachment = SectionBindings::attach<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (parameters, ParameterIds::deesserPlacement, routingSelector);
    SectionBindings::addItemsAndSelectChoice (routingSelector, { "PRE", "POST" }, parameters, ParameterIds::deesserPlacement);
    addAndMakeVisible (routingSelector);
    routingSelector.onChange = [this]
    { SectionBindings::keepAnItemSelected (routingSelector); };

    // AUTO starts a pass and has no lasting state of its own. The other two flip before their
    // listeners are called, so buttonClicked reads the new state from getToggleState().
    autoChip.setClickingTogglesState (false);
    advChip.setClickingTogglesState (true);
    deltaChip.setClickingTogglesState (true);
    for (auto* chip : { &autoChip, &advChip, &deltaChip })
    {
        chip->addListener (this);
        addAndMakeVisible (*chip);
    }

    // A missing parameter reads as off.
    const auto isOn = [this] (const char* id)
    {
        const auto* value = parameters.getRawParameterValue (id);
        return value != nullptr && value->load() >= 0.5f;
    };
    // Set before showAdvanced so that it sees no change: the restored view gets its visibility and
    // layout, but onAdvancedChanged stays silent.
    advOpen = isOn (ParameterIds::deesserAdvOpen);
    advChip.setToggleState (advOpen, juce::dontSendNotification);
    showAdvanced (advOpen);
    deltaOn = isOn (ParameterIds::deesserDelta);
    deltaChip.setToggleState (deltaOn, juce::dontSendNotification);

    setControlsEnabled (isSectionLive());
    onStateReaction = PostedParameterReaction::to (*this, parameters, ParameterIds::deesserOn, [this] (float on)
                                                   { setControlsEnabled (on >= 0.5f); });
    advancedStateReaction = PostedParameterReaction::to (*this, parameters, ParameterIds::deesserAdvOpen, [this] (float value)
                                                         {
                                                             // A click on ADV both writes the parameter and calls
                                                             // showAdvanced. Whichever arrives second finds the
                                                             // view already in that state, so onAdvancedChanged
                                                             // is called once per change.
                                                             const auto open = value >= 0.5f;
                                                             if (open == advOpen)
                                                                 return;
                                                             advChip.setToggleState (open, juce::dontSendNotification);
                                                             showAdvanced (open); });
    deltaStateReaction = PostedParameterReaction::to (*this, parameters, ParameterIds::deesserDelta, [this] (float value)
                                                      {
                                                          deltaOn = value >= 0.5f;
                                                          deltaChip.setToggleState (deltaOn, juce::dontSendNotification); });

    // These three feed the overlay or the scope's band event; Sensitivity and Release appear in
    // neither. Hooked up after the attachments, so setting the initial values reports nothing.
    for (auto* knob : { &getKnob (Knob::amount), &getKnob (Knob::frequency), &getKnob (Knob::width) })
        knob->onValueChange = [this]
        { emitOverlayUpdate(); };

    routingSelector.setTooltip (routingTooltip);
    autoChip.setTooltip (deEsserAutoTooltip);
    advChip.setTooltip (deEsserAdvancedTooltip);
    deltaChip.setTooltip (deEsserDeltaTooltip);

    startTimer (timerIntervalMs);
}

DeEsserSection::~DeEsserSection()
{
    // The ticks stop before the members they use, such as the capture and the analysis, are
    // destroyed.
    stopTimer();
    for (auto* chip : { &autoChip, &advChip, &deltaChip })
        chip->removeListener (this);
}

void DeEsserSection::initKnobLabel (juce::Label& caption, const juce::String& text)
{
    SectionControls::setUpCaption (caption, text);
}

void DeEsserSection::configureSlider (juce::Slider& knob, std::function<juce::String (double)> valueToText)
{
    SectionControls::setUpValueText (knob, std::move (valueToText), SectionControls::ShownText::atNextChange);
}

void DeEsserSection::setControlsEnabled (bool enabled)
{
    for (auto& knob : knobs)
        knob.setEnabled (enabled);
    for (auto* control : std::initializer_list<juce::Component*> { &routingSelector, &advChip, &deltaChip })
        control->setEnabled (enabled);
    // AUTO has to work while the section is off, because a pass that finds settings switches the
    // section on itself.
    autoChip.setEnabled (true);
}

void DeEsserSection::updateSectionInteractivityAndLook()
{
    SectionBase::updateSectionInteractivityAndLook();
    setControlsEnabled (isSectionLive());
}

void DeEsserSection::buttonClicked (juce::Button* button)
{
    if (button == &autoChip)
    {
        requestAutoAnalyze();
    }
    else if (button == &advChip)
    {
        // Written even when unchanged: the click is the user's word on the view.
        if (auto* parameter = parameters.getParameter (ParameterIds::deesserAdvOpen))
            ParameterGestureWriter::writeInGesture (*parameter, advChip.getToggleState() ? 1.0f : 0.0f);
        showAdvanced (advChip.getToggleState());
    }
    else if (button == &deltaChip)
    {
        // Stored before the write, so isDeltaOn() is already right for anything that the parameter
        // change sets off.
        deltaOn = deltaChip.getToggleState();
        if (auto* parameter = parameters.getParameter (ParameterIds::deesserDelta))
            ParameterGestureWriter::writeInGesture (*parameter, deltaOn ? 1.0f : 0.0f);
    }
}

void DeEsserSection::showAdvanced (bool open)
{
    // Compared before advOpen is overwritten. Visibility and layout are redone even without a
    // change, which the constructor relies on; only the hook depends on it.
    const auto changed = open != advOpen;
    advOpen = open;
    for (auto knob : advancedKnobs)
    {
        getKnob (knob).setVisible (open);
        getCaption (knob).setVisible (open);
    }
    resized();
    repaint();
    if (changed && onAdvancedChanged != nullptr)
        onAdvancedChanged (open);
}

void DeEsserSection::pushOverlayState()
{
    // Called on every tick as well as on knob changes, so a switch of the section or the start of
    // a pass reaches the editor without a call of its own.
    if (onOverlayStateChanged != nullptr)
        onOverlayStateChanged (isSectionLive(), (float) getKnob (Knob::frequency).getValue(), (float) getKnob (Knob::width).getValue(), 0.0f, 0.0f, listening);
}

void DeEsserSection::emitOverlayUpdate()
{
    pushOverlayState();
    const auto hz = (float) getKnob (Knob::frequency).getValue();
    // The band reported here follows from the frequency alone: 6000 Hz gives 3900 to 9000 Hz. The
    // Width knob's value travels only in the overlay state pushed above.
    emitScopeEventTyped (ScopeFeed::frequencyBand, "DE-ESS " + Parameters::makeHzString (hz), 0.65f * hz, 1.5f * hz, (float) getKnob (Knob::amount).getValue());
}

void DeEsserSection::timerCallback()
{
    // First, so that the pass judges voice by this tick's level. It also runs while no pass
    // listens, which keeps the capture filled with what came before one.
    drainAnalysisAudio();
    if (listening)
        stepAutoPass();
    // Last, so that a pass which ended in this tick is no longer shown as listening.
    pushOverlayState();
}

void DeEsserSection::resized()
{
    const auto frame = SectionControls::PanelFrame::of (getWidth(), getHeight());
    SectionControls::layoutHeaderRow (frame.headerBar, { &autoChip, &advChip, &deltaChip }, { { &routingSelector, routingWidth } }, SectionControls::headerChipGap);

    // Relies on the Knob order: the first two stay in the closed view, and the other three must be
    // exactly those in advancedKnobs, which are parked below.
    const auto shown = advOpen ? knobCount : 2; // Amount and Frequency lead
    std::vector<SectionControls::KnobLane> lanes;
    for (size_t k = 0; k < shown; ++k)
        lanes.push_back ({ &captions[k], &knobs[k] });

    const auto laneHeight = juce::jmax (frame.knobArea.getHeight(), 14);
    if (advOpen)
    {
        const auto areas = UiStyle::makeKnobLanes (frame.knobArea, (int) shown, openLaneGap, 0);
        const auto laneWidth = areas.front().getWidth();
        // The knob takes what the lane leaves after 63 px of height and 12 px of width, held to 24
        // ... 40. A lane 60 wide and 95 high gives min (32, 48) = 32, and a value box of max (32,
        // 34) + 6 = 40. In a very low lane the minimum of 24 wins over the space there is.
        const auto diameter = juce::jlimit (smallestOpenKnob, largestOpenKnob, juce::jmin (laneHeight - 63, laneWidth - 12));
        SectionControls::placeKnobLanes (areas, lanes, diameter, juce::jmin (juce::jmax (diameter, 34) + 6, laneWidth));
        return;
    }

    const auto areas = UiStyle::makeKnobLanes (frame.knobArea, (int) shown, closedLaneGap, 0);
    SectionControls::placeKnobLanes (areas, lanes, frame.knobSize, juce::jmin (areas.front().getWidth(), widestClosedValueBox));
    // The hidden knobs would otherwise keep their bounds from the open view. Opening it again lays
    // out all five, which brings them back from here.
    for (auto knob : advancedKnobs)
    {
        getKnob (knob).setBounds (SectionControls::parkedBounds);
        getCaption (knob).setBounds (SectionControls::parkedBounds);
    }
}
