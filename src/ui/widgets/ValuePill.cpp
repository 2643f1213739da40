/*
 * Draws a rounded pill with the knob's value text, sized from the text and placed from the knob's
 * bounds and its text box. The layers go down in order: shadow, gradient face, light inner rim,
 * dark outline, then text. Each layer's alpha is multiplied by the clamped opacity, so the pill
 * fades as one.
 */
#include "ui/widgets/ValuePill.h"

#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"

namespace ValuePill
{
namespace
{
constexpr float pillHeight = 18.0f;

juce::Label* textBoxOf (juce::Component& knob)
{
    // The first label among the direct children counts as the text box; null when there is none.
    for (auto* child : knob.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}
} // namespace

void paint (juce::Graphics& g, juce::Slider& knob, float opacity, bool pressed)
{
    if (opacity <= 0.01f)
        return;
    const auto a = juce::jlimit (0.0f, 1.0f, opacity);

    const auto text = knob.getTextFromValue (knob.getValue());
    const auto w = (float) knob.getWidth();
    const auto h = (float) knob.getHeight();
    if (text.isEmpty() || w < 9.0f || h < 9.0f)
        return;

    const auto font = CvFonts::interfaceText (12.317f, true);
    // On a 40 px wide knob the upper bound would be 32, below the minimum of 44; raising it to 44
    // keeps the limits ordered, and the pill then overhangs by 2 px at each side.
    const auto pw = juce::jlimit (44.0f, juce::jmax (w - 8.0f, 44.0f), CvFonts::lineWidth (font, text) + 18.0f);
    const auto x = (w - pw) / 2.0f;
    const auto* textBox = textBoxOf (knob);
    const auto candidate = textBox != nullptr ? (float) textBox->getY() - 14.0f : h - 21.0f;
    // Without a text box, a 60 px high knob gives 39, within its limit of 40. A 15 px one gives
    // -6, so the top margin of 2 wins even though the pill then passes the bottom.
    const auto y = candidate < 2.0f ? 2.0f : juce::jmin (h - 20.0f, candidate);
    const juce::Rectangle<float> face (x, y, pw, pillHeight);

    g.setColour (juce::Colours::black.withAlpha (0.13f * a));
    g.fillRoundedRectangle ({ x - 0.6f, y + 0.8f, pw + 1.2f, 19.2f }, 9.24f);

    juce::ColourGradient faceFill (HeaderLook::metalBaseTop.brighter (0.18f).withAlpha (0.94f * a), 0.0f, y,
                                   HeaderLook::metalBaseBot.darker (0.1f).withAlpha (a), 0.0f, y + pillHeight, false);
    faceFill.addColour (0.52, HeaderLook::metalBaseTop.withAlpha (0.92f * a));
    g.setGradientFill (faceFill);
    g.fillRoundedRectangle (face, 8.64f);

    g.setColour (juce::Colours::white.withAlpha (0.24f * a));
    g.drawRoundedRectangle ({ x + 0.8f, y + 0.8f, juce::jmax (pw - 1.6f, 0.0f), 16.4f }, 7.94f, 0.8f);
    g.setColour (HeaderLook::seamDark.withAlpha (0.32f * a));
    g.drawRoundedRectangle (face, 8.64f, 1.0f);

    g.setColour (HeaderLook::inkDark.withAlpha ((pressed ? 0.95f : 0.84f) * a));
    g.setFont (font);
    g.drawFittedText (text,
                      { juce::roundToInt (x) + 6, juce::roundToInt (y) + 1, juce::jmax (juce::roundToInt (pw) - 12, 0), 16 },
                      juce::Justification::centred, 1, 0.84f);
}
} // namespace ValuePill
