#include "ui/common/KeptPathFill.h"

#include "ui/common/LanedColourFill.h"
#include "ui/common/SoftwareRendererState.h"

#include <algorithm>

namespace
{
/** A target coordinate in quarter pixels: the whole pixel at or below it and the quarter within that pixel. */
struct QuarterPixels
{
    int whole, phase;
};

QuarterPixels inQuarterPixels (float coordinate, int phasesPerPixel)
{
    const auto quarters = juce::roundToInt (coordinate * (float) phasesPerPixel);
    const auto whole = quarters >= 0 ? quarters / phasesPerPixel : -((-quarters + phasesPerPixel - 1) / phasesPerPixel);
    return { whole, quarters - whole * phasesPerPixel };
}
} // namespace

void KeptPathFill::fill (juce::Graphics& g, juce::Point<float> offset, juce::Colour colour)
{
    g.setColour (colour);
    const auto* state = softwareRendererState (g.getInternalContext());
    const auto placement = state != nullptr ? state->transform.getTransformWith (juce::AffineTransform::translation (offset)) : juce::AffineTransform();
    const bool movesAndScalesAlike = placement.mat01 == 0.0f && placement.mat10 == 0.0f && placement.mat00 > 0.0f && placement.mat00 == placement.mat11;
    if (state != nullptr && movesAndScalesAlike && state->image.getFormat() == juce::Image::ARGB)
    {
        const auto x = inQuarterPixels (placement.mat02, phasesPerPixel), y = inQuarterPixels (placement.mat12, phasesPerPixel);
        auto& phase = phaseAt (placement.mat00, x.phase, y.phase);
        const juce::Point<int> at { x.whole - phase.shift.x, y.whole - phase.shift.y };
        if (LanedColourFill::clipIsRectanglesReaching (g, phase.table.getMaximumBounds() + at) && LanedColourFill::fillCoverageLevels (g, levelsOf (phase), at, colour))
            return;
        if (LanedColourFill::fillEdgeTable (g, phase.table, at, colour))
            return;
    }
    g.fillPath (path, juce::AffineTransform::translation (offset));
}

KeptPathFill::Phase& KeptPathFill::phaseAt (float scale, int phaseX, int phaseY)
{
    if (scale != tablesScale)
    {
        for (auto& phase : phases)
            phase.reset();
        tablesScale = scale;
    }
    auto& phase = phases[(size_t) (phaseY * phasesPerPixel + phaseX)];
    if (! phase.has_value())
    {
        // An edge table made over pixels left of or above the origin lays other coverage than the renderer's table
        // of the same shape on a target, which lies at pixels of zero and more: the table is made where the shape
        // lies at such pixels, and moved back by whole pixels when laid.
        const auto atPhase = juce::AffineTransform::scale (scale).translated ((float) phaseX / phasesPerPixel, (float) phaseY / phasesPerPixel);
        const auto bounds = path.getBoundsTransformed (atPhase).getSmallestIntegerContainer().expanded (1);
        const juce::Point<int> shift { std::max (0, -bounds.getX()), std::max (0, -bounds.getY()) };
        juce::EdgeTable table (bounds + shift, path, atPhase.translated ((float) shift.x, (float) shift.y));
        table.optimiseTable();
        phase.emplace (Phase { std::move (table), shift, std::nullopt });
        ++tableBuilds;
    }
    return *phase;
}

const CoverageLevels& KeptPathFill::levelsOf (Phase& phase)
{
    if (! phase.levels.has_value())
    {
        phase.levels.emplace (std::vector<const juce::EdgeTable*> { &phase.table });
        ++levelBuilds;
    }
    return *phase.levels;
}
