#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** Draws `image` as g.drawImageTransformed (image, placement) does (`placement` takes its pixels to g's logical
    units), at g's opacity.

    Where the placement lays the image's pixels one to one on whole pixels of a software-rendered target (at scales 1
    and 2, and at any scale for an image on the target's own pixel grid, LayerGrid), the image is copied as its parts
    within each rectangle of the clip, each part lying wholly inside the clip. Drawn whole under a clip smaller than it, the renderer would first intersect the image's whole
    area with the clip as an edge table, excluding every gap between the clip's rectangles row by row: most of the
    cost of laying a kept picture under a partial repaint. Anywhere else (a resampled image, a turned context,
    another renderer) the image is drawn through the clip. */
void layImage (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& placement);

/** Draws `image`, clear outside `inked` (rectangles in its pixels that do not overlap), as g.drawImageTransformed
    (image, placement) does, at g's opacity: copied by its inked parts where blitImageWithinClip copies it, elsewhere
    drawn whole through the clip narrowed to the logical area around each part. */
void layInkedImage (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& placement, const juce::RectangleList<int>& inked);

/** What is known of an image's alpha: where every pixel of it is opaque (alpha 255), laid at full opacity on a
    premultiplied ARGB target it replaces the target's pixels, as the renderer's blend of it does, and its rows are
    copied rather than blended. */
enum class ImageAlpha
{
    any,
    opaque
};

/** layImage's copy by parts alone: false, with nothing drawn, where the placement does not lay the image's pixels one
    to one on whole pixels of a software-rendered target. An image known to be opaque (`alpha`) must be an ARGB one
    whose every pixel has alpha 255. With `inked` (rectangles in the image's pixels that do not overlap), only the parts
    of the image within them are laid: where its every pixel outside them is clear (premultiplied 0, 0, 0, 0), the
    pixels are those of the whole image, as a clear pixel blended over another at any opacity leaves it as it was
    (through a clip that is not of rectangles, below full opacity, the renderer scales the first pixel of each
    part's rows apart: a level at most). */
bool blitImageWithinClip (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& placement, ImageAlpha alpha = ImageAlpha::any,
                          const juce::RectangleList<int>* inked = nullptr);

/** For an image kept at g's pixel density: the placement (from the image's pixels to g's logical units) that lays its
    pixels one to one on the target's, from the whole pixel nearest to where g's origin lands, rounded as the renderer
    rounds an image's shift. Sharp, and laid by copied rows, where drawing the image over the logical size it was made
    for would resample it to a fraction of a pixel more or less (a scale like 0.65 lands almost nothing on whole
    pixels). None where g is not a software renderer's, or its transform turns, mirrors or scales unevenly. */
std::optional<juce::AffineTransform> nearestWholePixelPlacement (juce::Graphics& g);

/** g's target where layImage copies an image's rows onto it itself within rectangles, with nothing in between: a
    software-rendered premultiplied ARGB target at g's full opacity under a clip of rectangles, the image placed by
    `placement` landing one to one on whole pixels of it (at any scale, for an image on the target's own pixel grid,
    LayerGrid). There, rows can be laid onto the target directly. */
struct PixelTarget
{
    juce::Image image;                              ///< the target
    juce::Point<int> origin;                        ///< where the image's pixel (0, 0) lands on it
    const juce::RectangleList<int>* clip = nullptr; ///< the clip's rectangles, in the target's pixels, within it

    /** None wherever else. */
    static std::optional<PixelTarget> of (juce::Graphics& g, const juce::AffineTransform& placement);
};
