#include "ui/common/KeptGradientFill.h"

#include "ui/common/FractionalRectangleWithin.h"
#include "ui/common/LanedColourFill.h"
#include "ui/common/SoftwareRendererState.h"

#include <array>
#include <cstdint>
#include <optional>
#include <type_traits>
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
    if (LanedColourFill::fillRegionWithVerticalGradient (target, region, placed, transform, table, numEntries))
        return;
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
        if (const auto region = rectangles != nullptr ? std::optional (FractionalRectangleWithin::asRectangle (clipped, rectangles->clip)) : std::nullopt;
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
