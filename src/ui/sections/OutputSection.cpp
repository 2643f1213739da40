/*
 * Builds and runs the output panel around one table of knob specifications, from which binding,
 * captions, value texts, tooltips and scope labels are taken. Clicks on the chips and the LED
 * write parameters instead of changing the panel directly. The change comes back through a posted
 * reaction, so a click and host automation take the same path to the handlers. Section, limiter,
 * match and learned-trim states are kept as separate flags and combined whenever one of them
 * changes. Opening the advanced view swaps the meter for two more knobs and lays the panel out
 * again.
 */
#include "ui/sections/OutputSection.h"

#include "parameters/NumberText.h"
#include "parameters/ParameterIds.h"
#include "ui/auto/ParameterGestureWriter.h"
#include "ui/sections/SectionBindings.h"
#include "ui/sections/SectionControls.h"
#include "ui/widgets/KnobSpec.h"

#include <cmath>

namespace
{
using Parameters::NumberText::fixed;
using Parameters::NumberText::integer;

// Has to agree with the time the processor measures, because the sweep runs on its own clock and
// is not fed by the measurement.
constexpr int outputAutoSweepMs = 4000;

// Output Auto's safe limiter.
constexpr float autoCeilingDb = -1.0f;
constexpr float autoReleaseMs = 80.0f;
constexpr float autoLookaheadMs = 2.0f;

juce::String decibels (double db)
{
    return fixed (db, 1) + " dB";
}

// The cast drops the fraction instead of rounding: 80.9 is shown as "80 ms".
juce::String wholeMilliseconds (double ms)
{
    return juce::String ((int) ms) + " ms";
}

// The plus sign is decided from the finished text, not from db, so a small positive push whose
// text is 0 gets no sign.
juce::String pushText (double db)
{
    const auto whole = integer (db);
    return (whole.getIntValue() > 0 ? "+" + whole : whole) + " dB";
}

// Indexed by OutputKnob, so the rows must stay in the order of the enum: trim, ceiling, push,
// release, lookahead. The last entry of a row makes the scope label; where it is null, as for
// PUSH, turning the knob reports nothing to the scope.
const KnobSpec specs[] = {
    { "TRIM", nullptr, ParameterIds::outputGainDb, KnobMeta::zeroAndHalfTicks, true, true, "Trim - final manual gain before the limiter. Output Auto applies its separate measured correction at the same stage.", decibels, [] (double v)
      { return "GAIN " + juce::String (v >= 0.0 ? "+" : "") + decibels (v); } },
    { "CEILING", nullptr, ParameterIds::limiterCeilingDb, KnobMeta::zeroAndHalfTicks, false, true, "Ceiling - maximum limiter output in dBFS. Around -1.0 dB is a useful general streaming starting point.", decibels, [] (double v)
      { return "CEILING " + decibels (v); } },
    { "PUSH", nullptr, ParameterIds::outputLoudness, KnobMeta::plainScale, true, true, "Push - deliberate -9 to +9 dB drive into the limiter. Positive values add density; 0 dB is neutral.", pushText, nullptr },
    { "RELEASE", nullptr, ParameterIds::limiterReleaseMs, KnobMeta::plainScale, false, false, "Limiter Release - recovery time after peak reduction.", wholeMilliseconds, [] (double v)
      { return "RELEASE " + wholeMilliseconds (v); } },
    { "LOOK", nullptr, ParameterIds::limiterLookaheadMs, KnobMeta::plainScale, false, false, "Limiter Lookahead - POST anticipation for cleaner peak control. LIVE always uses the zero-lookahead path.", [] (double v)
      { return fixed (v, 1) + " ms"; },
      [] (double v)
      { return "LOOKAHEAD " + fixed (v, 1) + " ms"; } },
};

const KnobSpec& specOf (OutputKnob knob)
{
    return specs[(size_t) knob];
}

constexpr OutputKnob allKnobs[] = { OutputKnob::trim, OutputKnob::ceiling, OutputKnob::push, OutputKnob::release, OutputKnob::lookahead };
// The knobs that need the limiter on as well as the section; TRIM and PUSH follow the section
// alone.
constexpr OutputKnob limiterKnobs[] = { OutputKnob::ceiling, OutputKnob::release, OutputKnob::lookahead };

// The tree hands out a null pointer for an identifier it does not know; such a switch counts as
// off.
bool isOn (const std::atomic<float>* value)
{
    return value != nullptr && value->load() >= 0.5f;
}
} // namespace

OutputSection::OutputSection (juce::AudioProcessorValueTreeState& tree)
    : SectionBase ("OUTPUT"),
      parameters (tree),
      writer (tree)
{
    // The attachments come before the value texts and onValueChange below. A slider attachment
    // installs its own text function, which would replace ours, and sets the knob to the
    // parameter's value, which would otherwise be reported to the scope as a change.
    for (auto which : allKnobs)
        knobs[(size_t) which].attachment = SectionBindings::attach<SliderAttachment> (parameters, specOf (which).parameterId, getKnob (which));

    onParam = parameters.getRawParameterValue (ParameterIds::outputOn);
    onLedClicked = [this]
    { writer.toggleBool (ParameterIds::outputOn); };

    for (auto which : { OutputKnob::trim, OutputKnob::push, OutputKnob::ceiling, OutputKnob::release, OutputKnob::lookahead })
    {
        SectionControls::setUpCaption (getCaption (which), specOf (which).caption);
        addAndMakeVisible (getCaption (which));
    }
    for (auto which : allKnobs)
    {
        const auto& knobRow = specOf (which);
        SectionControls::setUpValueText (getKnob (which), knobRow.valueText, SectionControls::ShownText::refreshedNow);
        addAndMakeVisible (getKnob (which));
        knobRow.tag (getKnob (which), parameters);
    }

    addAndMakeVisible (meter);
    // The click only writes the parameter; the view itself changes when advancedOpenReaction
    // brings the new value back.
    advancedChip.onClick = [this]
    { writeInGesture (ParameterIds::limiterAdvOpen, advancedChip.getToggleState()); };
    limiterChip.onClick = [this]
    { writeInGesture (ParameterIds::limiterOn, limiterChip.getToggleState()); };
    autoChip.onClick = [this]
    { runOutputAuto(); };
    for (auto* chip : { &advancedChip, &limiterChip, &autoChip })
        addAndMakeVisible (*chip);

    // Taken over before the reaction exists, so its first run finds nothing changed and returns
    // early; showView() is therefore called here. onAdvancedChanged does not report this initial
    // state; an owner reads it from isAdvancedOpen().
    advOpen = isOn (parameters.getRawParameterValue (ParameterIds::limiterAdvOpen));
    advancedChip.setToggleState (advOpen, juce::dontSendNotification);
    showView();

    // Must be known before setControlsEnabled() below, which combines it with the section's state.
    limiterOnState = isOn (parameters.getRawParameterValue (ParameterIds::limiterOn));
    limiterChip.setToggleState (limiterOnState, juce::dontSendNotification);

    setControlsEnabled (isSectionLive());
    // Each reaction runs once right here and once more from the message queue, so the handlers
    // must bear being called again with the same value.
    onReaction = PostedParameterReaction::to (*this, parameters, ParameterIds::outputOn, [this] (float on)
                                              { setControlsEnabled (on >= 0.5f); });
    limiterReaction = PostedParameterReaction::to (*this, parameters, ParameterIds::limiterOn, [this] (float on)
                                                   { limiterSwitched (on >= 0.5f); });
    autoLevelReaction = PostedParameterReaction::to (*this, parameters, ParameterIds::outputAutoLevel, [this] (float on)
                                                     { autoLevelSwitched (on >= 0.5f); });
    advancedOpenReaction = PostedParameterReaction::to (*this, parameters, ParameterIds::limiterAdvOpen, [this] (float open)
                                                        { advancedOpenChanged (open >= 0.5f); });

    // Also runs when the attachment moves the knob, for example under host automation, not just
    // when the user drags it.
    for (auto which : allKnobs)
        if (specOf (which).scopeLabel != nullptr)
            getKnob (which).onValueChange = [this, which]
            { knobChanged (which); };

    for (auto which : allKnobs)
        getKnob (which).setTooltip (specOf (which).tooltip);
    advancedChip.setTooltip ("Advanced - show Limiter Release and Lookahead.");
    limiterChip.setTooltip ("Limiter - enable true-peak limiting. POST holds the ceiling; LIVE has no lookahead, so its true peak may pass the ceiling by up to about 0.5 dB. The Output section still keeps a final hard safety clamp when enabled.");
    autoChip.setTooltip ("Output Auto - set a safe limiter, measure 4 seconds, and match processed output to plugin input without chasing a loudness target. Click the lit button again to clear.");
}

OutputSection::~OutputSection() = default;

void OutputSection::setBoolParameter (const juce::String& id, bool on)
{
    writer.setBool (id, on);
}

void OutputSection::setFloatParameter (const juce::String& id, float plainValue)
{
    writer.setFloat (id, plainValue);
}

// Goes straight to the gesture writer, not through the section's writer. A switch has the same
// values 0 and 1 in plain and normalised form, so nothing is converted. An unknown identifier is
// ignored.
void OutputSection::writeInGesture (const juce::String& id, bool on)
{
    if (auto* parameter = parameters.getParameter (id))
        ParameterGestureWriter::writeInGesture (*parameter, on ? 1.0f : 0.0f);
}

void OutputSection::setControlsEnabled (bool enabled)
{
    // Remembered so that a later limiter change can work out the limiter controls without asking
    // for the section's state again.
    controlsEnabled = enabled;
    for (juce::Component* control : { (juce::Component*) &getKnob (OutputKnob::trim), (juce::Component*) &getKnob (OutputKnob::push), (juce::Component*) &advancedChip, (juce::Component*) &limiterChip })
        control->setEnabled (enabled);
    // AUTO stays usable in a section that is off, because starting a match switches the section
    // on.
    autoChip.setEnabled (true);
    enableLimiterControls();
}

// Both conditions must hold: with the section on and the limiter off, TRIM and PUSH can be turned
// while CEILING, RELEASE and LOOK are disabled and the meter looks disabled.
void OutputSection::enableLimiterControls()
{
    const auto usable = controlsEnabled && limiterOnState;
    for (auto which : limiterKnobs)
        getKnob (which).setEnabled (usable);
    if (meter.enabledLook != usable)
    {
        meter.enabledLook = usable;
        meter.repaint();
    }
}

void OutputSection::updateSectionInteractivityAndLook()
{
    // The base class goes first so that the finer rules here have the last word, above all the
    // usable AUTO chip.
    SectionBase::updateSectionInteractivityAndLook();
    setControlsEnabled (isSectionLive());
}

void OutputSection::limiterSwitched (bool on)
{
    limiterOnState = on;
    // With a notification the button would act as if clicked, and its onClick would write the
    // parameter again.
    limiterChip.setToggleState (on, juce::dontSendNotification);
    enableLimiterControls();
}

// A running match or a learned trim lights the chip. If a match ends before the editor's tick has
// reported a trim, the chip goes dark until setAutoLit (true) arrives.
void OutputSection::autoLevelSwitched (bool on)
{
    autoLevelOn = on;
    autoChip.setToggleState (on || autoLit, juce::dontSendNotification);
    autoChip.progress = 0.0f;
    if (on)
    {
        // The chip fills over the four seconds the processor measures.
        autoChip.animationDurationMs = outputAutoSweepMs;
        autoChip.startSweep();
    }
    else
    {
        autoChip.stopSweep();
        autoChip.repaint();
    }
}

// During a match the flag is only stored and the chip stays lit; autoLevelSwitched (false) applies
// it afterwards. The comparison spares the chip a needless update on the editor's repeated ticks.
void OutputSection::setAutoLit (bool lit)
{
    autoLit = lit;
    if (! autoLevelOn && autoChip.getToggleState() != lit)
        autoChip.setToggleState (lit, juce::dontSendNotification);
}

void OutputSection::advancedOpenChanged (bool open)
{
    // Absorbs the repeated value that the reaction posts after construction.
    if (open == advOpen)
        return;
    advOpen = open;
    advancedChip.setToggleState (open, juce::dontSendNotification);
    // The new layout is in place before the owner is told, so the callback finds the panel in its
    // final state.
    showView();
    if (onAdvancedChanged != nullptr)
        onAdvancedChanged (advOpen);
}

void OutputSection::showView()
{
    for (auto which : { OutputKnob::release, OutputKnob::lookahead })
    {
        getKnob (which).setVisible (advOpen);
        getCaption (which).setVisible (advOpen);
    }
    meter.setVisible (! advOpen);
    // Called by hand because the panel's size has not changed, yet the number of lanes has.
    resized();
}

void OutputSection::runOutputAuto()
{
    // Checked before anything is written, so without a usable match switch the click leaves the
    // limiter and bypass as they were.
    if (dynamic_cast<juce::AudioParameterBool*> (parameters.getParameter (ParameterIds::outputAutoLevel)) == nullptr)
        return;
    // A running match takes precedence over a learned trim: with both flags set, the first click
    // cancels the match and a later one clears the trim.
    if (autoLevelOn)
    {
        writeInGesture (ParameterIds::outputAutoLevel, false);
        return;
    }
    // autoLit is not changed here; the chip goes dark when the owner reports the trim gone through
    // setAutoLit (false).
    if (autoLit)
    {
        if (onOutputAutoCleared != nullptr)
            onOutputAutoCleared();
        return;
    }
    writer.setBool (ParameterIds::globalBypass, false);
    setBoolParameter (ParameterIds::outputOn, true);
    setBoolParameter (ParameterIds::limiterOn, true);
    setFloatParameter (ParameterIds::limiterCeilingDb, autoCeilingDb);
    setFloatParameter (ParameterIds::limiterReleaseMs, autoReleaseMs);
    setFloatParameter (ParameterIds::limiterLookaheadMs, autoLookaheadMs);
    // Written last, so that bypass, section and limiter are already set when the match is switched
    // on.
    writeInGesture (ParameterIds::outputAutoLevel, true);
}

// Requires a scope label in the knob's row; the constructor connects just the knobs that have one.
// A ceiling of -1 is reported as "CEILING -1.0 dB".
void OutputSection::knobChanged (OutputKnob which)
{
    const auto& knob = getKnob (which);
    SectionControls::reportKnob (*this, ScopeFeed::levelOrAutoText, knob, specOf (which).scopeLabel (knob.getValue()));
}

DetentRotarySlider& OutputSection::getKnob (OutputKnob which) noexcept
{
    return knobs[(size_t) which].knob;
}

juce::Label& OutputSection::getCaption (OutputKnob which) noexcept
{
    return knobs[(size_t) which].caption;
}

void OutputSection::resized()
{
    const auto frame = SectionControls::PanelFrame::of (getWidth(), getHeight());
    SectionControls::layoutHeaderRow (frame.headerBar, { &advancedChip, &limiterChip }, {}, SectionControls::headerChipGap);
    const auto autoWidth = ChipButton::widthForText (autoChip.getButtonText());
    // AUTO is placed apart from the other two chips, its right edge on the right end of the header
    // bar.
    autoChip.setBounds (SectionControls::chipRowOf (frame.headerBar).withX (frame.headerBar.getRight() - autoWidth).withWidth (autoWidth));

    const auto lane = [this] (OutputKnob which) -> SectionControls::KnobLane
    { return { &getCaption (which), &getKnob (which) }; };
    const auto& area = frame.knobArea;
    if (advOpen)
    {
        const auto lanes = UiStyle::makeKnobLanes (area, 5, 8, 0);
        const auto laneWidth = lanes[0].getWidth();
        // The tighter of height and width decides, within 22 to 40. An area 100 high with lanes 50
        // wide gives min (37, 38) = 37, and a value box of 37 + 6 = 43.
        const auto knobSize = juce::jlimit (22, 40, juce::jmin (juce::jmax (area.getHeight(), 14) - 63, laneWidth - 12));
        const auto valueBoxWidth = juce::jmin (juce::jmax (knobSize, 32) + 6, laneWidth);
        SectionControls::placeKnobLanes (lanes, { lane (OutputKnob::trim), lane (OutputKnob::push), lane (OutputKnob::ceiling), lane (OutputKnob::release), lane (OutputKnob::lookahead) }, knobSize, valueBoxWidth);
        return;
    }

    // Four lanes for three knobs: placeKnobLanes() stops at the shorter list, which leaves the
    // fourth lane to the meter.
    const auto lanes = UiStyle::makeKnobLanes (area, 4, 18, 0);
    const auto valueBoxWidth = juce::jmin (lanes[0].getWidth(), 50);
    SectionControls::placeKnobLanes (lanes, { lane (OutputKnob::trim), lane (OutputKnob::push), lane (OutputKnob::ceiling) }, frame.knobSize, valueBoxWidth);
    const auto& meterLane = lanes[3];
    const auto meterWidth = juce::jmin (meterLane.getWidth(), 30);
    // Centred in its lane and at least 60 high: a lane at x 200, 50 wide, puts a meter 30 wide at
    // 200 + 25 - 15 = 210.
    meter.setBounds (meterLane.getX() + meterLane.getWidth() / 2 - meterWidth / 2, meterLane.getY() + 12, meterWidth, juce::jmax (meterLane.getHeight() - 14, 60));
}
