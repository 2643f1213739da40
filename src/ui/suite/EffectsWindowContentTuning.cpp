/*
 * Turns the pitch readings on the meter bus into the text and levels of four readout cells and
 * into a status chip. wireTuningPanel reads the mode once directly and registers the parameter
 * reactions, whose first run also brings in the on switch; updateReadouts then picks between live
 * readings and a resting display. Both paths hand activity and confidence to setChipReadings, and
 * the chip's words and colour follow from those two numbers and the two cached flags. The order
 * inside showReadings matters: the correction cell's level reads the activity that setChipReadings
 * has just stored.
 */
#include "ui/suite/EffectsWindowContent.h"

#include "parameters/ParameterIds.h"
#include "ui/suite/TuningStyles.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"

#include <cmath>

// The tuning panel's live side: the readout cells and the status chip follow the meter data bus on every tick while
// tuning is on or Find Key listens, and rest otherwise; reactions to the tuning parameters keep the selectors'
// enablement, the dimming and the chip in step; a style the user picks writes its knob values.
namespace
{
namespace Id = ParameterIds;

/** A reading from the bus, 0 when it is not a number. */
float finiteOrZero (float value)
{
    // An infinity becomes 0 as well, so callers can compare, round and format the result without
    // checks of their own.
    return std::isfinite (value) ? value : 0.0f;
}

float unit (float value)
{
    // The NaN has to go before the clamp: comparisons with it are false, so jlimit would hand it
    // back unchanged.
    return juce::jlimit (0.0f, 1.0f, finiteOrZero (value));
}

struct ChipLook
{
    const char* text;
    juce::Colour colour;
};

// The order of the tests is the precedence: off beats live mode, live mode beats activity, and
// confidence counts only once activity is 0.06 or less. With tuning on outside live mode and a
// confidence of 0.3, activity 0.1 gives "Correcting" and 0.05 gives "Listening".
ChipLook chipLook (bool tuningOn, bool liveMode, float activity, float confidence)
{
    if (! tuningOn)
        return { "Off", juce::Colour (0xff27303a) };
    if (liveMode)
        return { "Live Safe", HeaderLook::accentOrange.withAlpha ((juce::uint8) 0xd1) };
    if (activity > 0.06f)
        return { "Correcting", HeaderLook::accentTeal.withAlpha ((juce::uint8) 0xe6) };
    return { confidence > 0.2f ? "Listening" : "Armed", juce::Colour (0xff344456) };
}

/** Semitones with two decimals and an explicit sign: "+0.35 st", "-1.20 st"; "0 st" below a hundredth. */
juce::String correctionText (float semitones)
{
    // Without this, 0.004 would show as a signed zero, "+0.00 st".
    if (std::abs (semitones) < 0.01f)
        return "0 st";
    // A negative number brings its own minus sign, so only the plus is added by hand.
    return (semitones > 0.0f ? "+" : "") + juce::String (semitones, 2) + " st";
}
} // namespace

juce::String EffectsWindowContent::pitchNameFromMidi (float midiNote)
{
    static const char* const names[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    if (! std::isfinite (midiNote))
        return "--";

    // The clamp keeps the rounded value well inside the range of int.
    const auto note = juce::roundToInt (juce::jlimit (-10000.0f, 10000.0f, midiNote));
    // The remainder of a negative number is negative in C++, hence the second step: note -1 gives
    // -1, then 11, which is "B".
    const auto pitchClass = ((note % 12) + 12) % 12;
    // Taking the pitch class off first makes the division exact, also below zero. Note 69 gives
    // (69 - 9) / 12 - 1 = 4, so "A4"; note -1 gives (-1 - 11) / 12 - 1 = -2, so "B-2".
    const auto octave = (note - pitchClass) / 12 - 1;
    return juce::String (names[pitchClass]) + juce::String (octave);
}

juce::String EffectsWindowContent::getTuningStatus() const
{
    return chipLook (tuningOnCached, liveModeCached, correctionActivity, lockConfidence).text;
}

juce::Rectangle<int> EffectsWindowContent::getStatusChipArea() const noexcept
{
    if (tuningPanelArea.isEmpty())
        return {};
    // Starting 118 px before the panel's right edge and 104 px wide, the chip leaves a 14 px
    // margin there.
    return { tuningPanelArea.getRight() - 118, tuningPanelArea.getY() + 8, 104, 18 };
}

void EffectsWindowContent::paintStatusChip (juce::Graphics& g) const
{
    const auto chip = getStatusChipArea();
    if (chip.isEmpty())
        return;

    const auto look = chipLook (tuningOnCached, liveModeCached, correctionActivity, lockConfidence);
    g.setColour (look.colour);
    g.fillRoundedRectangle (chip.toFloat(), 5.0f);
    g.setFont (CvFonts::captionText (11.752f));
    g.setColour (juce::Colour (tuningOnCached ? 0xffffffff : 0xffe8eef2));
    g.drawText (look.text, chip.withTrimmedLeft (7).withWidth (90), juce::Justification::centred, true);
}

void EffectsWindowContent::wireTuningPanel()
{
    const auto* modeValue = state->getRawParameterValue (Id::mode);
    // Mode 0 is the live one. It is read directly because the reactions below answer only later,
    // through the message queue.
    liveModeCached = modeValue != nullptr && juce::roundToInt (modeValue->load()) == 0;

    findKeyButton.onClick = [safe = juce::Component::SafePointer<EffectsWindowContent> (this)]
    {
        if (safe != nullptr)
            safe->startFindKey();
    };

    // Only the user's pick applies a style: a style restored by a preset, an A/B slot or a saved state comes with the
    // knob values saved beside it, which it must not overwrite.
    styleBox.onChange = [safe = juce::Component::SafePointer<EffectsWindowContent> (this)]
    {
        if (safe != nullptr && safe->styleBox.isOperatedByUser())
            TuningStyles::apply (*safe->state, safe->styleBox.getSelectedItemIndex());
    };

    using Reaction = void (*) (EffectsWindowContent&, float value);
    // Lambdas without captures convert to plain function pointers, which a posted call can copy
    // and use after this local table is gone.
    const std::pair<const char*, Reaction> reactions[] {
        { Id::tuningOn, [] (EffectsWindowContent& content, float value)
          {
              content.tuningOnCached = value >= 0.5f;
              content.updateTuningControlStates();
              content.setReadoutsDimmed();
              content.repaint (content.getStatusChipArea());
          } },
        { Id::mode, [] (EffectsWindowContent& content, float value)
          {
              content.liveModeCached = juce::roundToInt (value) == 0;
              content.setReadoutsDimmed();
              content.repaint (content.getStatusChipArea());
          } },
        { Id::tuningMode, [] (EffectsWindowContent& content, float)
          { content.updateTuningControlStates(); } },
        { Id::tuningScale, [] (EffectsWindowContent& content, float)
          { content.updateTuningControlStates(); } },
    };
    // Posted, so that the selectors' own attachments have shown the change by the time a reaction reads them.
    for (const auto& [id, react] : reactions)
    {
        auto* parameter = state->getParameter (id);
        if (parameter == nullptr)
            continue;
        // A call already posted is not cancelled when the attachment goes, so it may run after the
        // content has been deleted; the safe pointer turns it into a no-op then. The react = react
        // capture is needed because a structured binding cannot be captured by name before C++20.
        auto reaction = std::make_unique<juce::ParameterAttachment> (*parameter, [safe = juce::Component::SafePointer<EffectsWindowContent> (this), react = react] (float value)
                                                                     { juce::MessageManager::callAsync ([safe, react, value]
                                                                                                        {
                                                                                                            if (safe != nullptr)
                                                                                                                react (*safe, value); }); });
        // Sends the current value down the same path, so the switch state, the enablement and the
        // dimming are set without waiting for a first change.
        reaction->sendInitialUpdate();
        // An attachment listens only as long as it exists, so the vector has to keep it.
        tuningReactions.push_back (std::move (reaction));
    }
}

void EffectsWindowContent::updateReadouts()
{
    // findKeyArmed is not a parameter and has no reaction in the wiring above, so the dimming is
    // refreshed on each call.
    setReadoutsDimmed();
    if (findKeyArmed || tuningOnCached)
        showReadings();
    else
        restReadouts();
}

void EffectsWindowContent::setReadoutsDimmed()
{
    const auto dimmed = ! tuningOnCached && ! findKeyArmed;
    for (auto* readout : { &inReadout, &targetReadout, &lockReadout, &corrReadout })
        readout->setDimmed (dimmed);
}

void EffectsWindowContent::setChipReadings (float activity, float confidence)
{
    // The old words must be taken before the fields change. Comparing words instead of numbers
    // saves repaints: activity going from 0.2 to 0.5 leaves "Correcting" as it was.
    const auto shown = getTuningStatus();
    correctionActivity = activity;
    lockConfidence = confidence;
    if (getTuningStatus() != shown)
        repaint (getStatusChipArea());
}

void EffectsWindowContent::showReadings()
{
    // Relaxed loads give no order between the values, so one tick may combine readings from two
    // updates of the bus.
    const auto hz = finiteOrZero (bus.tuningPitchHz.load (std::memory_order_relaxed));
    const auto rawTarget = bus.tuningTargetNote.load (std::memory_order_relaxed);
    // A bad target becomes -1 and not 0, because 0 is a valid note and would be named.
    const auto target = std::isfinite (rawTarget) ? rawTarget : -1.0f;
    const auto confidence = unit (bus.tuningConfidence.load (std::memory_order_relaxed));
    const auto correction = finiteOrZero (bus.tuningCorrection.load (std::memory_order_relaxed));
    setChipReadings (unit (bus.tuningActivity.load (std::memory_order_relaxed)), confidence);

    // The 20 Hz floor also keeps a zero reading out of the logarithm below.
    const auto pitched = confidence > 0.2f && hz > 20.0f;
    // 440 Hz is note 69 and each octave is 12 notes: 220 Hz gives 12 * -1 + 69 = 57, "A3".
    inReadout.setValueText (pitched ? pitchNameFromMidi (12.0f * std::log2 (hz / 440.0f) + 69.0f) : "--");
    inReadout.setLevel (pitched ? juce::jmin (1.0f, 0.65f * confidence) : 0.0f);

    // A target that goes is still named for eleven more ticks, so that short gaps between notes do not flicker.
    juce::String targetName;
    if (tuningOnCached && target >= 0.0f)
    {
        heldTargetName = pitchNameFromMidi (target);
        // Twelve, because the count drops before it is tested: the first tick without a target
        // leaves 11, the eleventh leaves 1, and the twelfth drops the name.
        targetHoldTicks = 12;
        targetName = heldTargetName;
    }
    else if (tuningOnCached)
    {
        targetHoldTicks = juce::jmax (0, targetHoldTicks - 1);
        if (targetHoldTicks > 0)
            targetName = heldTargetName;
    }
    else
    {
        // Reached when Find Key listens with tuning off. Emptying the hold keeps an old name from
        // coming back once tuning is turned on.
        heldTargetName.clear();
        targetHoldTicks = 0;
    }
    targetReadout.setValueText (targetName.isNotEmpty() ? targetName : "--");
    targetReadout.setLevel (targetName.isNotEmpty() ? confidence : 0.0f);
    targetReadout.setAccent (HeaderLook::accentTeal);

    lockReadout.setValueText (juce::String (std::lround (100.0f * confidence)) + "%");
    lockReadout.setLevel (confidence);

    corrReadout.setValueText (correctionText (correction));
    corrReadout.setLevel (correctionActivity);
    corrReadout.setAccent (correction >= 0.0f ? HeaderLook::accentTeal : HeaderLook::accentOrange);
}

void EffectsWindowContent::restReadouts()
{
    // Zeroing both readings means that tuning turned on again outside live mode starts from
    // "Armed" and not from an old state.
    setChipReadings (0.0f, 0.0f);
    heldTargetName.clear();
    targetHoldTicks = 0;
    for (auto [readout, text] : { std::pair { &inReadout, "--" }, { &targetReadout, "--" }, { &lockReadout, "0%" }, { &corrReadout, "0 st" } })
    {
        readout->setValueText (text);
        readout->setLevel (0.0f);
    }
}
