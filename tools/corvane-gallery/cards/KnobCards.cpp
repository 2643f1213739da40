/*
 * Shows rotary knobs in their different drawing styles, and the value pills painted over them. A
 * KnobLook describes one knob, and makeKnob turns it into a slider whose range and value are set
 * directly, while the drawing hints travel as component properties for the look and feel to read.
 * addKnobSizes repeats one look at three sizes on a card; the last card builds its knobs singly so
 * that it can paint pills over two of them.
 */
#include "GalleryCard.h"
#include "ThemedCard.h"

#include "ui/widgets/DetentRotarySlider.h"
#include "ui/widgets/KnobMeta.h"
#include "ui/widgets/ValuePill.h"

// The editor's knobs as the look and feel draws them, at three sizes, and their value pills.
namespace
{
// The cards fill this by position, so reordering or inserting a field changes the meaning of their
// initialisers. Fields left out at the end keep the defaults below.
struct KnobLook
{
    double minimum = 0.0;
    double maximum = 1.0;
    double value = 0.7;
    // The default position as a fraction of the range, not in the knob's units: 0.5 on a range
    // from -24 to 24 means 0. Left empty, no such property is set.
    std::optional<double> defaultNorm;
    int scale = KnobMeta::plainScale;
    bool bipolar = false;
    bool inverted = false;
    bool ringColour = true;
    bool enabled = true;
    juce::String suffix {};
};

std::unique_ptr<DetentRotarySlider> makeKnob (const KnobLook& look)
{
    auto knob = std::make_unique<DetentRotarySlider>();
    // The range must be set before the value, since a slider clamps its value to the range in
    // force: -5 would become 0 in a new slider's range of 0 to 10.
    knob->setRange (look.minimum, look.maximum, 0.1);
    knob->setValue (look.value, juce::dontSendNotification);
    knob->setTextValueSuffix (look.suffix);
    knob->setEnabled (look.enabled);
    auto& properties = knob->getProperties();
    properties.set (KnobMeta::scale, look.scale);
    properties.set (KnobMeta::isBipolar, look.bipolar);
    properties.set (KnobMeta::isInverted, look.inverted);
    // Without this property the knob has no ring colour of its own, which is the case the "no ring
    // colour" card shows.
    if (look.ringColour)
        properties.set (KnobMeta::ringColour, (int) KnobMeta::accentAltRing);
    if (look.defaultNorm)
        properties.set (KnobMeta::defaultNorm, *look.defaultNorm);
    return knob;
}

constexpr int sizes[] = { 24, 40, 64 };

void addKnobSizes (GalleryCards& cards, const juce::String& what, KnobLook look)
{
    // The width is the margins, knobs and gaps added up: 8 + 24 + 16 + 40 + 16 + 64 + 8 = 176. A
    // change to the sizes needs a new width and title.
    cards.push_back ({ "Knobs 24 / 40 / 64: " + what, 176, 72, [look]
                       {
                           auto card = std::make_unique<ThemedCard>();
                           int x = 8;
                           for (const auto size : sizes)
                           {
                               // Centres each knob in the 72-pixel height: the three start at y
                               // 24, 16 and 4, and at x 8, 48 and 104.
                               card->add (makeKnob (look), { x, (72 - size) / 2, size, size });
                               x += size + 16;
                           }
                           return card;
                       },
                       panelBackdrop });
}
} // namespace

void addKnobCards (GalleryCards& cards)
{
    addKnobSizes (cards, "unipolar, default tick", { 0.0, 1.0, 0.7, 0.3 });
    addKnobSizes (cards, "scale 2, bipolar", { -24.0, 24.0, 9.0, 0.5, KnobMeta::zeroAndHalfTicks, true });
    addKnobSizes (cards, "bipolar, centre tick", { -12.0, 12.0, -5.0, 0.5, KnobMeta::plainScale, true });
    addKnobSizes (cards, "inverted", { 0.0, 1.0, 0.6, 1.0, KnobMeta::plainScale, false, true });
    addKnobSizes (cards, "at its start, no arc", { 0.0, 1.0, 0.0, 0.0 });
    addKnobSizes (cards, "no ring colour (accent)", { 0.0, 1.0, 0.7, 0.3, KnobMeta::plainScale, false, false, false });
    addKnobSizes (cards, "disabled", { -24.0, 24.0, 9.0, 0.5, KnobMeta::zeroAndHalfTicks, true, false, true, false });

    cards.push_back ({ "Value pills: hover, pressed; value text", 300, 96, []
                       {
                           auto card = std::make_unique<ThemedCard>();
                           const KnobLook gain { -24.0, 24.0, -3.5, 0.5, KnobMeta::zeroAndHalfTicks, true, false, true, true, " dB" };
                           // The references stay in use after this factory returns, as the paint
                           // callback below reads the knobs, so both must remain on the card.
                           auto& hovered = card->add (makeKnob (gain), { 8, 8, 80, 80 });
                           auto& pressed = card->add (makeKnob (gain), { 108, 8, 80, 80 });
                           for (auto* knob : { &hovered, &pressed })
                               knob->getProperties().set (DetentRotarySlider::transientValueText, true);
                           auto& shown = card->add (makeKnob ({ 0.0, 100.0, 35.0, 0.0, KnobMeta::plainScale, false, false, true, true, " %" }), { 208, 8, 84, 84 });
                           shown.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 64, 18);
                           // Captures references to the two knobs but not the card, whose pointer
                           // is moved out on return.
                           card->paintOver = [&hovered, &pressed] (juce::Graphics& g, CustomLookAndFeel&)
                           {
                               for (const auto& [knob, opacity, down] : { std::tuple { &hovered, 0.82f, false }, std::tuple { &pressed, 1.0f, true } })
                               {
                                   const juce::Graphics::ScopedSaveState saved (g);
                                   // Moves the origin to the knob's top left, so the pill is
                                   // painted in the knob's coordinates. The saved state puts the
                                   // origin back before the next knob; without it the second
                                   // offset of 108 would be added to the first.
                                   g.setOrigin (knob->getPosition());
                                   ValuePill::paint (g, *knob, opacity, down);
                               }
                           };
                           return card;
                       },
                       panelBackdrop });
}
