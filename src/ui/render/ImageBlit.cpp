/*
 * Cuts an image down to what the clip can show before the renderer gets it: the clip's bounds are
 * mapped back into image pixels, and layPart draws each piece left at the place it has in the
 * whole image.
 */
#include "ui/render/ImageBlit.h"

namespace
{
/** The image's pixels that the clip's bounds reach, with a pixel to spare for the rounding of their place. */
juce::Rectangle<int> pixelsWithinClip (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& placement)
{
    const auto clip = g.getClipBounds().toFloat().transformedBy (placement.inverted());
    return clip.getSmallestIntegerContainer().expanded (1).getIntersection (image.getBounds());
}

void layPart (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& placement, juce::Rectangle<int> part)
{
    // The clip's bounds also span its gaps, so a part within them can still miss the region
    // itself.
    if (part.isEmpty() || ! g.clipRegionIntersects (part.toFloat().transformedBy (placement).getSmallestIntegerContainer()))
        return;
    const auto laid = part == image.getBounds() ? image : image.getClippedImage (part);
    // A clipped image counts pixels from its own corner: for a part at (32, 8), its pixel (0, 0)
    // must land where the whole image's (32, 8) would.
    g.drawImageTransformed (laid, juce::AffineTransform::translation ((float) part.getX(), (float) part.getY()).followedBy (placement));
}
} // namespace

void layImage (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& placement)
{
    layPart (g, image, placement, pixelsWithinClip (g, image, placement));
}

void layInkedImage (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& placement, const juce::RectangleList<int>& inked)
{
    const auto visible = pixelsWithinClip (g, image, placement);
    for (const auto& part : inked)
        layPart (g, image, placement, part.getIntersection (visible));
}
