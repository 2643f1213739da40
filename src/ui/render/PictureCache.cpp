#include "ui/render/PictureCache.h"

#include "ui/render/ClearedImage.h"
#include "ui/render/ImageBlit.h"
#include "ui/render/InkedParts.h"
#include "ui/render/PixelRows.h"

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
    // in an image without an alpha channel. It is laid in bands of rows: the renderer builds an edge table as tall as
    // the image it lays and cuts the clip's holes out of it row by row, and most paints reach a few bands only.
    constexpr int bandRows = 32;
    inked.clear();
    for (int top = 0; top < image.getHeight(); top += bandRows)
        inked.addWithoutMerging (image.getBounds().withTop (top).withHeight (juce::jmin (bandRows, image.getHeight() - top)));
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < pixels.height; ++y)
        PixelRows::makeOpaque (pixels.getLinePointer (y), pixels.width);
}

void PictureCache::drawImage (juce::Graphics& g) const
{
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);
    if (quality != juce::Graphics::lowResamplingQuality)
    {
        // Turned or scaled: resampled over exactly the logical size it was painted for.
        g.setImageResamplingQuality (quality);
        g.drawImageTransformed (image, juce::AffineTransform::scale ((float) logicalWidth / (float) image.getWidth(), (float) logicalHeight / (float) image.getHeight()));
        return;
    }
    // Drawn at its own pixel density, the image lands one to one on the target's pixels, from the nearest whole pixel
    // where the component lies at a fractional one (at a scale like 0.65), as sharp as a direct paint.
    g.setImageResamplingQuality (quality);
    layInkedImage (g, image, juce::AffineTransform::scale (1.0f / pixelScale), inked);
}
