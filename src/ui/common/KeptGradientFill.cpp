#include "ui/common/KeptGradientFill.h"

#include "ui/common/SoftwareRendererState.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
using GradientRendererState = juce::RenderingHelpers::SoftwareRendererSavedState;

/** One gradient's table of colours, for its colours at their positions and a number of entries. */
struct KeptTable
{
    juce::ColourGradient colours; ///< its points are not part of what the table depends on
    int entries = 0;
    std::vector<juce::PixelARGB> table;
    std::uint64_t lastUsed = 0;

    bool isFor (const juce::ColourGradient& gradient, int numEntries) const noexcept
    {
        if (entries != numEntries || colours.getNumColours() != gradient.getNumColours())
            return false;
        for (int i = 0; i < gradient.getNumColours(); ++i)
            if (colours.getColourPosition (i) != gradient.getColourPosition (i) || colours.getColour (i) != gradient.getColour (i))
                return false;
        return true;
    }
};

/** The table the renderer would work out for a gradient placed on the target by `transform`: as many entries as three
    per pixel of the gradient's length, at least 1 and at most 256 per pair of colours. */
const juce::PixelARGB* keptTableFor (const juce::ColourGradient& gradient, const juce::AffineTransform& transform, int& numEntries)
{
    numEntries = juce::jlimit (1, juce::jmax (1, (gradient.getNumColours() - 1) << 8),
                               3 * (int) gradient.point1.transformedBy (transform).getDistanceFrom (gradient.point2.transformedBy (transform)));
    static std::array<KeptTable, 8> kept;
    static std::uint64_t uses = 0;
    ++uses;
    auto* oldest = &kept.front();
    for (auto& k : kept)
    {
        if (k.isFor (gradient, numEntries))
        {
            k.lastUsed = uses;
            return k.table.data();
        }
        if (k.lastUsed < oldest->lastUsed)
            oldest = &k;
    }
    oldest->colours = gradient;
    oldest->entries = numEntries;
    oldest->table.resize ((size_t) numEntries);
    gradient.createLookupTable (oldest->table.data(), numEntries);
    oldest->lastUsed = uses;
    return oldest->table.data();
}

/** The gradient laid over a region as the renderer's fillShape lays a gradient fill of full opacity (the region
    already clipped), the table taken from those kept. */
template <typename Region>
void fillRegion (const GradientRendererState& state, const Region& region, const juce::ColourGradient& gradient)
{
    using namespace juce::RenderingHelpers;
    auto placed = gradient;
    auto transform = state.transform.getTransformWith ({}).translated (-0.5f, -0.5f);
    const auto isIdentity = transform.isOnlyTranslation();
    if (isIdentity)
    {
        placed.point1.applyTransform (transform);
        placed.point2.applyTransform (transform);
        transform = {};
    }
    int numEntries = 0;
    const auto* table = keptTableFor (placed, transform, numEntries);

    const juce::Image::BitmapData target (state.image, juce::Image::BitmapData::readWrite);
    if (target.pixelFormat == juce::Image::ARGB)
        EdgeTableFillers::renderGradient (region, target, placed, transform, table, numEntries, isIdentity, (juce::PixelARGB*) nullptr);
    else if (target.pixelFormat == juce::Image::RGB)
        EdgeTableFillers::renderGradient (region, target, placed, transform, table, numEntries, isIdentity, (juce::PixelRGB*) nullptr);
    else
        EdgeTableFillers::renderGradient (region, target, placed, transform, table, numEntries, isIdentity, (juce::PixelAlpha*) nullptr);
}

/** A shape clipped by the renderer's clip, then filled. */
void fillShapeWithKeptTable (const GradientRendererState& state, GradientRendererState::BaseRegionType::Ptr shape, const juce::ColourGradient& gradient)
{
    shape = state.clip->applyClipTo (shape);
    if (shape == nullptr)
        return;
    if (auto* rectangles = dynamic_cast<GradientRendererState::RectangleListRegionType*> (shape.get()))
        fillRegion (state, *rectangles, gradient);
    else if (auto* edges = dynamic_cast<GradientRendererState::EdgeTableRegionType*> (shape.get()))
        fillRegion (state, edges->edgeTable, gradient);
    else
        jassertfalse; // the renderer has no other kind of region
}

/** A rectangle with fractional edges as the renderer covers it, within a clip of whole-pixel rectangles: the pixels
    and levels of the edge table that the renderer makes of the rectangle and clips to those rectangles, laid the way
    that table lays them, without the table (an allocation as tall as the rectangle at every fill). The table covers
    the rectangle in 256ths of a pixel: each row at the share of it the rectangle's top or bottom leaves, across from
    its left edge to its right. */
class FractionalRectangleWithin
{
public:
    FractionalRectangleWithin (juce::Rectangle<float> area, const juce::RectangleList<int>& clip)
        : top (juce::roundToInt (area.getY() * 256.0f) / 256),
          left (juce::roundToInt (256.0f * area.getX())),
          right (juce::roundToInt (256.0f * area.getRight())),
          topFraction (juce::roundToInt (256.0f * area.getY()) - top * 256),
          bottomFraction (juce::roundToInt (256.0f * area.getBottom()) - top * 256)
    {
        // Only the clip's rectangles that meet the rows and columns the rectangle touches are looked at again.
        const auto touched = juce::Rectangle<int>::leftTopRightBottom (left / 256, top, right / 256 + 1, top + bottomFraction / 256 + 1);
        for (const auto& r : clip)
            if (r.intersects (touched))
            {
                if (meeting == nearby.size())
                {
                    tooManyNearby = true;
                    return;
                }
                nearby[meeting++] = r;
            }
    }

    /** Whether the clip has more rectangles where the rectangle lies than this keeps: it cannot be laid this way. */
    bool clipTooFragmented() const noexcept { return tooManyNearby; }

    template <class Callback>
    void iterate (Callback& callback) const noexcept
    {
        if (right <= left || bottomFraction <= topFraction)
            return;
        const auto firstRow = top + topFraction / 256, lastRow = top + bottomFraction / 256;
        // The rows are walked in bands between the clip's rectangles' edges: within a band every row meets the same
        // parts of the clip, found once for the band rather than at every row.
        for (auto y = firstRow; y <= lastRow;)
        {
            std::array<std::pair<int, int>, 16> parts; // from and to, in 256ths, left to right
            size_t count = 0;
            auto bandEnd = lastRow + 1;
            for (const auto& r : std::span (nearby.data(), meeting))
            {
                if (r.getY() > y)
                {
                    bandEnd = std::min (bandEnd, r.getY());
                    continue;
                }
                if (r.getBottom() <= y)
                    continue;
                bandEnd = std::min (bandEnd, r.getBottom());
                const auto from = std::max (left, r.getX() * 256), to = std::min (right, r.getRight() * 256);
                if (from >= to)
                    continue;
                // The clip's rectangles never overlap: their parts of a row are ordered by where they start.
                auto at = count++;
                for (; at > 0 && parts[at - 1].first > from; --at)
                    parts[at] = parts[at - 1];
                parts[at] = { from, to };
            }
            for (; count > 0 && y < bandEnd; ++y)
                if (const auto level = levelOfRow (y - top); level > 0)
                {
                    callback.setEdgeTableYPos (y);
                    for (const auto& [from, to] : std::span (parts.data(), count))
                        layRun (callback, from, to, level);
                }
            y = bandEnd;
        }
    }

private:
    /** The level the table gives a row (counted from the first row's top): the shares of the first and last rows
        that the rectangle covers, the rows between whole. */
    int levelOfRow (int row) const noexcept
    {
        const auto firstRow = topFraction / 256, lastRow = bottomFraction / 256;
        return firstRow == lastRow ? bottomFraction - topFraction
               : row == firstRow   ? 255 - (topFraction & 255)
               : row == lastRow    ? bottomFraction & 255
                                   : 255;
    }

    /** A run from x1 to x2 (256ths of a pixel) at a level: its partly covered end pixels at the shares of them it
        covers, the whole pixels between at the level. */
    template <class Callback>
    static void layRun (Callback& callback, int x1, int x2, int level) noexcept
    {
        const auto layPixel = [&callback] (int x, int covered)
        {
            if (covered >= 255)
                callback.handleEdgeTablePixelFull (x);
            else if (covered > 0)
                callback.handleEdgeTablePixel (x, covered);
        };
        const auto firstPixel = x1 / 256, lastPixel = x2 / 256;
        if (firstPixel == lastPixel)
        {
            layPixel (firstPixel, (x2 - x1) * level / 256);
            return;
        }
        layPixel (firstPixel, (256 - (x1 & 255)) * level / 256);
        if (const auto whole = lastPixel - (firstPixel + 1); whole > 0)
            callback.handleEdgeTableLine (firstPixel + 1, whole, level);
        layPixel (lastPixel, (x2 & 255) * level / 256);
    }

    int top, left, right;
    int topFraction, bottomFraction; ///< the rectangle's top and bottom from the first row's top, in 256ths
    std::array<juce::Rectangle<int>, 16> nearby;
    size_t meeting = 0;
    bool tooManyNearby = false;
};

/** The software renderer's state where the kept tables can fill on it: untransformed or scaled, a linear gradient. */
const GradientRendererState* stateToFillOn (juce::Graphics& g, const juce::ColourGradient& gradient)
{
    const auto* state = softwareRendererState (g.getInternalContext());
    if (state == nullptr || gradient.isRadial || gradient.getNumColours() < 2 || state->transform.isRotated)
        return nullptr;
    return state;
}

/** What the renderer's fillRect does with a gradient fill: the rectangle placed on the target, within the clip's
    bounds, as a region of rectangles (whole pixels) or an edge table (fractional ones). */
template <typename Coordinate>
void fillWithKeptTable (juce::Graphics& g, juce::Rectangle<Coordinate> area, const juce::ColourGradient& gradient)
{
    auto* state = stateToFillOn (g, gradient);
    if (state == nullptr)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.setGradientFill (gradient);
        g.fillRect (area);
        return;
    }
    if (state->clip == nullptr)
        return;
    const auto onTarget = placedOnTarget (*state, area);
    const auto clipped = state->clip->getClipBounds().template toType<Coordinate>().getIntersection (onTarget);
    if (clipped.isEmpty())
        return;
    if constexpr (std::is_same_v<Coordinate, int>)
        fillShapeWithKeptTable (*state, *new GradientRendererState::RectangleListRegionType (clipped), gradient);
    else
    {
        const auto* rectangles = dynamic_cast<const GradientRendererState::RectangleListRegionType*> (state->clip.get());
        if (const auto region = rectangles != nullptr ? std::optional (FractionalRectangleWithin (clipped, rectangles->clip)) : std::nullopt;
            region && ! region->clipTooFragmented())
            fillRegion (*state, *region, gradient);
        else
            fillShapeWithKeptTable (*state, *new GradientRendererState::EdgeTableRegionType (clipped), gradient);
    }
}
} // namespace

namespace KeptGradientFill
{
void fillRect (juce::Graphics& g, juce::Rectangle<int> area, const juce::ColourGradient& gradient)
{
    fillWithKeptTable (g, area, gradient);
}

void fillRect (juce::Graphics& g, juce::Rectangle<float> area, const juce::ColourGradient& gradient)
{
    fillWithKeptTable (g, area, gradient);
}
} // namespace KeptGradientFill
