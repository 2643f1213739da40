#include "ui/displays/LevelBarsDrawing.h"

#include "ui/theme/HeaderLook.h"
#include "ui/theme/MeterLook.h"
#include "ui/theme/Shading.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace LevelBarsDrawing
{
void drawLines (juce::Graphics& g, std::span<const Line> lines)
{
    for (const auto& line : lines)
    {
        g.setColour (line.colour);
        g.drawLine (line.x0, line.y, line.x1, line.y, line.thickness);
    }
}

// Worked out once: each goes through hue, saturation and brightness, and the bars ask for them at every tick.
juce::Colour zoneTeal()
{
    static const auto teal = HeaderLook::accentTeal.withSaturation (0.85f).withBrightness (0.92f);
    return teal;
}

juce::Colour zoneOrange()
{
    static const auto orange = HeaderLook::accentOrange.withSaturation (0.85f).withBrightness (0.98f);
    return orange;
}

juce::Colour markerOrange()
{
    static const auto marker = zoneOrange().withSaturation (0.72f).brighter (0.12f);
    return marker;
}

juce::Colour zoneColour (float db)
{
    const auto d = juce::jlimit (-60.0f, 6.0f, db);
    if (d >= 0.0f)
        return zoneOrange().interpolatedWith (MeterLook::zoneRed, juce::jlimit (0.0f, 1.0f, d / 6.0f));
    if (d <= -18.0f)
        return zoneTeal();
    return zoneTeal().interpolatedWith (zoneOrange(), (d + 18.0f) / 18.0f);
}

namespace
{
/** The whole pixels covering an area, and one more on every side. */
juce::Rectangle<int> spareAround (float left, float top, float right, float bottom)
{
    return juce::Rectangle<float>::leftTopRightBottom (left, top, right, bottom).getSmallestIntegerContainer().expanded (1);
}

/** Where a bar's lit column goes at a level. */
struct Column
{
    float top = 0.0f, bottom = 0.0f; ///< the lit part, from the level down to 2 px above the bar's bottom
    float coreX = 0.0f, coreW = 0.0f;
    float capY = 0.0f, capH = 0.0f; ///< the soft cap over the level

    static std::optional<Column> of (juce::Rectangle<float> bar, float barDb)
    {
        const auto x2 = bar.getX() + 2.0f, y2 = bar.getY() + 2.0f;
        const auto w2 = juce::jmax (bar.getWidth() - 4.0f, 0.0f), h2 = juce::jmax (bar.getHeight() - 4.0f, 0.0f);
        Column c;
        c.bottom = y2 + h2;
        c.top = juce::jlimit (y2, c.bottom, yForDb (barDb, bar));
        if (c.bottom - c.top <= 0.5f)
            return std::nullopt;

        const auto sx = juce::jmax (1.5f, 0.26f * w2);
        const auto columnWidth = juce::jmax (w2 - 2.0f * sx, 0.0f);
        c.coreX = x2 + sx + 0.22f * columnWidth;
        c.coreW = 0.56f * columnWidth;
        c.capH = juce::jlimit (2.0f, 6.0f, 0.07f * (c.bottom - c.top));
        c.capY = c.top - 0.45f * c.capH;
        return c;
    }

    float height() const noexcept { return bottom - top; }

    /** Whole pixels around everything drawFillColumn draws, with a pixel to spare. */
    juce::Rectangle<int> area() const { return spareAround (coreX, juce::jmin (capY, top), coreX + coreW, bottom); }
};

/** The area as bands of whole rows, each as wide as what the area holds in its rows and at least `rows` high unless
    it stands alone, so that no two of them share a row: a clip of such bands holds every band as one rectangle. Two
    bands that touch are one where that repaints at most `wastedPixels` more (each rectangle costs the window a
    request and its answer). */
juce::RectangleList<int> asRowBands (const juce::RectangleList<int>& area, int rows, int wastedPixels)
{
    const auto pixels = [] (juce::Rectangle<int> r)
    { return r.getWidth() * r.getHeight(); };
    std::vector<int> edges;
    for (const auto& r : area)
        edges.insert (edges.end(), { r.getY(), r.getBottom() });
    std::sort (edges.begin(), edges.end());
    edges.erase (std::unique (edges.begin(), edges.end()), edges.end());

    std::vector<juce::Rectangle<int>> bands;
    for (size_t i = 0; i + 1 < edges.size(); ++i)
    {
        juce::Rectangle<int> band;
        for (const auto& r : area)
            if (const auto part = r.withTop (edges[i]).withBottom (edges[i + 1]); r.getY() <= edges[i] && r.getBottom() >= edges[i + 1])
                band = band.isEmpty() ? part : band.getUnion (part);
        if (band.isEmpty())
            continue;
        if (! bands.empty() && bands.back().getBottom() == band.getY()
            && (bands.back().getHeight() < rows || band.getHeight() < rows
                || pixels (bands.back().getUnion (band)) - pixels (bands.back()) - pixels (band) <= wastedPixels))
            bands.back() = bands.back().getUnion (band);
        else
            bands.push_back (band);
    }
    juce::RectangleList<int> laid;
    for (const auto& band : bands)
        laid.addWithoutMerging (band);
    return laid;
}

/** One of a peak marker's strokes: how far it reaches beyond the marker's ends, how far below it lies, how thick. */
struct MarkerStroke
{
    float reach, drop, thickness;
};

/** The shadow, three glow lines and the core, in drawing order. */
constexpr MarkerStroke markerStrokes[] { { 1.0f, 1.5f, 2.0f }, { 6.0f, 0.0f, 12.0f }, { 3.5f, 0.0f, 6.0f }, { 1.7f, 0.0f, 3.2f }, { 1.0f, 0.0f, 1.4f } };

/** Where a bar's peak marker lies: its ends over the column's width (3 px beyond it) and its height. */
struct MarkerSpan
{
    float left = 0.0f, right = 0.0f, y = 0.0f;

    static MarkerSpan of (juce::Rectangle<float> barsArea, juce::Rectangle<float> bar, float peakDb)
    {
        const auto w2 = juce::jmax (bar.getWidth() - 4.0f, 0.0f);
        const auto sx = juce::jmax (1.5f, 0.26f * w2);
        MarkerSpan span;
        span.left = bar.getX() + 2.0f + sx - 3.0f;
        span.right = span.left + juce::jmax (w2 - 2.0f * sx, 0.0f) + 6.0f;
        span.y = yForDb (peakDb, barsArea);
        return span;
    }

    Line line (const MarkerStroke& stroke, juce::Colour colour) const
    {
        return { left - stroke.reach, right + stroke.reach, y + stroke.drop, colour, stroke.thickness };
    }

    /** Whole pixels around one stroke, with a pixel to spare. */
    juce::Rectangle<int> area (const MarkerStroke& stroke) const
    {
        const auto centre = y + stroke.drop, half = stroke.thickness / 2.0f;
        return spareAround (left - stroke.reach, centre - half, right + stroke.reach, centre + half);
    }

    /** Whole pixels around the whole marker, with a pixel to spare. */
    juce::Rectangle<int> area() const
    {
        juce::Rectangle<int> all;
        for (const auto& stroke : markerStrokes)
            all = all.isEmpty() ? area (stroke) : all.getUnion (area (stroke));
        return all;
    }
};
} // namespace

void drawFillColumn (juce::Graphics& g, juce::Rectangle<float> bar, const EffectiveLevels& levels)
{
    const auto column = Column::of (bar, levels.barDb);
    if (! column || ! g.clipRegionIntersects (column->area()))
        return;
    // Clipped to where it draws, the renderer works each fill out over the column alone rather than over the whole
    // clip's height.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (column->area());
    const auto [top, bottom2, coreX, coreW, capY, capH] = *column;
    const auto fillH = column->height();
    const auto coreCentre = coreX + coreW / 2.0f;
    const auto c = zoneColour (levels.barDb);

    juce::ColourGradient body (c.darker (0.35f).withAlpha ((juce::uint8) 0xc5), coreCentre, bottom2, c.withAlpha ((juce::uint8) 0xe6), coreCentre, top, false);
    body.addColour (0.25, c.withAlpha ((juce::uint8) 0xd3));
    g.setGradientFill (body);
    g.fillRect (juce::Rectangle<float> (coreX, top, coreW, fillH).toNearestInt());

    const auto edgeW = juce::jlimit (1.0f, 3.5f, 0.18f * coreW);
    g.setColour (juce::Colour (0x17000000));
    for (const auto edgeX : { coreX, coreX + coreW - edgeW })
        g.fillRect (juce::Rectangle<float> (edgeX, top, edgeW, fillH));

    const auto hot = juce::jlimit (0.0f, 1.0f, (levels.barDb + 48.0f) / 48.0f);
    const auto highlightW = juce::jlimit (1.0f, 2.0f, 0.1f * coreW);
    const auto highlightX = coreX + 0.3f * coreW;
    g.setGradientFill ({ juce::Colours::transparentWhite, highlightX + highlightW / 2.0f, bottom2, Shading::faded (juce::Colours::white, 0.05f + 0.05f * hot), highlightX + highlightW / 2.0f, top, false });
    g.fillRect (juce::Rectangle<float> (highlightX, top, highlightW, fillH));

    g.setGradientFill ({ Shading::faded (c, 0.06f + 0.1f * hot), coreCentre, capY, c.withAlpha ((juce::uint8) 0), coreCentre, capY + capH, false });
    g.fillRect (juce::Rectangle<float> (coreX, capY, coreW, capH));
}

juce::RectangleList<int> levelsArea (const LevelBarsLayout& layout, size_t bar, const EffectiveLevels& levels, const LevelBarsLook&)
{
    const auto barArea = bar == 0 ? layout.leftBar : layout.rightBar;
    juce::RectangleList<int> area;
    if (const auto column = Column::of (barArea, levels.barDb))
        area.add (column->area());
    const auto marker = MarkerSpan::of (layout.barsArea, barArea, levels.peakDb);
    for (const auto& stroke : markerStrokes)
        area.add (marker.area (stroke));
    return area;
}

juce::RectangleList<int> levelsArea (const LevelBarsLayout& layout, const std::array<EffectiveLevels, 2>& levels, const LevelBarsLook& look)
{
    auto area = levelsArea (layout, 0, levels[0], look);
    area.add (levelsArea (layout, 1, levels[1], look));
    return area;
}

juce::RectangleList<int> changedArea (const LevelBarsLayout& layout, size_t bar, const EffectiveLevels& was, const EffectiveLevels& now, const LevelBarsLook& look)
{
    const auto barRectangle = bar == 0 ? layout.leftBar : layout.rightBar;
    juce::RectangleList<int> area;
    if (was.peakDb != now.peakDb)
        for (const auto db : { was.peakDb, now.peakDb })
            area.add (MarkerSpan::of (layout.barsArea, barRectangle, db).area());
    if (was.barDb != now.barDb)
        for (const auto db : { was.barDb, now.barDb })
            if (const auto column = Column::of (barRectangle, db))
                area.add (column->area());
    area.add (bloomChange (layout, bar, was, now, look));
    if (area.isEmpty())
        return area;
    // The debug look draws a line across the whole glow.
    if (look.debug)
        return surfaceArea (layout);

    // The renderer fills a path (the marker's strokes, the well's outline as a clip) within the bounds of the clip it
    // is given, and leaves the last pixel before a right bound that cuts through the path a level fainter than a
    // paint of the whole does: a change beside the marker repaints the marker whole, and one in a corner that the
    // outline clips, the corner whole.
    const auto marker = MarkerSpan::of (layout.barsArea, barRectangle, now.peakDb).area();
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const auto& [clipped, radius] : { std::pair { layout.barsArea, layout.wellRadius() }, std::pair { layout.barsArea.expanded (1.0f), layout.wellRadius() + 1.0f } })
            for (const auto& corner : outlineClippedAreas (clipped, radius))
                if (area.intersectsRectangle (corner))
                    area.add (corner);
        if (area.intersectsRectangle (marker))
            area.add (marker);
    }
    // The renderer also lays the partly covered pixels at a fill's sides with other rounding when a clip's rectangle
    // holds one of the fill's whole rows than when it holds more: the area is laid as bands no thinner than three
    // rows, none cut into pieces by another.
    return asRowBands (area, 3, 2048);
}

std::array<Line, 5> peakMarkerLines (juce::Rectangle<float> barsArea, juce::Rectangle<float> bar, float peakDb, const LevelBarsLook& look)
{
    const auto p = peakDb > 0.0f ? MeterLook::peakOver : markerOrange();
    const auto core = juce::jlimit (0.7f, 1.0f, look.peakA);
    const auto glow = juce::jlimit (0.06f, 0.28f, look.peakGlowA);
    const auto span = MarkerSpan::of (barsArea, bar, peakDb);
    const juce::Colour colours[] { juce::Colour (0x40000000), Shading::faded (p, 0.4f * glow), Shading::faded (p, 0.9f * glow), Shading::faded (p, 2.0f * glow), Shading::faded (p, core) };
    std::array<Line, 5> lines;
    static_assert (std::size (markerStrokes) == std::tuple_size_v<decltype (lines)>);
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i] = span.line (markerStrokes[i], colours[i]);
    return lines;
}

void drawPeakMarker (juce::Graphics& g, juce::Rectangle<float> barsArea, juce::Rectangle<float> bar, float peakDb, const LevelBarsLook& look)
{
    const auto area = MarkerSpan::of (barsArea, bar, peakDb).area();
    if (! g.clipRegionIntersects (area))
        return;
    // Clipped to the marker, the lines meet only the clip's rectangles around it (and drawn as paths under any other
    // clip, the renderer's edge tables span the marker's height rather than the clip's).
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area);
    const auto lines = peakMarkerLines (barsArea, bar, peakDb, look);
    drawLines (g, lines);
}
} // namespace LevelBarsDrawing
