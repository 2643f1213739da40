/*
 * Binds the mic pre's selectors, knobs and AUTO GAIN chip to the parameter tree and sends the
 * stage's harmonic overlay to the scope. A control's change reaches its parameter through an
 * attachment, and the control's handler then builds the overlay from what the selectors and knobs
 * show. The power parameter comes back through a posted reaction that enables or disables the
 * controls. The constructor depends on its order: attachments first, then the selectors' items,
 * and the change handlers after both.
 */
#include "ui/sections/MicPreSection.h"

#include "parameters/ParameterIds.h"
#include "parameters/ParameterText.h"
#include "ui/sections/SectionBindings.h"
#include "ui/sections/SectionControls.h"
#include "ui/widgets/KnobMeta.h"
#include "ui/widgets/UiStyle.h"

namespace
{
constexpr const char* micPreAutoTooltip = "Mic Pre Auto - listen to voice level and headroom, then set a restrained Type, Focus, Drive, and Mix. AUTO GAIN keeps loudness matched while it is on.";
constexpr const char* micPreAutoGainTooltip = "Auto Gain - continuously match the mic pre's output loudness to its input so Type, Focus, and Drive change tone instead of level. Enabled by default; off keeps the raw level change.";
constexpr const char* typeTooltip = "Preamp Type - Tube is smooth/even, Transformer is weighty/punchy, and Solid State is faster with a harder odd-harmonic edge.";
constexpr const char* focusTooltip = "Focus - Low, Full, or High harmonic emphasis within the selected preamp model.";
constexpr const char* driveTooltip = "Drive - harmonic density and saturation. With AUTO GAIN on, level matching helps separate tone from gain.";
constexpr const char* mixTooltip = "Mix - blend the clean signal with the preamp-coloured path.";

// The header row: the two selectors at the right, Focus at the edge.
constexpr int typeSelectorWidth = 116;
constexpr int focusSelectorWidth = 84;

// The overlay counts a small mix as this much, so a driven stage still shows.
constexpr float leastOverlayMix = 0.2f;

using SectionControls::percentText;
} // namespace

// The style gives no rejection label, so a pass that heard too little reports the default "AUTO
// NEEDS VOICE".
MicPreSection::MicPreSection (juce::AudioProcessorValueTreeState& tree)
    : ListeningSection ("MIC PRE", { ScopeFeed::micPreAndTape, 0.08f, "AUTO MIC PRE" }),
      parameters (tree),
      writer (tree)
{
    // The selectors' items come after their attachments, which therefore find nothing to select at first.
    UiStyle::applyHeaderComboStyle (typeSelector);
    typeAttachment = SectionBindings::attach<ComboBoxAttachment> (parameters, ParameterIds::micPreType, typeSelector);
    UiStyle::applyHeaderComboStyle (focusSelector);
    focusAttachment = SectionBindings::attach<ComboBoxAttachment> (parameters, ParameterIds::micPreMode, focusSelector);
    driveAttachment = SectionBindings::attach<SliderAttachment> (parameters, ParameterIds::micPreDrive, driveKnob);
    mixAttachment = SectionBindings::attach<SliderAttachment> (parameters, ParameterIds::micPreMix, mixKnob);

    onParam = parameters.getRawParameterValue (ParameterIds::micPreOn);
    onLedClicked = [this]
    { writer.toggleBool (ParameterIds::micPreOn); };

    SectionControls::setUpCaption (driveCaption, "DRIVE");
    SectionControls::setUpCaption (mixCaption, "MIX");
    addAndMakeVisible (driveCaption);
    addAndMakeVisible (mixCaption);
    addAndMakeVisible (autoChip);
    autoGainAttachment = SectionBindings::attach<ButtonAttachment> (parameters, ParameterIds::micPreAutoGain, autoGainChip);
    addAndMakeVisible (autoGainChip);

    // A JUCE combo box attachment goes by an item's position among all items, so these must match
    // the parameter's choices in order and number: "Transformer", index 1 of 0..2, stands for the
    // normalised value 0.5.
    SectionBindings::addItemsAndSelectChoice (typeSelector, { "Tube", "Transformer", "Solid State" }, parameters, ParameterIds::micPreType);
    addAndMakeVisible (typeSelector);
    SectionBindings::addItemsAndSelectChoice (focusSelector, { "Low", "Full", "High" }, parameters, ParameterIds::micPreMode);
    addAndMakeVisible (focusSelector);

    driveKnob.setName ("Drive");
    mixKnob.setName ("Mix");
    for (auto* knob : { &driveKnob, &mixKnob })
    {
        // Follows the attachments, because a JUCE slider attachment installs the parameter's own
        // text functions and would replace these.
        SectionControls::setUpValueText (*knob, percentText, SectionControls::ShownText::refreshedNow);
        addAndMakeVisible (*knob);
    }
    KnobMeta::setupKnobMeta (driveKnob, parameters, ParameterIds::micPreDrive, KnobMeta::plainScale, false, true, KnobMeta::accentAltRing, false);
    KnobMeta::setupKnobMeta (mixKnob, parameters, ParameterIds::micPreMix, KnobMeta::plainScale, false, false, KnobMeta::accentAltRing, false);

    // Switched on (by the LED, the host or an AUTO pass), the panel also shows its overlay again.
    onStateReaction = PostedParameterReaction::to (*this,
                                                   parameters,
                                                   ParameterIds::micPreOn,
                                                   [this] (float on)
                                                   {
                                                       setControlsEnabled (on >= 0.5f);
                                                       // Needs no test of the new value: emitFocusOverlay
                                                       // returns by itself when the section is not live.
                                                       emitFocusOverlay();
                                                   });
    // With no reaction to report the switch, the controls start out usable.
    if (onStateReaction == nullptr)
        setControlsEnabled (true);

    // The change handlers come last, so that filling the selectors and taking over the parameters'
    // values does not send overlays from a half-built panel.
    typeSelector.onChange = [this]
    { selectorChanged (typeSelector); };
    focusSelector.onChange = [this]
    { selectorChanged (focusSelector); };
    driveKnob.onValueChange = [this]
    { knobChanged (Knob::drive); };
    mixKnob.onValueChange = [this]
    { knobChanged (Knob::mix); };

    autoChip.setTooltip (micPreAutoTooltip);
    autoGainChip.setTooltip (micPreAutoGainTooltip);
    typeSelector.setTooltip (typeTooltip);
    focusSelector.setTooltip (focusTooltip);
    driveKnob.setTooltip (driveTooltip);
    mixKnob.setTooltip (mixTooltip);
}

MicPreSection::~MicPreSection() = default;

void MicPreSection::setChoiceParam (const juce::String& id, int index)
{
    writer.setChoice (id, index);
}

void MicPreSection::setFloatParam (const juce::String& id, float plainValue)
{
    writer.setFloat (id, plainValue);
}

void MicPreSection::emitFocusOverlay()
{
    if (! isSectionLive())
        return;
    // The amount is drive times mix, with the mix counted as at least 0.2: drive 0.5 and mix 0.1
    // give 0.1 instead of 0.05, while mix 0.6 gives 0.3. Without drive it stays 0 at any mix. The
    // cast is there because jmax needs both arguments of one type.
    const auto amount = (float) (driveKnob.getValue() * juce::jmax (mixKnob.getValue(), (double) leastOverlayMix));
    emitScopeEventTyped (ScopeFeed::micPreAndTape,
                         "MIC PRE: " + typeSelector.getText() + " / HARMONICS: " + focusSelector.getText(),
                         0.0f,
                         0.0f,
                         juce::jlimit (0.0f, 1.0f, amount));
}

void MicPreSection::updateSectionInteractivityAndLook()
{
    ListeningSection::updateSectionInteractivityAndLook();
    // Comes after the base's greying, so this panel's own list of controls has the last word.
    setControlsEnabled (isSectionLive());
}

void MicPreSection::setControlsEnabled (bool enabled)
{
    // The list's type is spelled out because pointers to different control classes have no common
    // type to deduce. A new control that should go dead with the section has to be added here.
    for (auto* control : std::initializer_list<juce::Component*> { &typeSelector, &focusSelector, &driveKnob, &mixKnob, &autoGainChip })
        control->setEnabled (enabled);
    // Enabled whatever the argument is, so a pass can be started while the section is off.
    autoChip.setEnabled (true);
}

// Handlers of controls that the result moved may have sent overlays halfway through the writes;
// this one shows the finished settings.
void MicPreSection::autoResultWritten()
{
    emitFocusOverlay();
}

void MicPreSection::selectorChanged (SectionDropdown& selector)
{
    // Goes before the overlay, whose label is made from the selectors' text.
    SectionBindings::keepAnItemSelected (selector);
    emitFocusOverlay();
}

void MicPreSection::knobChanged (Knob which)
{
    const auto& knob = getKnob (which);
    // The moved knob's own reading goes out first, then the overlay of the whole stage, both under
    // the same kind. Only the overlay depends on the section being live.
    SectionControls::reportKnob (*this, ScopeFeed::micPreAndTape, knob, (which == Knob::drive ? "DRIVE " : "MIX ") + percentText (knob.getValue()));
    emitFocusOverlay();
}

DetentRotarySlider& MicPreSection::getKnob (Knob which) noexcept
{
    return which == Knob::mix ? mixKnob : driveKnob;
}

juce::Label& MicPreSection::getCaption (Knob which) noexcept
{
    return which == Knob::mix ? mixCaption : driveCaption;
}

void MicPreSection::resized()
{
    const auto frame = SectionControls::PanelFrame::of (getWidth(), getHeight());
    SectionControls::layoutHeaderRow (frame.headerBar, { &autoChip }, {}, SectionControls::headerChipGap);
    const auto row = SectionControls::chipRowOf (frame.headerBar);
    // Placed from the right edge inwards: in a row ending at x = 400, Focus starts at 316. Type is
    // measured from Focus's left edge, so Focus must have its bounds first.
    focusSelector.setBounds (row.withLeft (row.getRight() - focusSelectorWidth));
    typeSelector.setBounds (row.withX (focusSelector.getX() - SectionControls::headerChipGap - typeSelectorWidth).withWidth (typeSelectorWidth));

    SectionControls::layoutKnobLanes (frame, { { &driveCaption, &driveKnob }, { &mixCaption, &mixKnob } }, 0);

    // AUTO GAIN sits between the knobs, on the captions' line.
    const auto autoGainWidth = ChipButton::widthForText (autoGainChip.getButtonText());
    // Reads the bounds of the knobs and the caption, so it has to follow layoutKnobLanes. With
    // Drive ending at 100, Mix starting at 160 and a chip 50 wide, the middle is 130 and the chip
    // starts at 105. It takes its height from the header's chip row and is centred on the caption.
    autoGainChip.setBounds ((driveKnob.getRight() + mixKnob.getX()) / 2 - autoGainWidth / 2, driveCaption.getBounds().getCentreY() - row.getHeight() / 2, autoGainWidth, row.getHeight());
}
