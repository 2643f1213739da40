/*
 * Ties the tape controls to the parameter tree and turns their changes into scope reports, overlay
 * notices and view switches. The constructor attaches the parameters first and hooks up the change
 * callbacks late, so the values loaded while building do not pass through them. Later, a turned
 * knob goes through knobChanged, which may first copy its value to the linked partner while
 * internalUpdate blocks the copy back. The advOpen flag picks the visible knobs and the lanes that
 * resized lays out; the ADV chip and changes of its parameter both update it.
 */
#include "ui/sections/TapeSection.h"

#include "parameters/ParameterIds.h"
#include "ui/auto/ParameterGestureWriter.h"
#include "ui/sections/SectionBindings.h"
#include "ui/sections/SectionControls.h"

namespace
{
using TapeSectionTexts::specOf;

constexpr int selectorWidth = 72;

// Lanes run left to right in the order of these two lists. showsKnob treats a knob missing from
// basicKnobs as advanced, so together the lists must name each TapeKnob once.
constexpr std::array<TapeKnob, 3> basicKnobs { TapeKnob::saturation, TapeKnob::push, TapeKnob::tone };
constexpr std::array<TapeKnob, 4> advancedKnobs { TapeKnob::bias, TapeKnob::headBump, TapeKnob::wow, TapeKnob::flutter };
} // namespace

TapeSection::TapeSection (juce::AudioProcessorValueTreeState& tree)
    : ListeningSection ("TAPE", { ScopeFeed::micPreAndTape, 0.01f, "AUTO TAPE", "AUTO NEEDS VOICE" }),
      parameters (tree),
      writer (tree)
{
    // The selector is bound before it has items; its selection is taken from the parameter once they exist.
    speedAttachment = SectionBindings::attach<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (parameters, ParameterIds::tapeMode, speedSelector);
    // The enum value doubles as the index into knobs, which has one place per entry of
    // allTapeKnobs.
    for (auto which : allTapeKnobs)
        knobs[(size_t) which].attachment = SectionBindings::attach<SliderAttachment> (parameters, specOf (which).parameterId, getKnob (which));

    onParam = parameters.getRawParameterValue (ParameterIds::tapeOn);
    onLedClicked = [this]
    { writer.toggleBool (ParameterIds::tapeOn); };

    for (auto which : allTapeKnobs)
    {
        auto& caption = getCaption (which);
        SectionControls::setUpCaption (caption, specOf (which).caption);
        addAndMakeVisible (caption);
    }

    SectionBindings::addItemsAndSelectChoice (speedSelector, { "7.5 ips", "15 ips", "30 ips" }, parameters, ParameterIds::tapeMode);
    UiStyle::applyHeaderComboStyle (speedSelector);
    addAndMakeVisible (speedSelector);

    autoChip.setTooltip (TapeSectionTexts::autoTooltip);
    addAndMakeVisible (autoChip);

    autoGainChip.setClickingTogglesState (true);
    autoGainChip.setTooltip (TapeSectionTexts::autoGainTooltip);
    autoGainAttachment = SectionBindings::attach<juce::AudioProcessorValueTreeState::ButtonAttachment> (parameters, ParameterIds::tapeAutoGain, autoGainChip);
    addAndMakeVisible (autoGainChip);

    // The stored view is read before the chip is set from it; without the parameter the panel
    // starts in the basic view.
    if (const auto* open = parameters.getRawParameterValue (ParameterIds::tapeAdvOpen))
        advOpen = open->load() >= 0.5f;
    advancedChip.setClickingTogglesState (true);
    advancedChip.setToggleState (advOpen, juce::dontSendNotification);
    advancedChip.setTooltip (TapeSectionTexts::advancedTooltip);
    advancedChip.onClick = [this]
    { advancedClicked(); };
    addAndMakeVisible (advancedChip);

    linkChip.setClickingTogglesState (true);
    linkChip.setTooltip (TapeSectionTexts::linkTooltip);
    linkChip.onClick = [this]
    { linkClicked(); };
    addAndMakeVisible (linkChip);

    for (auto which : allTapeKnobs)
    {
        const auto& knobRow = specOf (which);
        auto& knob = getKnob (which);
        knob.setName (knobRow.name);
        // This has to come after the attachments above: a slider attachment installs its own text
        // function and would replace this one if it were made later.
        SectionControls::setUpValueText (knob, knobRow.valueText, SectionControls::ShownText::refreshedNow);
        addAndMakeVisible (knob);
    }
    for (auto which : allTapeKnobs)
        specOf (which).tag (getKnob (which), parameters);

    // Applied once here so that the controls match the switch before any change of tapeOn arrives.
    setControlsEnabled (isSectionLive());
    onReaction = PostedParameterReaction::to (*this,
                                              parameters,
                                              ParameterIds::tapeOn,
                                              [this] (float on)
                                              {
                                                  setControlsEnabled (on >= 0.5f);
                                                  overlayChanged();
                                              });
    advancedOpenReaction = PostedParameterReaction::to (*this,
                                                        parameters,
                                                        ParameterIds::tapeAdvOpen,
                                                        [this] (float open)
                                                        { advancedOpenChanged (open >= 0.5f); });

    // Set only after the attachments have given the knobs their values; otherwise those first
    // values would be reported to the scope like turned knobs.
    for (auto which : allTapeKnobs)
        getKnob (which).onValueChange = [this, which]
        { knobChanged (which); };
    speedSelector.onChange = [this]
    { speedChanged(); };

    SectionControls::setSelectorTooltip (speedSelector, TapeSectionTexts::speedTooltip);
    for (auto which : allTapeKnobs)
        getKnob (which).setTooltip (specOf (which).tooltip);

    // Applies the starting view: with advOpen false, the four advanced knobs, their captions and
    // LINK are hidden.
    updateAdvVisibility();
}

TapeSection::~TapeSection() = default;

void TapeSection::syncFloatParam (const juce::String& id, float plainValue)
{
    // Put back as it was also when a listener of the parameter throws.
    const juce::ScopedValueSetter<bool> writing (internalUpdate, true);
    writer.setFloat (id, plainValue);
}

TapeOverlayInfo TapeSection::getTapeOverlayInfo() const
{
    const auto value = [this] (TapeKnob which)
    { return (float) knobs[(size_t) which].knob.getValue(); };

    TapeOverlayInfo info;
    info.on = isSectionLive();
    info.saturation = value (TapeKnob::saturation);
    info.push = value (TapeKnob::push);
    info.bump = value (TapeKnob::headBump);
    info.tone = value (TapeKnob::tone);
    // One figure stands for both transport depths, the larger: WOW 0.2 with FLUTTER 0.35 gives
    // 0.35.
    info.motion = juce::jmax (value (TapeKnob::flutter), value (TapeKnob::wow));
    // Item ids count from 1, so "15 ips" with id 2 becomes index 1. An empty selection has id 0
    // and gives -1.
    info.speedIndex = speedSelector.getSelectedId() - 1;
    return info;
}

void TapeSection::setControlsEnabled (bool enabled)
{
    for (juce::Component* control : { (juce::Component*) &speedSelector, (juce::Component*) &autoGainChip, (juce::Component*) &advancedChip, (juce::Component*) &linkChip })
        control->setEnabled (enabled);
    for (auto which : allTapeKnobs)
        getKnob (which).setEnabled (enabled);
    // Enabled whatever the argument, so a listen pass can still be started while the section is
    // off.
    autoChip.setEnabled (true);
}

void TapeSection::updateSectionInteractivityAndLook()
{
    // The base goes first so that the enabled states set here are the ones that remain.
    ListeningSection::updateSectionInteractivityAndLook();
    setControlsEnabled (isSectionLive());
}

void TapeSection::updateAdvVisibility()
{
    for (auto which : allTapeKnobs)
    {
        const auto shown = showsKnob (which);
        getKnob (which).setVisible (shown);
        getCaption (which).setVisible (shown);
    }
    linkChip.setVisible (advOpen);
    // Called directly because switching views leaves the panel's size unchanged, and JUCE calls
    // resized by itself only when the size changes.
    resized();
    repaint();
}

bool TapeSection::showsKnob (TapeKnob which) const noexcept
{
    const auto basic = std::find (basicKnobs.begin(), basicKnobs.end(), which) != basicKnobs.end();
    // True for a basic knob in the closed view and for an advanced one in the open view. BIAS is
    // not basic, so it shows only when advOpen is true.
    return basic != advOpen;
}

void TapeSection::autoResultWritten()
{
    overlayChanged();
}

void TapeSection::overlayChanged()
{
    if (onTapeOverlayChanged != nullptr)
        onTapeOverlayChanged();
}

void TapeSection::knobChanged (TapeKnob which)
{
    const auto value = getKnob (which).getValue();
    // A linked write's own echo (the partner following through its binding) is not copied back.
    if (isLinked() && ! internalUpdate)
    {
        // The FLUTTER knob is bound to tapeVibe, so each branch writes the partner's parameter.
        // With LINK on, turning WOW to 0.3 moves FLUTTER within the write; that nested call
        // reports "FLUTTER 30%" and copies nothing, then this call reports "WOW 30%", leaving the
        // turned knob's label last.
        if (which == TapeKnob::wow)
            syncFloatParam (ParameterIds::tapeVibe, (float) value);
        else if (which == TapeKnob::flutter)
            syncFloatParam (ParameterIds::tapeWow, (float) value);
    }
    SectionControls::reportKnob (*this, ScopeFeed::micPreAndTape, getKnob (which), specOf (which).scopeLabel (value));
    overlayChanged();
}

void TapeSection::speedChanged()
{
    // Done before the notice, since a listener may read the overlay info at once, where an empty
    // selection would be speed index -1.
    SectionBindings::keepAnItemSelected (speedSelector);
    overlayChanged();
}

void TapeSection::advancedClicked()
{
    // Updated before the parameter is written, so advancedOpenChanged finds the same state and
    // stops when that write is reported back.
    advOpen = advancedChip.getToggleState();
    // Every click is one gesture, also one that ends where the view started.
    if (auto* open = parameters.getParameter (ParameterIds::tapeAdvOpen))
        ParameterGestureWriter::writeInGesture (*open, advOpen ? 1.0f : 0.0f);
    updateAdvVisibility();
}

void TapeSection::advancedOpenChanged (bool open)
{
    if (open == advOpen)
        return;
    advOpen = open;
    // Without notification the chip's onClick does not run, so a change that came from the
    // parameter is not written to it again.
    advancedChip.setToggleState (open, juce::dontSendNotification);
    updateAdvVisibility();
}

void TapeSection::linkClicked()
{
    // The chip has already toggled when onClick runs, so this is the new state. Linking with WOW
    // at 0.1 and FLUTTER at 0.4 brings both to 0.1; unlinking leaves both where they are.
    const auto linked = isLinked();
    if (linked)
        syncFloatParam (ParameterIds::tapeVibe, (float) getKnob (TapeKnob::wow).getValue());
    if (onLinkChanged != nullptr)
        onLinkChanged (linked);
}

DetentRotarySlider& TapeSection::getKnob (TapeKnob which) noexcept
{
    return knobs[(size_t) which].knob;
}

juce::Label& TapeSection::getCaption (TapeKnob which) noexcept
{
    return knobs[(size_t) which].caption;
}

void TapeSection::resized()
{
    const auto frame = SectionControls::PanelFrame::of (getWidth(), getHeight());

    std::vector<ChipButton*> chips { &autoChip, &autoGainChip, &advancedChip };
    // LINK joins the row only while it is visible, so the basic view reserves no space for it.
    if (advOpen)
        chips.push_back (&linkChip);
    SectionControls::layoutHeaderRow (frame.headerBar, chips, { { &speedSelector, selectorWidth } }, SectionControls::headerChipGap);

    std::vector<SectionControls::KnobLane> lanes;
    const auto addLane = [this, &lanes] (TapeKnob which)
    { lanes.push_back ({ &getCaption (which), &getKnob (which) }); };
    // Only the visible knobs get lanes, so they share the full width: four lanes in the advanced
    // view, three in the basic one. The hidden knobs keep their former bounds.
    if (advOpen)
        std::for_each (advancedKnobs.begin(), advancedKnobs.end(), addLane);
    else
        std::for_each (basicKnobs.begin(), basicKnobs.end(), addLane);
    SectionControls::layoutKnobLanes (frame, lanes, 0);
}
