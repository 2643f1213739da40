#include "ui/theme/CvCrt.h"

#include "ui/theme/CvFonts.h"
#include "ui/theme/TextGlow.h"

#include <array>

namespace CvCrt
{
namespace
{
struct GlowRing
{
    float radius;
    float alpha;
};

constexpr GlowRing glowRings[] { { 1.0f, 0.085f }, { 2.0f, 0.05f }, { 3.4f, 0.026f } };

juce::Font fontOf (const TextLine& line)
{
    auto font = line.mono ? CvFonts::mono (line.fontSize, line.bold)
                          : CvFonts::systemUi (line.fontSize * CvFonts::monoScale, line.bold).withHorizontalScale (0.98f);
    if (line.extraKerning != 0.0f)
        font.setExtraKerningFactor (line.extraKerning);
    return font;
}

void drawAt (juce::Graphics& g, const TextLine& line, float dx, float dy)
{
    g.drawFittedText (line.text, line.bounds.translated (dx, dy).toNearestInt(), line.justification, 1);
}

/** Three rings of eight faint copies around the text, each copy where its bounds, moved, round to. */
void drawGlow (juce::Graphics& g, const TextLine& line)
{
    const auto area = line.bounds.toNearestInt();
    std::array<TextGlow::Layer, std::size (glowRings) * 8> layers;
    auto* layer = layers.data();
    for (const auto ring : glowRings)
    {
        const auto alpha = line.colour.withAlpha (ring.alpha).getAlpha();
        const auto r = ring.radius;
        const auto d = 0.7071f * r;
        for (const auto [dx, dy] : { std::pair (r, 0.0f), { -r, 0.0f }, { 0.0f, r }, { 0.0f, -r }, { d, d }, { -d, d }, { d, -d }, { -d, -d } })
            *layer++ = { line.bounds.translated (dx, dy).toNearestInt().getPosition() - area.getPosition(), alpha };
    }
    TextGlow::draw (g, line.text, area, line.justification, line.colour, layers);
}

void drawLine (juce::Graphics& g, const TextLine& line)
{
    if (line.text.isEmpty() || line.bounds.getWidth() < 2.0f || line.bounds.getHeight() < 2.0f)
        return;

    g.setFont (fontOf (line));
    if (line.glow)
        drawGlow (g, line);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x12));
    drawAt (g, line, 1.0f, 1.0f);
    g.setColour (line.colour);
    drawAt (g, line, 0.0f, 0.0f);
}
} // namespace

void drawCrtText (juce::Graphics& g, juce::Rectangle<float> clip, std::initializer_list<TextLine> lines, const Style&)
{
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (clip.toNearestInt());
    for (const auto& line : lines)
        drawLine (g, line);
}

void drawTextLine (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text, float fontSize, juce::Justification justification, juce::Colour colour, bool glow)
{
    drawCrtText (g, bounds, { TextLine { bounds, text, fontSize, justification, colour, glow } }, {});
}

void drawValueText (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text, float fontSize, juce::Colour colour, bool glow)
{
    drawCrtText (g, bounds, { TextLine { bounds, text, fontSize, juce::Justification::centred, colour, glow, true, true } }, {});
}
} // namespace CvCrt
