/*
 * Draws single lines of text with an optional soft glow and a faint drop shadow, clipped to a
 * rectangle. The two convenience functions wrap one line and hand it to drawCrtText, which sets
 * the clip and draws the lines in the order given. Each line gets its font and is laid out once,
 * and that one arrangement is then reused at different offsets for the glow, the shadow and the
 * text itself.
 */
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
    // CvFonts::mono applies monoScale itself while systemUi does not, so the factor is added here
    // for interface text alone. Both kinds end up at 1.13 times the asked size: 10 gives 11.3.
    auto font = line.mono ? CvFonts::mono (line.fontSize, line.bold)
                          : CvFonts::systemUi (line.fontSize * CvFonts::monoScale, line.bold).withHorizontalScale (0.98f);
    if (line.extraKerning != 0.0f)
        font.setExtraKerningFactor (line.extraKerning);
    return font;
}

/** The line laid out in its bounds' whole pixels, as drawFittedText lays out one line. */
juce::GlyphArrangement laidOut (const TextLine& line, const juce::Font& font)
{
    const auto area = line.bounds.toNearestInt();
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (font, line.text, (float) area.getX(), (float) area.getY(), (float) area.getWidth(), (float) area.getHeight(), line.justification, 1);
    return glyphs;
}

/** The laid-out line drawn where its bounds, moved, round to (what drawFittedText in those bounds draws). */
void drawAt (juce::Graphics& g, const TextLine& line, const juce::GlyphArrangement& glyphs, float dx, float dy)
{
    // The moved bounds are rounded, not the offset, so the shift depends on the fraction in the
    // position. With x at 10.0 a move of 3.4 rounds to 13, a shift of 3; with x at 10.2 it rounds
    // to 14, a shift of 4.
    const auto area = line.bounds.toNearestInt(), moved = line.bounds.translated (dx, dy).toNearestInt();
    if (moved.isEmpty() || ! g.clipRegionIntersects (moved))
        return;
    const auto shift = moved.getPosition() - area.getPosition();
    glyphs.draw (g, juce::AffineTransform::translation ((float) shift.x, (float) shift.y));
}

/** Three rings of eight faint copies around the text, each copy where its bounds, moved, round to. */
void drawGlow (juce::Graphics& g, const TextLine& line, const juce::GlyphArrangement& glyphs)
{
    const auto area = line.bounds.toNearestInt();
    // Holds exactly one layer for each ring and direction. The 8 must match the number of offsets
    // in the inner loop, or the write pointer runs past the array or leaves layers unset.
    std::array<TextGlow::Layer, std::size (glowRings) * 8> layers;
    auto* layer = layers.data();
    for (const auto ring : glowRings)
    {
        // Replaces the line colour's own alpha, so a translucent line glows as strongly as an
        // opaque one.
        const auto alpha = line.colour.withAlpha (ring.alpha).getAlpha();
        const auto r = ring.radius;
        // 0.7071 is about 1 / sqrt (2), which puts the diagonal copies at the same distance as the
        // straight ones: radius 2 gives about 1.41 each way.
        const auto d = 0.7071f * r;
        for (const auto [dx, dy] : { std::pair (r, 0.0f), { -r, 0.0f }, { 0.0f, r }, { 0.0f, -r }, { d, d }, { -d, d }, { d, -d }, { -d, -d } })
            *layer++ = { line.bounds.translated (dx, dy).toNearestInt().getPosition() - area.getPosition(), alpha };
    }
    TextGlow::draw (g, glyphs, area, line.colour, layers);
}

void drawLine (juce::Graphics& g, const TextLine& line)
{
    if (line.text.isEmpty() || line.bounds.getWidth() < 2.0f || line.bounds.getHeight() < 2.0f)
        return;

    // Laid out once for the glow, the shadow and the text.
    const auto font = fontOf (line);
    const auto glyphs = laidOut (line, font);
    g.setFont (font);
    if (line.glow)
        drawGlow (g, line, glyphs);

    // The shadow goes over the glow and under the text, so this order must stay.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x12));
    drawAt (g, line, glyphs, 1.0f, 1.0f);
    g.setColour (line.colour);
    drawAt (g, line, glyphs, 0.0f, 0.0f);
}
} // namespace

void drawCrtText (juce::Graphics& g, juce::Rectangle<float> clip, std::initializer_list<TextLine> lines, const Style&)
{
    const juce::Graphics::ScopedSaveState saved (g);
    // Glow and shadow are cut at this clip too; for the single-line functions below it is the
    // text's own bounds.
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
