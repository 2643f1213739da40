/*
 * Builds and runs the compressor panel with its two views. The constructor ties the controls to
 * their parameters; from then on JUCE's attachments carry most values, while the handlers here
 * report to the scope. The flag advOpen picks the view: a click on ADV and an outside change of
 * its parameter both set it and end in updateAdvVisibility, which shows or hides controls and lays
 * the panel out again. Each layout method also moves the other view's controls to parkedBounds.
 * The spec and caption tables are read by enum number, so a new knob or caption needs its entry at
 * the matching place.
 */
#include "ui/sections/DynamicsSection.h"

#include "parameters/ParameterIds.h"
#include "parameters/ParameterText.h"
#include "ui/auto/DynamicsAutoDecision.h"
#include "ui/auto/ParameterGestureWriter.h"
#include "ui/sections/SectionBindings.h"
#include "ui/theme/HeaderLook.h"
#include "ui/theme/Shading.h"
#include "ui/widgets/KnobSpec.h"
#include "ui/widgets/UiStyle.h"

namespace
{
using Knob = DynamicsSection::Knob;
using Caption = DynamicsSection::Caption;

constexpr const char* inputPushTooltip = "Input Push - Low, Studio, or Hot changes drive into both dynamics stages; the exposed ratios and timing remain in control.";
constexpr const char* dynamicsAutoTooltip = "Auto - listen to voice level, crest, and density, then set Peak, Level, Flow, Parallel, timing, and slow Auto Gain makeup.";
constexpr const char* dynamicsAutoGainTooltip = "Auto Gain - slowly restores the compressor's measured average gain reduction while signal is present and holds through pauses. It is not a fast AGC.";
constexpr const char* dynamicsAdvancedTooltip = "Advanced - show separate Peak and Level ratio, attack, and release controls.";
constexpr const char* flowTooltip = "Signal flow - switch between fast Peak into slow Level, or slow Level into fast Peak.";

using KnobMeta::plainScale;
using SectionControls::millisecondsText;
using SectionControls::percentText;

// Narrows the slider's double to the float the shared formatter takes. Level Ratio uses this text;
// the stepped Peak Ratio uses ratioStep.
juce::String ratioText (double ratio)
{
    return Parameters::makeRatioString ((float) ratio);
}

juce::String ratioStep (double ratio)
{
    return Parameters::makeRatioStepString ((float) ratio);
}

// In the order of DynamicsSection::Knob.
const KnobSpec dynamicsKnobSpecs[DynamicsSection::knobCount] = {
    { nullptr, "Peak Input", ParameterIds::peak, plainScale, false, true, "Peak - drive the fast transient compressor harder; zero bypasses that stage.", percentText },
    { nullptr, "Peak Ratio", ParameterIds::peakRatio, plainScale, false, false, "Peak Ratio - stepped 4:1, 8:1, 12:1, or 20:1 transient compression.", ratioStep },
    { nullptr, "Peak Attack", ParameterIds::peakAttackMs, plainScale, false, false, "Peak Attack - 20 to 800 microseconds for hardware-speed transient control.", millisecondsText },
    { nullptr, "Peak Release", ParameterIds::peakReleaseMs, plainScale, false, false, "Peak Release - 50 ms to 1.1 seconds with programme-dependent recovery.", millisecondsText },
    { nullptr, "Level Reduction", ParameterIds::level, plainScale, false, true, "Level - drive the slower opto-style levelling stage; zero bypasses that stage.", percentText },
    { nullptr, "Level Ratio", ParameterIds::levelRatio, plainScale, false, false, "Level Ratio - gentle opto-style levelling ratio.", ratioText },
    { nullptr, "Level Attack", ParameterIds::levelAttackMs, plainScale, false, false, "Level Attack - slower onset for smooth vocal phrase control.", millisecondsText },
    { nullptr, "Level Release", ParameterIds::levelReleaseMs, plainScale, false, false, "Level Release - two-stage opto-style recovery with a long memory tail.", millisecondsText },
    { nullptr, "Parallel Mix", ParameterIds::dynMix, plainScale, false, false, "Parallel - blend the direct signal with the serial Peak/Level chain.", percentText },
};

/** The normal view's knobs: their captions and the words of their scope reports. */
struct NormalKnob
{
    Knob knob;
    Caption caption;
    // Ends in a space, because knobChanged appends the percentage straight after it.
    const char* reportWord;
};
// The order matters: layoutNormalView makes its lanes from it and takes the first two as PEAK and
// LEVEL when it places the arrow.
constexpr NormalKnob normalKnobs[] = {
    { Knob::peak, Caption::peakLane, "PEAK INPUT " },
    { Knob::level, Caption::levelLane, "LEVEL REDUCTION " },
    { Knob::parallel, Caption::parallelLane, "PARALLEL " },
};

/** The advanced view's grid, row by row. */
constexpr Knob advancedKnobs[2][3] = {
    { Knob::peakRatio, Knob::peakAttack, Knob::peakRelease },
    { Knob::levelRatio, Knob::levelAttack, Knob::levelRelease },
};
// The three column headings must stay first and in column order, as layoutAdvancedView indexes
// them by column; the loops that show, hide or park go through all five.
constexpr Caption advancedCaptions[] = { Caption::ratioColumn, Caption::attackColumn, Caption::releaseColumn, Caption::peakRow, Caption::levelRow };

// In the order of DynamicsSection::Caption. PEAK and LEVEL occur twice because each view has its
// own labels: a lane caption in the normal view and a row caption in the advanced one.
constexpr const char* captionTexts[DynamicsSection::captionCount] = { "PEAK", "LEVEL", "PARALLEL", "RATIO", "ATTACK", "RELEASE", "PEAK", "LEVEL" };

// The stages' colours, darker for captions than for the arrow.
const juce::Colour peakCaptionInk = Shading::darkened (HeaderLook::accentOrange, 0.15f).withAlpha ((juce::uint8) 0xeb);
const juce::Colour levelCaptionInk = Shading::darkened (HeaderLook::accentTeal, 0.15f).withAlpha ((juce::uint8) 0xeb);

// The header row and the normal view's stage-order arrow.
constexpr int dynamicsHeaderGap = 6;
constexpr int inputPushWidth = 72;
constexpr int flowWidth = 42;
constexpr int flowHeight = 22;

// The advanced view: a column of row captions at the left, then three columns 22 px apart.
constexpr int rowCaptionX = 30;
constexpr int rowCaptionWidth = 40;
constexpr int rowCaptionHeight = 12;
constexpr int firstColumnX = 78;
constexpr int columnGap = 22;
constexpr int columnsLeftAndGaps = 132; // what the three columns leave of the inner width besides their own
constexpr int advancedTextBoxWidth = 44;
constexpr int separatorX = 84;

} // namespace

//==============================================================================
DynamicsSection::FlowArrowButton::FlowArrowButton() : juce::Button ("Signal Flow")
{
    // The toggle state is what the attachment exchanges with the parameter: on means Peak first.
    // Without toggling, a click would leave the order as it was.
    setClickingTogglesState (true);
}

// Draws a rounded pill and, on it, an arrow whose direction and colour both come from the toggle
// state: to the right in orange when on, to the left in teal when off.
void DynamicsSection::FlowArrowButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto enabled = isEnabled(); // false as well when a parent is disabled
    const auto on = getToggleState();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    const juce::Rectangle<float> pill (1.0f, 1.0f, w - 2.0f, h - 2.0f);
    // Half the pill's own height, which makes its ends full half circles.
    const auto corner = (h - 2.0f) / 2.0f;
    g.setColour (HeaderLook::metalBaseTop.interpolatedWith (juce::Colours::white, highlighted ? 0.34f : 0.18f).withAlpha ((juce::uint8) (enabled ? 0xc2 : 0x4c)));
    g.fillRoundedRectangle (pill, corner);
    g.setColour (HeaderLook::seamLight.withAlpha ((juce::uint8) (enabled ? 0x57 : 0x24)));
    g.drawRoundedRectangle (pill, corner, 1.0f);

    // Disabled is tested first, so a press cannot brighten a greyed arrow. Otherwise the arrow is
    // opaque while held down and slightly translucent at rest.
    const auto alpha = ! enabled ? 0x57 : (down ? 0xff : 0xeb);
    g.setColour (Shading::darkened (on ? HeaderLook::accentOrange : HeaderLook::accentTeal, 0.12f).withAlpha ((juce::uint8) alpha));

    // The arrow points away from the stage that comes first.
    const auto y = juce::jmax (h - 16.0f, 0.0f) / 2.0f + 8.0f;
    // At the laid-out size of 42 x 22 px, left is 10, right is 32 and y is 11. When on, the shaft
    // runs from 10 to 27 and the head from 27 to its tip at 32; when off, the shaft runs from 32
    // to 15 and the tip is at 10.
    const auto left = 10.0f;
    const auto right = juce::jmax (w - 20.0f, 0.0f) + 10.0f;
    const auto tip = on ? right : left;
    const auto base = on ? right - 5.0f : left + 5.0f;
    g.drawLine (on ? left : right, y, base, y, 1.8f);
    juce::Path head;
    head.addTriangle (tip, y, base, y - 4.0f, base, y + 4.0f);
    g.fillPath (head);
}

//==============================================================================
DynamicsSection::DynamicsSection (juce::AudioProcessorValueTreeState& tree)
    : ListeningSection ("DYNAMICS", { ScopeFeed::dynamics, 0.01f, "AUTO DYNAMICS", "AUTO NEEDS VOICE", DynamicsAutoDecision::frameWeight }),
      parameters (tree),
      writer (tree)
{
    UiStyle::applyHeaderComboStyle (inputPushSelector);
    inputPushAttachment = SectionBindings::attach<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (parameters, ParameterIds::dynStyle, inputPushSelector);

    // Knob and spec row are paired by index alone. The attachments are made before the texts and
    // ranges below, which depend on that order.
    for (size_t i = 0; i < knobs.size(); ++i)
        knobAttachments[i] = SectionBindings::attach<SliderAttachment> (parameters, dynamicsKnobSpecs[i].parameterId, knobs[i]);
    flowAttachment = SectionBindings::attach<ButtonAttachment> (parameters, ParameterIds::dynPeakFirst, flowButton);
    autoGainAttachment = SectionBindings::attach<ButtonAttachment> (parameters, ParameterIds::dynAutoGain, autoGainChip);

    onParam = parameters.getRawParameterValue (ParameterIds::dynamicsOn);
    onLedClicked = [this]
    {
        // Reports only when toggleBool returns true, and asks for the section's state after the
        // toggle rather than before it.
        if (writer.toggleBool (ParameterIds::dynamicsOn))
            emitScopeEvent ("Dynamics", 0.0f, 0.0f, isSectionOn() ? 1.0f : 0.0f);
    };

    for (size_t i = 0; i < captions.size(); ++i)
    {
        SectionControls::setUpCaption (captions[i], captionTexts[i]);
        addAndMakeVisible (captions[i]);
    }
    // A stage keeps its colour across both views, so its lane caption and its row caption get the
    // same ink. PARALLEL and the column headings keep what setUpCaption gave them.
    for (auto [caption, ink] : { std::pair { Caption::peakLane, peakCaptionInk }, std::pair { Caption::peakRow, peakCaptionInk }, std::pair { Caption::levelLane, levelCaptionInk }, std::pair { Caption::levelRow, levelCaptionInk } })
        getCaption (caption).setColour (juce::Label::textColourId, ink);
    // Right-aligned so that the words end next to their row of knobs: the caption boxes end at x =
    // 70 and the first column starts around 78.
    for (auto caption : { Caption::peakRow, Caption::levelRow })
        getCaption (caption).setJustificationType (juce::Justification::centredRight);

    // The attachment was made while the selector was still empty and had no item to select, so the
    // current choice has to be taken from the parameter once the items exist.
    SectionBindings::addItemsAndSelectChoice (inputPushSelector, { "Low", "Studio", "Hot" }, parameters, ParameterIds::dynStyle);
    addAndMakeVisible (inputPushSelector);

    addAndMakeVisible (autoChip);
    addAndMakeVisible (autoGainChip);
    // ADV has no attachment. advClicked writes its parameter and advancedReaction brings outside
    // changes back.
    advChip.onClick = [this]
    { advClicked(); };
    addAndMakeVisible (advChip);
    flowButton.onClick = [this]
    { flowClicked(); };
    addAndMakeVisible (flowButton);

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        auto& knob = knobs[i];
        const auto& knobRow = dynamicsKnobSpecs[i];
        knob.setName (knobRow.name);
        // Must come after the attachments: a JUCE slider attachment installs its own range and
        // text functions when it is made and would replace these. The same holds for the ranges
        // set below.
        SectionControls::setUpValueText (knob, knobRow.valueText, SectionControls::ShownText::refreshedNow);
        addAndMakeVisible (knob);
        knobRow.tag (knob, parameters);
    }
    // The normal view's knobs travel linearly over their plain values, in steps of 0.01, whatever curve the
    // parameters use.
    for (const auto& normal : normalKnobs)
        getKnob (normal.knob).setRange (0.0, 1.0, 0.01);

    // The first view comes from the parameter, or is the normal one if there is no such parameter.
    // onAdvancedChanged cannot have been set yet, so an owner learns of a view that starts open
    // through isAdvancedOpen.
    const auto* advancedParameter = parameters.getRawParameterValue (ParameterIds::dynAdvOpen);
    advOpen = advancedParameter != nullptr && advancedParameter->load() >= 0.5f;
    advChip.setToggleState (advOpen, juce::dontSendNotification);
    updateAdvVisibility();

    onStateReaction = PostedParameterReaction::to (*this,
                                                   parameters,
                                                   ParameterIds::dynamicsOn,
                                                   [this] (float on)
                                                   { setControlsEnabled (on >= 0.5f); });
    // With no reaction to follow the power switch, the controls are left usable rather than
    // waiting for a call that would not come.
    if (onStateReaction == nullptr)
        setControlsEnabled (true);
    advancedReaction = PostedParameterReaction::to (*this,
                                                    parameters,
                                                    ParameterIds::dynAdvOpen,
                                                    [this] (float open)
                                                    { advancedParameterChanged (open >= 0.5f); });

    // The selector's and knobs' handlers are set this late so that the values given to them during
    // construction are not reported to the scope.
    inputPushSelector.onChange = [this]
    { selectorChanged(); };
    // The six advanced knobs get no handler, so moving them sends no report from here. The knob's
    // enum value is copied into each lambda.
    for (const auto& normal : normalKnobs)
        getKnob (normal.knob).onValueChange = [this, which = normal.knob]
        { knobChanged (which); };

    inputPushSelector.setTooltip (inputPushTooltip);
    autoChip.setTooltip (dynamicsAutoTooltip);
    autoGainChip.setTooltip (dynamicsAutoGainTooltip);
    advChip.setTooltip (dynamicsAdvancedTooltip);
    flowButton.setTooltip (flowTooltip);
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i].setTooltip (dynamicsKnobSpecs[i].tooltip);
}

// Members are destroyed in reverse order of declaration: first the reactions, then the
// attachments, then the controls and the writer they work with. Keep that order in the class when
// adding members.
DynamicsSection::~DynamicsSection() = default;

void DynamicsSection::setBoolParam (const juce::String& id, bool on)
{
    writer.setBool (id, on);
}

void DynamicsSection::setFloatParam (const juce::String& id, float plainValue)
{
    writer.setFloat (id, plainValue);
}

void DynamicsSection::setControlsEnabled (bool enabled)
{
    inputPushSelector.setEnabled (enabled);
    for (auto& knob : knobs)
        knob.setEnabled (enabled);
    flowButton.setEnabled (enabled);
    advChip.setEnabled (enabled);
    // Set to true whatever the argument, so that AUTO and AUTO GAIN can still be used while the
    // section is off.
    autoChip.setEnabled (true);
    autoGainChip.setEnabled (true);
}

void DynamicsSection::updateSectionInteractivityAndLook()
{
    // The base goes first so that the enablement set afterwards is the one that stays.
    ListeningSection::updateSectionInteractivityAndLook();
    setControlsEnabled (isSectionLive());
}

void DynamicsSection::advClicked()
{
    // Set before the parameter is written. When that write returns through advancedReaction, the
    // view already matches and advancedParameterChanged stops there, so the owner is not told
    // twice.
    advOpen = advChip.getToggleState();
    // Written every time: the view and the parameter must not part.
    if (auto* parameter = parameters.getParameter (ParameterIds::dynAdvOpen))
        ParameterGestureWriter::writeInGesture (*parameter, advOpen ? 1.0f : 0.0f);
    updateAdvVisibility();
    // Called last, when isAdvancedOpen and the layout already show the new view.
    if (onAdvancedChanged != nullptr)
        onAdvancedChanged (advOpen);
}

void DynamicsSection::advancedParameterChanged (bool open)
{
    // The panel's own ADV write comes back here with the view already switched.
    if (open == advOpen)
        return;
    advOpen = open;
    // Without a notification, because one would run the chip's onClick and so advClicked, writing
    // back the parameter that has just changed.
    advChip.setToggleState (advOpen, juce::dontSendNotification);
    updateAdvVisibility();
    if (onAdvancedChanged != nullptr)
        onAdvancedChanged (advOpen);
}

// Only the advanced controls and the arrow change visibility. PEAK, LEVEL, PARALLEL and their
// captions stay visible as components and leave the advanced view by being parked in the layout.
void DynamicsSection::updateAdvVisibility()
{
    for (const auto& row : advancedKnobs)
        for (auto knob : row)
            getKnob (knob).setVisible (advOpen);
    for (auto caption : advancedCaptions)
        getCaption (caption).setVisible (advOpen);
    flowButton.setVisible (! advOpen);
    // Called by hand: switching views does not change the panel's size, so JUCE would not ask for
    // a new layout.
    resized();
    repaint();
}

// Only reports the new order, as 1 for Peak first and 0 for Level first. The parameter itself is
// written by flowAttachment.
void DynamicsSection::flowClicked()
{
    const auto peakFirst = flowButton.getToggleState();
    emitScopeEventTyped (ScopeFeed::dynamics, peakFirst ? "PEAK -> LEVEL" : "LEVEL -> PEAK", 0.0f, 0.0f, peakFirst ? 1.0f : 0.0f);
}

void DynamicsSection::selectorChanged()
{
    // Comes before the report, which takes its wording from the selected item, as in "INPUT PUSH
    // Studio". The 0.5 sent along is fixed and does not depend on the choice.
    SectionBindings::keepAnItemSelected (inputPushSelector);
    emitScopeEventTyped (ScopeFeed::dynamics, "INPUT PUSH " + inputPushSelector.getText(), 0.0f, 0.0f, 0.5f);
}

// Finds the knob's report word in normalKnobs; a knob that is not in that table would report
// nothing. The value is within 0..1, as set by the constructor's setRange.
void DynamicsSection::knobChanged (Knob which)
{
    const auto& knob = getKnob (which);
    for (const auto& normal : normalKnobs)
        if (normal.knob == which)
            SectionControls::reportKnob (*this, ScopeFeed::dynamics, knob, normal.reportWord + Parameters::makePercentString01 ((float) knob.getValue()));
}

// The header row is the same in both views. Below it exactly one layout runs, and it also parks
// what belongs to the other.
void DynamicsSection::resized()
{
    const auto frame = SectionControls::PanelFrame::of (getWidth(), getHeight());
    SectionControls::layoutHeaderRow (frame.headerBar, { &autoChip, &autoGainChip, &advChip }, { { &inputPushSelector, inputPushWidth } }, dynamicsHeaderGap);
    if (advOpen)
        layoutAdvancedView (frame);
    else
        layoutNormalView (frame);
}

void DynamicsSection::layoutNormalView (const SectionControls::PanelFrame& frame)
{
    std::vector<SectionControls::KnobLane> lanes;
    for (const auto& normal : normalKnobs)
        lanes.push_back ({ &getCaption (normal.caption), &getKnob (normal.knob) });
    const auto areas = SectionControls::layoutKnobLanes (frame, lanes, 0);

    // The stage-order arrow sits in the gap between PEAK and LEVEL, on the captions' line.
    const auto& peakCaption = getCaption (Caption::peakLane);
    // Needs the lanes laid out first, since it reads their areas and the PEAK caption's place. If
    // PEAK's lane ended at 100 and LEVEL's began at 130, the middle would be 115 and the arrow
    // would span 94 to 136, reaching 6 px into each lane.
    flowButton.setBounds ((areas[0].getRight() + areas[1].getX()) / 2 - flowWidth / 2, peakCaption.getBounds().getCentreY() - flowHeight / 2, flowWidth, flowHeight);

    for (const auto& row : advancedKnobs)
        for (auto knob : row)
            getKnob (knob).setBounds (SectionControls::parkedBounds);
    for (auto caption : advancedCaptions)
        getCaption (caption).setBounds (SectionControls::parkedBounds);
    // A length of 0 means there is no line between rows to draw.
    separator = {};
}

// Shares out the height from the top: column captions, a gap, then two equal rows 6 px apart. A
// body of 128 px leaves rows = 106, less 12 and 10 gives a grid of 84, and so two rows of 39 px.
// When height is short, the captions are served first, then their gap, then the grid.
void DynamicsSection::layoutAdvancedView (const SectionControls::PanelFrame& frame)
{
    const auto top = frame.knobArea.getY() - 10; // the header band, as the rows count from it
    const auto body = frame.knobArea.getHeight();
    // The 22 px are 8 above the column captions and 14 below the second row.
    const auto rows = juce::jmax (body - 22, 0);
    const auto captionHeight = juce::jmin (rows, 12);
    const auto captionGap = juce::jmin (rows - captionHeight, 10);
    const auto grid = rows - captionHeight - captionGap;
    const auto rowHeight = (grid - 6) / 2;
    const auto firstRowHeight = juce::jmin (grid, rowHeight);
    const auto rowGap = juce::jmin (grid - firstRowHeight, 6);
    const auto secondRowHeight = juce::jmin (grid - firstRowHeight - rowGap, rowHeight);

    const auto innerWidth = frame.knobArea.getWidth();
    // With an inner width of 300 the columns are (300 - 132) / 3 = 56 px wide and start at 78, 156
    // and 234. Below 132 their width stays at 0 instead of turning negative.
    const auto columnWidth = (juce::jmax (innerWidth, columnsLeftAndGaps) - columnsLeftAndGaps) / 3;
    // Centres what the division by three leaves over: an inner width of 302 still gives 56 px
    // columns, and the 2 px left shift them by 1. For narrower panels it turns negative, down to
    // (88 - 132) / 2 = -22.
    const auto offset = (juce::jmax (innerWidth, 88) - 3 * columnWidth - columnsLeftAndGaps) / 2;
    const int columnX[3] = { firstColumnX + offset, firstColumnX + offset + columnWidth + columnGap, firstColumnX + offset + 2 * (columnWidth + columnGap) };

    const auto captionTop = top + 18;
    for (int column = 0; column < 3; ++column)
        getCaption (advancedCaptions[column]).setBounds (columnX[column], captionTop, columnWidth, captionHeight);

    const auto firstRowTop = captionTop + captionHeight + captionGap;
    const auto secondRowTop = firstRowTop + firstRowHeight + rowGap;
    const juce::Range<int> rowSpans[2] = { { firstRowTop, firstRowTop + firstRowHeight }, { secondRowTop, secondRowTop + secondRowHeight } };
    getCaption (Caption::peakRow).setBounds (rowCaptionX, firstRowTop + firstRowHeight / 2 - rowCaptionHeight / 2, rowCaptionWidth, rowCaptionHeight);
    getCaption (Caption::levelRow).setBounds (rowCaptionX, secondRowTop + secondRowHeight / 2 - rowCaptionHeight / 2, rowCaptionWidth, rowCaptionHeight);

    // Both branches meet at a grid of 70: rows are then 32 px high and the knob 28. It grows with
    // the rows up to 38, reached at a grid of 90; under 70 it stays at 28 even if the row is
    // lower.
    const auto knobSize = grid >= 70 ? juce::jmin (rowHeight, 42) - 4 : 28;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
        {
            auto& knob = getKnob (advancedKnobs[row][column]);
            knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, advancedTextBoxWidth, 1);
            UiStyle::setTransientValueText (knob, true);
            const auto centreX = columnX[column] + columnWidth / 2;
            const auto centreY = rowSpans[row].getStart() + rowSpans[row].getLength() / 2;
            // The extra pixel of height is for the 1 px text box set above, and the extra 8 px of
            // width leave 4 on each side of the knob.
            knob.setBounds (centreX - (knobSize + 8) / 2, centreY - (knobSize + 1) / 2, knobSize + 8, knobSize + 1);
        }

    // Runs 3 px below the first row, in the middle of the 6 px gap, and ends 16 px short of the
    // inner width: 300 px give a line from 84 to 284. At 100 px or less the length is not positive
    // and nothing is drawn.
    separator = { separatorX, firstRowTop + firstRowHeight + 3, juce::jmax (innerWidth, 88) - 100 };

    // Parking is what takes these out of the advanced view, since updateAdvVisibility does not
    // hide them.
    for (const auto& normal : normalKnobs)
    {
        getKnob (normal.knob).setBounds (SectionControls::parkedBounds);
        getCaption (normal.caption).setBounds (SectionControls::parkedBounds);
    }
    flowButton.setBounds (SectionControls::parkedBounds);
}

void DynamicsSection::paintOverChildren (juce::Graphics& g)
{
    ListeningSection::paintOverChildren (g);
    // The line belongs to the advanced view of a live section only; the length test covers panels
    // too narrow for it.
    if (! isSectionLive() || ! advOpen || separator.length <= 0 || ! clipReachesPanel (g))
        return;
    const auto enabled = isEnabled(); // false as well when a parent is disabled
    Shading::horizontalLine (g, (float) separator.y, (float) separator.x, (float) (separator.x + separator.length), HeaderLook::seamLight.withAlpha ((juce::uint8) (enabled ? 0x26 : 0x0d)));
}
