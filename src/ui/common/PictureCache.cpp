#include "ui/common/PictureCache.h"

#include "ui/common/ClearedImage.h"
#include "ui/common/ImageBlit.h"
#include "ui/common/InkedParts.h"
#include "ui/common/PixelRows.h"

#include <cmath>

bool PictureCache::holds (int width, int height, float scale) const noexcept
{
    // A turned context reads its pixel scale back with a rounding error: only a real change of scale counts.
    return image.isValid() && width == logicalWidth && height == logicalHeight && std::abs (scale - pixelScale) <= 1.0e-4f * pixelScale;
}

void PictureCache::startPicture (int width, int height, float scale)
{
    logicalWidth = width;
    logicalHeight = height;
    pixelScale = scale;
    if (! spare.isValid())
        spare = std::move (image);
    image = std::move (clearedImage (spare, juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) width * scale)), juce::jmax (1, juce::roundToInt ((float) height * scale))));
    spare = {};
}

void PictureCache::finishPicture()
{
    if (coverage != Coverage::opaque)
    {
        juce::int64 inkedArea = 0;
        inked = inkedParts (image, &inkedArea);
        // Laid by its parts, a picture that holds something nearly everywhere costs more than laid whole.
        if (inkedArea * 4 > (juce::int64) image.getWidth() * image.getHeight() * 3)
            inked = juce::RectangleList<int> (image.getBounds());
        return;
    }
    // Painted over a clear image, made opaque: whatever the painting left part-covered shows over black, exactly as
    // in an image without an alpha channel.
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < pixels.height; ++y)
        PixelRows::makeOpaque (pixels.getLinePointer (y), pixels.width);
}

void PictureCache::drawImage (juce::Graphics& g) const
{
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (quality);
    const auto opaque = coverage == Coverage::opaque;
    const auto alpha = opaque ? ImageAlpha::opaque : ImageAlpha::any;
    const auto* inkedParts = opaque ? nullptr : &inked;
    // A component at a fractional pixel position (at a scale like 0.65) would have its image resampled at every
    // paint, blurred: without resampling (the default) the image, made at the target's density, is laid one to one
    // from the nearest whole pixel, as the renderer lays an image placed within a rounding of that.
    if (quality == juce::Graphics::lowResamplingQuality)
        if (const auto placement = nearestWholePixelPlacement (g))
        {
            if (! blitImageWithinClip (g, image, *placement, alpha, inkedParts))
                g.drawImageTransformed (image, *placement);
            return;
        }
    const auto toLogical = juce::AffineTransform::scale ((float) logicalWidth / (float) image.getWidth(), (float) logicalHeight / (float) image.getHeight());
    if (blitImageWithinClip (g, image, toLogical, alpha, inkedParts))
        return;
    const auto wholeScale = std::round (pixelScale);
    if (quality != juce::Graphics::lowResamplingQuality || wholeScale < 1.0f || std::abs (pixelScale - wholeScale) > 1.0e-4f * pixelScale)
    {
        g.drawImageTransformed (image, toLogical);
        return;
    }

    // Another renderer, or a turned context, at a whole-number scale. Drawing an image first builds an edge table over
    // all of its rows, however little of it is clipped: memory of its height's size, allocated and cleared at every
    // paint. The image is drawn in bands of rows within the clip instead, each band to the same whole pixels as the
    // whole image.
    constexpr int bandRows = 64;
    const auto visible = (g.getClipBounds().toFloat() * wholeScale).getSmallestIntegerContainer().expanded (1).getIntersection (image.getBounds());
    for (auto top = visible.getY(); top < visible.getBottom(); top += bandRows)
    {
        const auto band = visible.withTop (top).withHeight (juce::jmin (bandRows, visible.getBottom() - top));
        g.drawImageTransformed (image.getClippedImage (band), juce::AffineTransform::translation ((float) band.getX(), (float) band.getY()).followedBy (toLogical));
    }
}
