#include "ui/displays/LevelBarsDrawing.h"

#include "ui/theme/Shading.h"

#include <cmath>
#include <optional>

namespace LevelBarsDrawing
{
namespace
{
/** Where the glow is laid out: from the whole pixel nearest the bars area's corner over the area's whole-pixel size. */
struct GlowPlace
{
    juce::Point<int> origin;
    float w = 0.0f, h = 0.0f;
    std::array<juce::Rectangle<float>, 2> bars; ///< relative to the origin

    static GlowPlace of (const LevelBarsLayout& layout)
    {
        GlowPlace place;
        place.origin = { juce::roundToInt (layout.barsArea.getX()), juce::roundToInt (layout.barsArea.getY()) };
        place.w = (float) juce::roundToInt (layout.barsArea.getWidth());
        place.h = (float) juce::roundToInt (layout.barsArea.getHeight());
        const auto barW = juce::jlimit (10.0f, 40.0f, (place.w - 18.0f) / 2.0f);
        place.bars = { juce::Rectangle<float> { place.w / 2.0f - 9.0f - barW, 0.0f, barW, place.h }, { place.w / 2.0f + 9.0f, 0.0f, barW, place.h } };
        return place;
    }
};

/** The rectangles one bar's glow fills, in drawing order (their colours are worked out only to draw them). */
struct BloomFills
{
    std::optional<juce::Rectangle<float>> wide;
    juce::Rectangle<float> tight, strip, cap;
    BloomStrength strength;

    /** Nothing when the lit part is 0.5 px or less. */
    static std::optional<BloomFills> of (juce::Rectangle<float> bar, const EffectiveLevels& levels, const LevelBarsLook& look)
    {
        const auto w2 = juce::jmax (bar.getWidth() - 4.0f, 0.0f), h2 = juce::jmax (bar.getHeight() - 4.0f, 0.0f);
        const auto y2 = bar.getY() + 2.0f, bottom2 = y2 + h2;
        const auto top = juce::jlimit (y2, bottom2, yForDb (levels.barDb, bar));
        const auto fillH = bottom2 - top;
        if (fillH <= 0.5f)
            return std::nullopt;

        const auto sx = juce::jmax (1.5f, 0.26f * w2);
        const auto columnX = bar.getX() + 2.0f + sx, columnW = juce::jmax (w2 - 2.0f * sx, 0.0f);
        auto core = juce::Rectangle<float> (columnX + 0.3f * columnW, top, 0.4f * columnW, fillH);
        if (0.4f * columnW < 1.0f)
            core = { columnX, top, columnW, fillH };

        const auto spreadAround = [&core] (int x, int y)
        {
            return juce::Rectangle<float> (core.getX() - (float) x, core.getY() - (float) y, juce::jmax (core.getWidth() + 2.0f * (float) x, 0.0f),
                                           juce::jmax (core.getHeight() + 2.0f * (float) y, 0.0f));
        };
        BloomFills fills;
        fills.strength = BloomStrength::of (levels, look);
        if (fills.strength.wide > 0.0f)
            fills.wide = spreadAround (look.bloomWideX, look.bloomWideY);
        fills.tight = spreadAround (look.bloomTightX, look.bloomTightY);
        fills.strip = { core.getCentreX() - look.coreStripW / 2.0f, top, look.coreStripW, fillH };
        fills.cap = { core.getX(), top - 0.5f, core.getWidth(), 1.35f };
        return fills;
    }

    /** Whole pixels covering every fill. */
    juce::Rectangle<int> bounds() const
    {
        auto all = tight.getUnion (strip).getUnion (cap);
        if (wide)
            all = all.getUnion (*wide);
        return all.getSmallestIntegerContainer();
    }
};

/** Both bars' glow. */
void paintGlow (juce::Graphics& g, const LevelBarsLayout& layout, const std::array<EffectiveLevels, 2>& levels, const LevelBarsLook& look)
{
    const juce::Graphics::ScopedSaveState saved (g);
    const auto place = GlowPlace::of (layout);
    g.setOrigin (place.origin);
    const auto w = place.w, h = place.h;
    if (look.debug)
    {
        g.setColour (laidTwice (juce::Colour (0x1fff0000), look));
        g.fillRect (0.0f, 0.0f, w, h);
        g.setColour (laidTwice (juce::Colour (0x6bff0000), look));
        g.drawLine (0.0f, 0.0f, w, h, 5.0f);
    }

    const auto& bars = place.bars;
    const auto whole = [h] (juce::Rectangle<float> bar)
    { return juce::Rectangle<int> (juce::roundToInt (bar.getX()), 0, juce::roundToInt (bar.getWidth()), (int) h); };
    if (look.debug)
    {
        g.setColour (laidTwice (juce::Colour (0x3300ff00), look));
        for (const auto& bar : bars)
            g.fillRect (whole (bar));
    }
    if (look.outlines)
    {
        g.setColour (laidTwice (juce::Colour (0xa6ff00ff), look));
        g.drawRect (0, 0, (int) w, (int) h, 1);
        g.setColour (laidTwice (juce::Colour (0x59ff00ff), look));
        for (const auto& bar : bars)
            g.drawRect (whole (bar), 1);
    }
    drawBloom (g, bars[0], levels[0], look);
    drawBloom (g, bars[1], levels[1], look);
}
} // namespace

BloomStrength BloomStrength::of (const EffectiveLevels& levels, const LevelBarsLook& look)
{
    const auto ug = juce::jlimit (0.0f, 1.0f, (levels.barDb + 24.0f) / 18.0f);
    const auto smooth = ug * ug * (3.0f - 2.0f * ug);
    const auto vg = juce::jlimit (0.0f, 1.0f, (levels.glowDb + 48.0f) / 48.0f);
    const auto wide = 0.1f * vg * smooth * look.bloomWideA;
    const auto a0 = look.coreStripA0, a1 = look.coreStripA1;
    return { wide > 0.005f ? wide : 0.0f, (look.glowFloor + 0.2f * vg) * look.bloomTightA, a0 + (a1 - a0) * vg, 0.06f + 0.06f * vg };
}

void drawBloom (juce::Graphics& g, juce::Rectangle<float> bar, const EffectiveLevels& levels, const LevelBarsLook& look)
{
    const auto fills = BloomFills::of (bar, levels, look);
    if (! fills || ! g.clipRegionIntersects (fills->bounds()))
        return;
    const auto c = zoneColour (levels.barDb);
    const auto fill = [&] (juce::Rectangle<float> area, juce::Colour colour, float alpha)
    {
        g.setColour (laidTwice (Shading::faded (colour, alpha), look));
        g.fillRect (area);
    };
    if (fills->wide)
        fill (*fills->wide, c, fills->strength.wide);
    fill (fills->tight, c, fills->strength.tight);
    fill (fills->strip, juce::Colours::white, fills->strength.strip);
    fill (fills->cap, juce::Colours::white, fills->strength.cap);
}

juce::Rectangle<int> bloomArea (const LevelBarsLayout& layout, size_t bar, const EffectiveLevels& levels, const LevelBarsLook& look)
{
    const auto place = GlowPlace::of (layout);
    const auto fills = BloomFills::of (place.bars[bar], levels, look);
    return fills ? (fills->bounds() + place.origin).expanded (1) : juce::Rectangle<int>();
}

void paintBloom (juce::Graphics& g, const LevelBarsLayout& layout, const std::array<EffectiveLevels, 2>& levels, const LevelBarsLook& look)
{
    paintWithinRounded (g, layout.barsArea.expanded (1.0f), layout.wellRadius() + 1.0f, [&] (juce::Graphics& well)
                        { paintGlow (well, layout, levels, look); });
}

juce::Colour laidTwice (juce::Colour colour, const LevelBarsLook& look)
{
    // Laying a colour of alpha a at opacity p1 and again at p2 leaves (1 - p1 a)(1 - p2 a) of what lay beneath and
    // adds the colour for the rest: one layer of that alpha.
    const auto first = juce::jlimit (0.0f, 1.0f, look.bloomPass1A), second = juce::jlimit (0.0f, 1.0f, look.bloomPass2A);
    const auto a = colour.getFloatAlpha();
    return colour.withAlpha (1.0f - (1.0f - first * a) * (1.0f - second * a));
}
} // namespace LevelBarsDrawing
