#include "ui/displays/LevelBarsDrawing.h"

#include "ui/theme/CvFonts.h"
#include "ui/theme/MeterLook.h"

#include <cmath>

namespace LevelBarsDrawing
{
namespace
{
juce::Rectangle<float> wholePixels (juce::Rectangle<float> r)
{
    return r.toNearestInt().toFloat();
}

void drawDebugLabel (juce::Graphics& g, const LevelBarsLayout& layout, const LevelBarsLook& look)
{
    const auto label = look.debugLabel();
    if (! label)
        return;
    g.setFont (CvFonts::mono (11.0f, false));
    g.setColour (label->colour);
    g.drawText (label->text, 2, 2, juce::jmax (layout.width - 4, 0), juce::jmax (juce::jmin (layout.height, 16) - 4, 0), juce::Justification::centredLeft, true);
}
} // namespace

void paintPlainWell (juce::Graphics& g, const LevelBarsLayout& layout)
{
    if (layout.drawsNothing())
        return;
    g.setColour (MeterLook::wellBase);
    g.fillRoundedRectangle (2.0f, 2.0f, (float) juce::jmax (layout.width - 4, 0), (float) juce::jmax (layout.height - 4, 0), 4.0f);
}

void paintUnderneath (juce::Graphics& g, const LevelBarsLayout& layout, const LevelBarsLook& look)
{
    drawDebugLabel (g, layout, look);
    const juce::Graphics::ScopedSaveState saved (g);
    juce::Path content;
    content.addRoundedRectangle (layout.content, 6.0f);
    g.reduceClipRegion (content);
    if (! layout.hasContent())
        return;
    if (look.debug)
    {
        g.setColour (juce::Colour (0x0fffff00));
        g.fillRect (layout.barsArea);
    }
    drawScale (g, layout, look);
    if (! look.noRails)
    {
        drawTrack (g, layout.leftBar, look);
        drawTrack (g, layout.rightBar, look);
    }
    if (look.outlines)
    {
        g.setColour (juce::Colour (0xa6ff00ff));
        g.drawRect (wholePixels (layout.barsArea), 1.0f);
        g.setColour (juce::Colour (0x59ff00ff));
        g.drawRect (wholePixels (layout.leftBar), 1.0f);
        g.drawRect (wholePixels (layout.rightBar), 1.0f);
    }
}

namespace
{
/** Whether paintWithinRounded clips the straight middle of an area by rectangles (the corners alone by the outline). */
bool clipsCornersAlone (juce::Rectangle<float> area, int corner)
{
    const auto bounds = area.toNearestInt();
    return bounds.toFloat() == area && 2 * corner <= bounds.getWidth() && 2 * corner <= bounds.getHeight();
}

/** The four corners of whole-pixel bounds, corner x corner each. */
std::array<juce::Rectangle<int>, 4> cornersOf (juce::Rectangle<int> bounds, int corner)
{
    return { bounds.withSize (corner, corner), bounds.withLeft (bounds.getRight() - corner).withHeight (corner),
             bounds.withTop (bounds.getBottom() - corner).withWidth (corner), bounds.withLeft (bounds.getRight() - corner).withTop (bounds.getBottom() - corner) };
}

/** The outline of the area with one corner rounded, for each corner in the order of cornersOf. */
std::array<juce::Path, 4> cornerOutlines (juce::Rectangle<float> area, float radius)
{
    std::array<juce::Path, 4> outlines;
    for (size_t i = 0; i < outlines.size(); ++i)
        outlines[i].addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), radius, radius, i == 0, i == 1, i == 2, i == 3);
    return outlines;
}
} // namespace

std::vector<juce::Rectangle<int>> outlineClippedAreas (juce::Rectangle<float> area, float radius)
{
    const auto corner = (int) std::ceil (radius);
    if (! clipsCornersAlone (area, corner))
        return { area.getSmallestIntegerContainer() };
    const auto corners = cornersOf (area.toNearestInt(), corner);
    return { corners.begin(), corners.end() };
}

void paintWithinRounded (juce::Graphics& g, juce::Rectangle<float> area, float radius, const std::function<void (juce::Graphics&)>& paint,
                         KeptCornerOutlines* keptCorners, std::optional<juce::Rectangle<int>> reach)
{
    const auto bounds = area.toNearestInt();
    const auto corner = (int) std::ceil (radius);
    if (! clipsCornersAlone (area, corner))
    {
        juce::Path outline;
        outline.addRoundedRectangle (area, radius);
        const juce::Graphics::ScopedSaveState saved (g);
        if (g.reduceClipRegion (outline))
            paint (g);
        return;
    }

    juce::RectangleList<int> middle (bounds.reduced (corner, 0));
    middle.add (bounds.reduced (0, corner));
    {
        const juce::Graphics::ScopedSaveState saved (g);
        if (g.reduceClipRegion (middle))
            paint (g);
    }
    // Within a corner's square the outline is that corner's curve alone: each corner is clipped by the outline with
    // only that corner rounded, the same curve, whose edge table is made of one curve rather than four.
    KeptCornerOutlines madeCorners;
    auto& outlines = (keptCorners != nullptr ? *keptCorners : madeCorners).at ({ area, radius }, [&]
                                                                               { return cornerOutlines (area, radius); });
    // A fill that ends at a square's edge and one that starts there share a pixel of the target at a fractional scale:
    // the reach is widened by at least one pixel of the target.
    const auto spare = (int) std::ceil (1.0f / juce::jmax (g.getInternalContext().getPhysicalPixelScaleFactor(), 0.01f));
    const auto squares = cornersOf (bounds, corner);
    for (size_t i = 0; i < squares.size(); ++i)
    {
        if (reach && (reach->isEmpty() || ! reach->expanded (spare).intersects (squares[i])))
            continue;
        const juce::Graphics::ScopedSaveState saved (g);
        if (g.reduceClipRegion (squares[i]) && g.reduceClipRegion (outlines[i]))
            paint (g);
    }
}

void paintLevels (juce::Graphics& g, const LevelBarsLayout& layout, const std::array<EffectiveLevels, 2>& levels, const LevelBarsLook& look,
                  KeptCornerOutlines* wellCorners)
{
    paintWithinRounded (
        g, layout.barsArea, layout.wellRadius(), [&] (juce::Graphics& well)
        {
                            drawFillColumn (well, layout.leftBar, levels[0]);
                            drawFillColumn (well, layout.rightBar, levels[1]);
                            drawPeakMarker (well, layout.barsArea, layout.leftBar, levels[0].peakDb, look);
                            drawPeakMarker (well, layout.barsArea, layout.rightBar, levels[1].peakDb, look); },
        wellCorners);
}

void paintBed (juce::Graphics& g, const LevelBarsLayout& layout, const LevelBarsLook& look)
{
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (layout.well());
    drawBarTexture (g, layout.leftBar);
    drawBarTexture (g, layout.rightBar);
    drawColumnLines (g, layout.barsArea, 3, [] (int)
                     { return juce::Colour (0x01ffffff); });
    drawLedBed (g, layout, look);
}

void paintTop (juce::Graphics& g, const LevelBarsLayout& layout, const LevelBarsLook& look)
{
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (layout.well());
        drawSheen (g, layout);
        if (look.debug)
        {
            g.setColour (juce::Colour (0x1a00ffff));
            g.fillRect (wholePixels (layout.leftBar));
            g.fillRect (wholePixels (layout.rightBar));
        }
    }
    if (! look.noGlass)
        drawGlass (g, layout, look);
}

juce::Rectangle<int> surfaceArea (const LevelBarsLayout& layout)
{
    // The glass's rim reaches half a pixel beyond the bars area.
    return layout.barsArea.getSmallestIntegerContainer().expanded (1);
}

void paintAll (juce::Graphics& g, const LevelBarsLayout& layout, const std::array<EffectiveLevels, 2>& levels, const LevelBarsLook& look)
{
    if (layout.wellOnly())
    {
        paintPlainWell (g, layout);
        return;
    }
    paintUnderneath (g, layout, look);
    if (! layout.hasContent() || ! layout.drawsBars())
        return;

    // Whenever there are bars, the well and its outline lie inside the content, well away from its rounded corners:
    // the content's clip would change nothing of them.
    paintLevels (g, layout, levels, look);
    paintBed (g, layout, look);
    paintBloom (g, layout, levels, look);
    paintTop (g, layout, look);
}
} // namespace LevelBarsDrawing
