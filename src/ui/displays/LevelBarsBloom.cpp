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
    float top = 0.0f; ///< the level's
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
        fills.top = top;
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

    /** One fill as drawBloom lays it: where, and in which colour. */
    struct Laid
    {
        juce::Rectangle<float> area;
        juce::Colour colour;
    };

    /** The fills in drawing order, each in the colour it is laid in (the wide one only when it shows). */
    std::array<std::optional<Laid>, 4> laid (const EffectiveLevels& levels, const LevelBarsLook& look) const
    {
        const auto c = zoneColour (levels.barDb);
        const auto in = [&look] (juce::Colour colour, float alpha)
        { return laidTwice (Shading::faded (colour, alpha), look); };
        std::array<std::optional<Laid>, 4> fills;
        if (wide)
            fills[0] = Laid { *wide, in (c, strength.wide) };
        fills[1] = Laid { tight, in (c, strength.tight) };
        fills[2] = Laid { strip, in (juce::Colours::white, strength.strip) };
        fills[3] = Laid { cap, in (juce::Colours::white, strength.cap) };
        return fills;
    }
};

/** One bar's glow as drawBloom lays it: its fills in their colours, and the whole pixels covering them. */
struct LaidBloom
{
    juce::Rectangle<int> bounds;
    std::array<std::optional<BloomFills::Laid>, 4> fills;

    /** Nothing where the bar shows no glow. */
    static std::optional<LaidBloom> of (juce::Rectangle<float> bar, const EffectiveLevels& levels, const LevelBarsLook& look)
    {
        const auto fills = BloomFills::of (bar, levels, look);
        if (! fills)
            return std::nullopt;
        return LaidBloom { fills->bounds(), fills->laid (levels, look) };
    }

    void draw (juce::Graphics& g) const
    {
        if (! g.clipRegionIntersects (bounds))
            return;
        for (const auto& fill : fills)
            if (fill)
            {
                g.setColour (fill->colour);
                g.fillRect (fill->area);
            }
    }
};

/** Both bars' glow as it is laid out, worked out once for every part of the well it is painted in: its place and
    each bar's laid glow. */
struct Glow
{
    GlowPlace place;
    std::array<std::optional<LaidBloom>, 2> blooms;

    static Glow of (const LevelBarsLayout& layout, const std::array<EffectiveLevels, 2>& levels, const LevelBarsLook& look)
    {
        const auto place = GlowPlace::of (layout);
        return { place, { LaidBloom::of (place.bars[0], levels[0], look), LaidBloom::of (place.bars[1], levels[1], look) } };
    }
};

/** Both bars' glow. */
void paintGlow (juce::Graphics& g, const Glow& glow, const LevelBarsLook& look)
{
    const juce::Graphics::ScopedSaveState saved (g);
    const auto& place = glow.place;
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
    for (const auto& bloom : glow.blooms)
        if (bloom)
            bloom->draw (g);
}
/** Whole pixels holding both bars' glow; nothing where the debug look draws over the whole glow. */
std::optional<juce::Rectangle<int>> glowReach (const Glow& glow, const LevelBarsLook& look)
{
    if (look.debug || look.outlines)
        return std::nullopt;
    juce::Rectangle<int> reach;
    for (const auto& bloom : glow.blooms)
        if (bloom)
            reach = reach.isEmpty() ? bloom->bounds : reach.getUnion (bloom->bounds);
    return reach + glow.place.origin;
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
    if (const auto bloom = LaidBloom::of (bar, levels, look))
        bloom->draw (g);
}

juce::RectangleList<int> bloomChange (const LevelBarsLayout& layout, size_t bar, const EffectiveLevels& was, const EffectiveLevels& now, const LevelBarsLook& look)
{
    const auto place = GlowPlace::of (layout);
    const auto before = BloomFills::of (place.bars[bar], was, look), after = BloomFills::of (place.bars[bar], now, look);
    const auto none = std::array<std::optional<BloomFills::Laid>, 4> {};
    const auto fillsBefore = before ? before->laid (was, look) : none, fillsAfter = after ? after->laid (now, look) : none;
    juce::RectangleList<int> changed;
    const auto add = [&] (juce::Rectangle<float> area)
    { changed.add ((area.getSmallestIntegerContainer() + place.origin).expanded (1)); };
    for (size_t i = 0; i < fillsBefore.size(); ++i)
    {
        const auto &a = fillsBefore[i], &b = fillsAfter[i];
        // A fill is laid as its colour premultiplied: two colours that premultiply alike lay the same pixels.
        if (! a || ! b || a->colour.getPixelARGB().getNativeARGB() != b->colour.getPixelARGB().getNativeARGB())
        {
            for (const auto& fill : { a, b })
                if (fill)
                    add (fill->area);
        }
        else if (a->area.getX() == b->area.getX() && a->area.getRight() == b->area.getRight() && a->area.getBottom() == b->area.getBottom())
        {
            // A fill whose top alone moved (the level's) changes only the rows between its two tops. The band reaches
            // four rows below the lower of the level's two tops, where the column and the glow's core begin: the
            // renderer lays the partly covered pixels at a fill's sides with other rounding when a clip's rectangle
            // holds one whole row of the fill than when it holds more.
            if (a->area.getY() != b->area.getY())
                add (juce::Rectangle<float>::leftTopRightBottom (a->area.getX(), juce::jmin (a->area.getY(), b->area.getY()), a->area.getRight(),
                                                                 juce::jmin (juce::jmax (before->top, after->top) + 4.0f, a->area.getBottom())));
        }
        else
        {
            add (a->area);
            add (b->area);
        }
    }
    return changed;
}

void paintBloom (juce::Graphics& g, const LevelBarsLayout& layout, const std::array<EffectiveLevels, 2>& levels, const LevelBarsLook& look,
                 KeptCornerOutlines* glowCorners)
{
    const auto glow = Glow::of (layout, levels, look);
    paintWithinRounded (
        g, layout.barsArea.expanded (1.0f), layout.wellRadius() + 1.0f, [&] (juce::Graphics& well)
        { paintGlow (well, glow, look); },
        glowCorners, glowReach (glow, look));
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
