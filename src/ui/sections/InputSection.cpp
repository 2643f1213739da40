/*
 * Ties the input gain and the two input filters to the parameter tree and keeps the shortcut chips
 * and the dimming in step with them. Knob moves reach the parameters through the slider
 * attachments, while the filter switches and the shortcuts go through the parameter writer. After
 * a filter change of its own the panel re-reads the parameters, relights the chips and then calls
 * the editor's hook; a switch changed from elsewhere comes in through the two posted reactions.
 * Which chip is lit is worked out from the parameters at each refresh, so a path that changes a
 * filter has to end in one.
 */
#include "ui/sections/InputSection.h"

#include "parameters/ParameterIds.h"
#include "ui/sections/SectionBindings.h"
#include "ui/sections/SectionControls.h"
#include "ui/widgets/KnobMeta.h"

#include <cmath>
#include <tuple>

namespace
{
using InputFilterShortcuts::Shortcut;

constexpr const char* inputAutoTooltip = "Input Auto - listen to clear voice level and peaks, then set conservative gain plus a safe vocal low-cut.";
constexpr const char* flatTooltip = "FLAT - disable both HPF and LPF. Use this for an unfiltered input.";
constexpr const char* lowCutTooltip = "LOWCUT - enable an 80 Hz HPF and disable the LPF. Click the lit shortcut again to return to FLAT.";
constexpr const char* phoneTooltip = "PHONE - enable a 150 Hz HPF and 5 kHz LPF for a deliberate narrow-band voice effect. Click again for FLAT.";
constexpr const char* gainTooltip = "Input Gain - set the level feeding every later section. Reduce it if the source or analog stages overload.";
constexpr const char* highPassTooltip = "HPF cutoff - dragging this knob enables the high-pass filter. Use FLAT to disable both input filters.";
constexpr const char* lowPassTooltip = "LPF cutoff - dragging this knob enables the low-pass filter. Use FLAT to disable both input filters.";

/** "+0.0 dB", "-3.5 dB": the gain in tenths of a decibel, signed. */
juce::String signedDecibels (double db)
{
    // Rounding to whole tenths first lets the sign follow the rounded number: -0.04 dB becomes 0
    // tenths and reads "+0.0 dB", while -3.46 dB becomes -35 tenths and reads "-3.5 dB".
    const auto tenths = juce::roundToInt (db * 10.0);
    // The sign is put in front by hand because the integer division drops it below one decibel: -5
    // tenths would give a plain 0 before the point.
    return (tenths < 0 ? "-" : "+") + juce::String (std::abs (tenths) / 10) + "." + juce::String (std::abs (tenths) % 10) + " dB";
}

} // namespace

// The empty fourth field of the pass style replaces the default rejection label, so a pass that
// heard too little is not reported to the scope.
InputSection::InputSection (juce::AudioProcessorValueTreeState& tree)
    : ListeningSection ("INPUT", { ScopeFeed::levelOrAutoText, 0.01f, "AUTO INPUT", {} }),
      parameters (tree),
      writer (tree),
      highPassSwitch (tree.getParameter (ParameterIds::inputHpfEnable)),
      lowPassSwitch (tree.getParameter (ParameterIds::inputLpfEnable))
{
    // Attached before the onValueChange handlers are set, so the values pushed into the knobs here
    // reach neither the scope nor the editor's hook.
    gainAttachment = SectionBindings::attach<SliderAttachment> (parameters, ParameterIds::inputGainDb, gainKnob);
    highPassAttachment = SectionBindings::attach<SliderAttachment> (parameters, ParameterIds::inputHpfHz, highPassKnob);
    lowPassAttachment = SectionBindings::attach<SliderAttachment> (parameters, ParameterIds::inputLpfHz, lowPassKnob);

    onParam = parameters.getRawParameterValue (ParameterIds::inputEnabled);
    onLedClicked = [this]
    { writer.toggleBool (ParameterIds::inputEnabled); };

    for (auto [caption, text] : { std::pair { &gainCaption, "GAIN" }, std::pair { &highPassCaption, "HPF" }, std::pair { &lowPassCaption, "LPF" } })
    {
        SectionControls::setUpCaption (*caption, text);
        addAndMakeVisible (*caption);
    }

    for (auto [chip, tooltip] : { std::pair { &flatChip, flatTooltip }, std::pair { &lowCutChip, lowCutTooltip }, std::pair { &phoneChip, phoneTooltip } })
    {
        // A click flips the chip's own toggle state before onClick runs; the refresh that follows
        // overwrites it. Clicking the lit FLAT, for example, first puts it out and the refresh
        // lights it again.
        chip->setClickingTogglesState (true);
        chip->setTooltip (tooltip);
        addAndMakeVisible (*chip);
    }
    for (const auto shortcut : InputFilterShortcuts::all)
        getShortcutChip (shortcut).onClick = [this, shortcut]
        { chooseShortcut (shortcut); };

    autoChip.setTooltip (inputAutoTooltip);
    addAndMakeVisible (autoChip);

    gainKnob.setName ("Input Gain");
    highPassKnob.setName ("HPF");
    lowPassKnob.setName ("LPF");
    // Comes after the attachment, which gives the slider the parameter's range; in the other order
    // this range would be replaced.
    gainKnob.setRange (-24.0, 24.0, 0.1);
    SectionControls::styleValueText (gainKnob);
    for (auto* knob : { &highPassKnob, &lowPassKnob })
        SectionControls::setUpValueText (
            *knob, [] (double hz)
            { return formatHzShort (hz); },
            SectionControls::ShownText::refreshedNow);
    for (auto* knob : { &gainKnob, &highPassKnob, &lowPassKnob })
        addAndMakeVisible (*knob);

    gainKnob.onValueChange = [this]
    { gainKnobChanged(); };
    highPassKnob.onValueChange = [this]
    { filterKnobChanged (Knob::highPass); };
    lowPassKnob.onValueChange = [this]
    { filterKnobChanged (Knob::lowPass); };
    // The switch hangs on the start of a drag and not on a value change: choosing FLAT also moves
    // the cut-off knobs, and a handler on the value would switch the filters straight back on.
    highPassKnob.onDragStart = [this]
    { switchFilterOnForDrag (ParameterIds::inputHpfEnable); };
    lowPassKnob.onDragStart = [this]
    { switchFilterOnForDrag (ParameterIds::inputLpfEnable); };

    gainKnob.setTooltip (gainTooltip);
    highPassKnob.setTooltip (highPassTooltip);
    lowPassKnob.setTooltip (lowPassTooltip);

    KnobMeta::setupKnobMeta (gainKnob, parameters, ParameterIds::inputGainDb, KnobMeta::zeroAndHalfTicks, true, true, KnobMeta::accentAltRing, false);
    KnobMeta::setupKnobMeta (highPassKnob, parameters, ParameterIds::inputHpfHz, KnobMeta::plainScale, false, false, KnobMeta::accentAltRing, false);
    KnobMeta::setupKnobMeta (lowPassKnob, parameters, ParameterIds::inputLpfHz, KnobMeta::plainScale, false, false, KnobMeta::accentAltRing, true);

    refreshFilterShortcutChips();

    const auto refreshChips = [this] (float)
    { refreshFilterShortcutChips(); };
    // Only the switches are watched here. A cut-off changed from outside moves its knob through
    // the attachment, and the knob's onValueChange refreshes the chips.
    highPassSwitchReaction = PostedParameterReaction::to (*this, parameters, ParameterIds::inputHpfEnable, refreshChips);
    lowPassSwitchReaction = PostedParameterReaction::to (*this, parameters, ParameterIds::inputLpfEnable, refreshChips);
}

// Members are destroyed in reverse order of declaration, so each attachment, declared after its
// knob, lets go of the knob while it still exists. Keep that order in the class.
InputSection::~InputSection() = default;

void InputSection::setBoolParam (const juce::String& id, bool on)
{
    writer.setBool (id, on);
}

// Takes the value in the parameter's own unit, 80.0 for 80 Hz, not normalised to 0..1.
void InputSection::setFloatParam (const juce::String& id, float plainValue)
{
    writer.setFloat (id, plainValue);
}

// Asks the parameters and not the chip, whose toggle state a click flips before the shortcut has
// acted.
bool InputSection::isLowCutShortcutActive() const
{
    return InputFilterShortcuts::matching (InputFilterShortcuts::FilterState::read (parameters)) == Shortcut::lowCut;
}

bool InputSection::isPhoneShortcutActive() const
{
    return InputFilterShortcuts::matching (InputFilterShortcuts::FilterState::read (parameters)) == Shortcut::phone;
}

void InputSection::refreshFilterShortcutChips()
{
    // With no match the optional is empty and equals none of the shortcuts, so all three chips go
    // dark, as with the high-pass on at 100 Hz and the low-pass off.
    const auto lit = InputFilterShortcuts::matching (InputFilterShortcuts::FilterState::read (parameters));
    // Set without a notification: a notified toggle change calls onClick, which would choose a
    // shortcut again.
    for (const auto shortcut : InputFilterShortcuts::all)
        getShortcutChip (shortcut).setToggleState (lit == shortcut, juce::dontSendNotification);
    applyFilterDimming();
}

void InputSection::applyFilterDimming()
{
    // A missing switch reads off, as in the shortcuts' reading of the filters.
    const auto isOn = [] (const juce::RangedAudioParameter* filterSwitch)
    { return filterSwitch != nullptr && filterSwitch->getValue() >= 0.5f; };
    // A component repaints only when its opacity changes.
    for (auto [knob, caption, on] : { std::tuple { &highPassKnob, &highPassCaption, isOn (highPassSwitch) }, std::tuple { &lowPassKnob, &lowPassCaption, isOn (lowPassSwitch) } })
    {
        // A dimmed knob has an opacity of about 0.48 but is not disabled here, since dragging it
        // is what switches its filter on.
        const auto alpha = on ? 1.0f : dimmedAlpha;
        knob->setAlpha (alpha);
        caption->setAlpha (alpha);
    }
}

void InputSection::updateSectionInteractivityAndLook()
{
    // The base sets every child's opacity when the section switches, the filter knobs' included.
    ListeningSection::updateSectionInteractivityAndLook();
    applyFilterDimming();
}

// By now the pass has written its settings through decideAutoResult, which is set from outside, so
// the panel catches up as after a change of its own.
void InputSection::autoResultWritten()
{
    filtersChanged();
}

// The panel is refreshed first, so the editor's hook finds the chips already right. One shortcut
// can come here more than once: each cut-off write that moves a knob does, and so does the end of
// chooseShortcut.
void InputSection::filtersChanged()
{
    refreshFilterShortcutChips();
    if (onFiltersChanged != nullptr)
        onFiltersChanged();
}

void InputSection::chooseShortcut (Shortcut clicked)
{
    // The lit LOWCUT or PHONE clicked again goes back to FLAT.
    const auto lit = InputFilterShortcuts::matching (InputFilterShortcuts::FilterState::read (parameters));
    // PHONE clicked while lit becomes FLAT: both filters off, the cut-offs back at 20 Hz and 20
    // kHz. FLAT itself is exempt and is simply applied again.
    const auto chosen = clicked != Shortcut::flat && lit == clicked ? Shortcut::flat : clicked;

    const auto settings = InputFilterShortcuts::settingsOf (chosen);
    // The cut-off writes move the knobs, whose handlers refresh the chips midway. From PHONE to
    // LOWCUT, 80 Hz with the low-pass still on matches nothing until the next write; the closing
    // filtersChanged shows the settled state.
    setBoolParam (ParameterIds::inputHpfEnable, settings.highPassOn);
    setFloatParam (ParameterIds::inputHpfHz, settings.highPassHz);
    setBoolParam (ParameterIds::inputLpfEnable, settings.lowPassOn);
    setFloatParam (ParameterIds::inputLpfHz, settings.lowPassHz);

    filtersChanged();
    // Names the shortcut applied, not the one clicked: the lit PHONE clicked again reports "FLAT".
    if (onShortcutChosen != nullptr)
        onShortcutChosen (InputFilterShortcuts::nameOf (chosen));
}

// The chips answer before the knob has moved: with both filters off and the high-pass at 20 Hz,
// switching it on already puts out FLAT, as no shortcut matches.
void InputSection::switchFilterOnForDrag (const char* enableId)
{
    setBoolParam (enableId, true);
    filtersChanged();
}

// Also runs when the host or a preset moves the gain, since the attachment sets the slider with a
// notification.
void InputSection::gainKnobChanged()
{
    emitScopeEventTyped (ScopeFeed::levelOrAutoText, "GAIN " + signedDecibels (gainKnob.getValue()), 0.0f, 0.0f, SectionControls::linearPosition (gainKnob));
}

void InputSection::filterKnobChanged (Knob which)
{
    const auto highPass = which == Knob::highPass;
    const auto& knob = highPass ? highPassKnob : lowPassKnob;
    // The scope draws a cut-off from its frequency: the high-pass sends it as the band's top, the low-pass as its
    // bottom.
    const auto hz = (float) knob.getValue();
    emitScopeEventTyped (highPass ? ScopeFeed::inputHighPass : ScopeFeed::inputLowPass,
                         (highPass ? "HPF " : "LPF ") + formatHzShort (knob.getValue()),
                         highPass ? 0.0f : hz,
                         highPass ? hz : 0.0f,
                         SectionControls::linearPosition (knob));
    // A JUCE slider tells its listeners, the attachment among them, before it calls onValueChange,
    // so the parameter already holds the new cut-off. With the low-pass off, going from 83 to 85
    // Hz puts out LOWCUT here.
    filtersChanged();
}

juce::String InputSection::formatHzShort (double hz)
{
    if (hz < 1000.0)
        return juce::String (std::lround (hz)) + " Hz";
    const auto kilohertz = hz / 1000.0;
    if (kilohertz < 10.0)
        return juce::String (kilohertz, 1) + " k";
    return juce::String (std::lround (kilohertz)) + " k";
}

DetentRotarySlider& InputSection::getKnob (Knob which) noexcept
{
    // With no default case, a compiler can warn when a new Knob is left out; gain leaves by the
    // break so that the function still ends in a return.
    switch (which)
    {
        case Knob::highPass: return highPassKnob;
        case Knob::lowPass: return lowPassKnob;
        case Knob::gain: break;
    }
    return gainKnob;
}

juce::Label& InputSection::getCaption (Knob which) noexcept
{
    switch (which)
    {
        case Knob::highPass: return highPassCaption;
        case Knob::lowPass: return lowPassCaption;
        case Knob::gain: break;
    }
    return gainCaption;
}

ChipButton& InputSection::getShortcutChip (Shortcut shortcut) noexcept
{
    switch (shortcut)
    {
        case Shortcut::lowCut: return lowCutChip;
        case Shortcut::phone: return phoneChip;
        case Shortcut::flat: break;
    }
    return flatChip;
}

void InputSection::resized()
{
    const auto frame = SectionControls::PanelFrame::of (getWidth(), getHeight());
    SectionControls::layoutHeaderRow (frame.headerBar, { &autoChip, &flatChip, &lowCutChip, &phoneChip }, {}, SectionControls::headerChipGap);
    SectionControls::layoutKnobLanes (frame,
                                      { { &gainCaption, &gainKnob }, { &highPassCaption, &highPassKnob }, { &lowPassCaption, &lowPassKnob } },
                                      0);
}
