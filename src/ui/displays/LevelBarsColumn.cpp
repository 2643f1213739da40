#include "ui/displays/LevelBarsDrawing.h"

#include "ui/theme/HeaderLook.h"
#include "ui/theme/MeterLook.h"
#include "ui/theme/Shading.h"

#include <optional>

namespace LevelBarsDrawing
{
void drawLines (juce::Graphics& g, const std::vector<Line>& lines)
{
    for (const auto& line : lines)
    {
        g.setColour (line.colour);
        g.drawLine (line.x0, line.y, line.x1, line.y, line.thickness);
    }
}

juce::Colour zoneTeal()
{
    return HeaderLook::accentTeal.withSaturation (0.85f).withBrightness (0.92f);
}

juce::Colour zoneOrange()
{
    return HeaderLook::accentOrange.withSaturation (0.85f).withBrightness (0.98f);
}

juce::Colour markerOrange()
{
    return zoneOrange().withSaturation (0.72f).brighter (0.12f);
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
};
} // namespace

void drawFillColumn (juce::Graphics& g, juce::Rectangle<float> bar, const EffectiveLevels& levels)
{
    const auto column = Column::of (bar, levels.barDb);
    if (! column)
        return;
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
    g.fillRect (coreX, top, edgeW, fillH);
    g.fillRect (coreX + coreW - edgeW, top, edgeW, fillH);

    const auto hot = juce::jlimit (0.0f, 1.0f, (levels.barDb + 48.0f) / 48.0f);
    const auto highlightW = juce::jlimit (1.0f, 2.0f, 0.1f * coreW);
    const auto highlightX = coreX + 0.3f * coreW;
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentWhite, highlightX + highlightW / 2.0f, bottom2,
                                             Shading::faded (juce::Colours::white, 0.05f + 0.05f * hot), highlightX + highlightW / 2.0f, top, false));
    g.fillRect (highlightX, top, highlightW, fillH);

    g.setGradientFill (juce::ColourGradient (Shading::faded (c, 0.06f + 0.1f * hot), coreCentre, capY, c.withAlpha ((juce::uint8) 0), coreCentre, capY + capH, false));
    g.fillRect (coreX, capY, coreW, capH);
}

juce::RectangleList<int> levelsArea (const LevelBarsLayout& layout, size_t bar, const EffectiveLevels& levels, const LevelBarsLook& look)
{
    const auto spare = [] (float left, float top, float right, float bottom)
    { return juce::Rectangle<float>::leftTopRightBottom (left, top, right, bottom).getSmallestIntegerContainer().expanded (1); };
    const auto barArea = bar == 0 ? layout.leftBar : layout.rightBar;
    juce::RectangleList<int> area;
    if (const auto column = Column::of (barArea, levels.barDb))
        area.add (spare (column->coreX, juce::jmin (column->capY, column->top), column->coreX + column->coreW, column->bottom));
    for (const auto& line : peakMarkerLines (layout.barsArea, barArea, levels.peakDb, look))
        area.add (spare (line.x0, line.y - line.thickness / 2.0f, line.x1, line.y + line.thickness / 2.0f));
    return area;
}

juce::RectangleList<int> levelsArea (const LevelBarsLayout& layout, const std::array<EffectiveLevels, 2>& levels, const LevelBarsLook& look)
{
    auto area = levelsArea (layout, 0, levels[0], look);
    area.add (levelsArea (layout, 1, levels[1], look));
    return area;
}

bool drawsSame (const LevelBarsLayout& layout, size_t bar, const EffectiveLevels& a, const EffectiveLevels& b, const LevelBarsLook& look)
{
    if (a.peakDb != b.peakDb)
        return false;
    if (a.barDb == b.barDb && a.glowDb == b.glowDb)
        return true;
    // The bar's and glow's levels show only through a column or a glow.
    const auto shows = [&] (const EffectiveLevels& levels)
    { return Column::of (bar == 0 ? layout.leftBar : layout.rightBar, levels.barDb).has_value() || ! bloomArea (layout, bar, levels, look).isEmpty(); };
    return ! shows (a) && ! shows (b);
}

juce::Rectangle<int> barArea (const LevelBarsLayout& layout, size_t bar, const EffectiveLevels& levels, const LevelBarsLook& look)
{
    return levelsArea (layout, bar, levels, look).getBounds().getUnion (bloomArea (layout, bar, levels, look));
}

std::array<Line, 5> peakMarkerLines (juce::Rectangle<float> barsArea, juce::Rectangle<float> bar, float peakDb, const LevelBarsLook& look)
{
    const auto p = peakDb > 0.0f ? MeterLook::peakOver : markerOrange();
    const auto w2 = juce::jmax (bar.getWidth() - 4.0f, 0.0f);
    const auto sx = juce::jmax (1.5f, 0.26f * w2);
    const auto left = bar.getX() + 2.0f + sx - 3.0f;
    const auto right = left + juce::jmax (w2 - 2.0f * sx, 0.0f) + 6.0f;
    const auto y = yForDb (peakDb, barsArea);
    const auto core = juce::jlimit (0.7f, 1.0f, look.peakA);
    const auto glow = juce::jlimit (0.06f, 0.28f, look.peakGlowA);
    return { {
        { left - 1.0f, right + 1.0f, y + 1.5f, juce::Colour (0x40000000), 2.0f },
        { left - 6.0f, right + 6.0f, y, Shading::faded (p, 0.4f * glow), 12.0f },
        { left - 3.5f, right + 3.5f, y, Shading::faded (p, 0.9f * glow), 6.0f },
        { left - 1.7f, right + 1.7f, y, Shading::faded (p, 2.0f * glow), 3.2f },
        { left - 1.0f, right + 1.0f, y, Shading::faded (p, core), 1.4f },
    } };
}

void drawPeakMarker (juce::Graphics& g, juce::Rectangle<float> barsArea, juce::Rectangle<float> bar, float peakDb, const LevelBarsLook& look)
{
    const auto lines = peakMarkerLines (barsArea, bar, peakDb, look);
    drawLines (g, { lines.begin(), lines.end() });
}
} // namespace LevelBarsDrawing
