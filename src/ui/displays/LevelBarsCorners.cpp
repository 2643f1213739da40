/*
 * Paints one rounded corner without a clip path: the pixels under the square are copied, the layer
 * is painted over them, and each pixel is then mixed back towards its copy by how little of it the
 * outline covers. The coverage is kept per corner and remade when the placement or the pixel
 * rectangle changes. Every refusal comes before the first drawing, so false means that nothing was
 * painted.
 */
#include "ui/displays/LevelBarsDrawing.h"

#include "ui/common/EdgeTableNotes.h"
#include "ui/common/SoftwareRendererState.h"

#include <algorithm>

namespace LevelBarsDrawing
{
namespace
{
/** Notes the level a table lays each pixel at, 0 to 255. */
using LevelNotes = EdgeTableNotes<juce::uint8, 255, 0>;

/** The outline's coverage of the pixels: its table made over a pixel more on every side, so that no bound of the table
    cuts the outline within them. */
CornerCoverage coverageOf (const juce::Path& outline, juce::Rectangle<int> pixels, const juce::AffineTransform& placement)
{
    CornerCoverage coverage { pixels, std::vector<juce::uint8> ((size_t) (pixels.getWidth() * pixels.getHeight()), 0) };
    const juce::EdgeTable table (pixels.expanded (1), outline, placement);
    LevelNotes notes { pixels, coverage.levels.data() };
    table.iterate (notes);
    return coverage;
}

/** A channel of what was painted over one of what lay beneath, at a level of 0 (beneath) to 255 (painted). */
juce::uint8 between (juce::uint8 beneath, juce::uint8 painted, int level) noexcept
{
    // The division truncates toward zero, so the 127 takes the sign of the difference and both
    // directions round alike: 100 to 200 at level 128 gives 150, and so does 200 to 100. Equal
    // values stay as they are at any level.
    return (juce::uint8) (beneath + ((painted - beneath) * level + (painted >= beneath ? 127 : -127)) / 255);
}
} // namespace

bool paintCornerThroughCoverage (juce::Graphics& g, CornerOutlines& corners, size_t corner, juce::Rectangle<int> square,
                                 const std::function<void (juce::Graphics&)>& paint)
{
    const auto* state = softwareRendererState (g.getInternalContext());
    if (state == nullptr || state->image.getFormat() != juce::Image::ARGB || state->transform.isRotated)
        return false;
    const auto placement = state->transform.getTransformWith ({});
    const auto placed = square.toFloat().transformedBy (placement);
    const auto pixels = placed.toNearestInt();
    // The comparison is exact: a square from 0 to 5 at scale 1.5 ends at 7.5 and is refused, since
    // the copy and the coverage work on whole pixels.
    if (pixels.toFloat() != placed)
        return false;

    if (corners.placement != placement)
    {
        for (size_t i = 0; i < corners.coverage.size(); ++i)
            corners.coverage[i] = {};
        corners.placement = placement;
    }
    auto& coverage = corners.coverage[corner];
    if (coverage.pixels != pixels || coverage.levels.empty())
    {
        coverage = coverageOf (corners.paths[corner], pixels, placement);
        // One scratch buffer serves all corners and only grows; it is at least as long as the
        // coverage, so one index fits both.
        corners.beneath.resize (std::max (corners.beneath.size(), coverage.levels.size()));
    }

    const auto within = pixels.getIntersection (state->image.getBounds());
    const juce::Image::BitmapData target (state->image, juce::Image::BitmapData::readWrite);
    const auto keep = [&] (auto&& lay)
    {
        for (int y = within.getY(); y < within.getBottom(); ++y)
        {
            auto* row = reinterpret_cast<juce::PixelARGB*> (target.getPixelPointer (within.getX(), y));
            // Indices count from the unclipped square: if it starts at x = -3, the first visible
            // pixel of its top row is entry 3.
            const auto at = (size_t) ((y - pixels.getY()) * pixels.getWidth() + within.getX() - pixels.getX());
            for (int x = 0; x < within.getWidth(); ++x)
                lay (row[x], corners.beneath[at + (size_t) x], coverage.levels[at + (size_t) x]);
        }
    };
    keep ([] (const juce::PixelARGB& pixel, juce::PixelARGB& beneath, juce::uint8)
          { beneath = pixel; });
    // No clip is set here, so whatever paint draws outside the square stays unmixed.
    paint (g);
    keep ([] (juce::PixelARGB& pixel, const juce::PixelARGB& beneath, juce::uint8 level)
          {
              if (level == 255)
                  return;
              pixel = juce::PixelARGB (between (beneath.getAlpha(), pixel.getAlpha(), level), between (beneath.getRed(), pixel.getRed(), level),
                                       between (beneath.getGreen(), pixel.getGreen(), level), between (beneath.getBlue(), pixel.getBlue(), level)); });
    return true;
}
} // namespace LevelBarsDrawing
