/*
 * Clears image pixels by writing zero bytes straight into their rows, over a whole reused image or
 * within given rectangles.
 */
#include "ui/common/ClearedImage.h"

#include <cstring>

juce::Image& clearedImage (juce::Image& kept, juce::Image::PixelFormat format, int width, int height)
{
    // A reference count above 1 means another Image shares these pixels, and clearing them would
    // wipe it too.
    if (! kept.isValid() || kept.getFormat() != format || kept.getWidth() != width || kept.getHeight() != height || kept.getReferenceCount() != 1)
    {
        kept = juce::Image (format, width, height, true);
        return kept;
    }
    const juce::Image::BitmapData pixels (kept, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        std::memset (pixels.getLinePointer (y), 0, (size_t) width * (size_t) pixels.pixelStride);
    return kept;
}

void clearWithin (juce::Image& image, const juce::RectangleList<int>& rectangles)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    for (const auto& rectangle : rectangles)
    {
        // In an image 10 wide, a rectangle over columns 8 to 13 is cut to 8 and 9, keeping memset
        // inside the row.
        const auto part = rectangle.getIntersection (image.getBounds());
        for (int y = part.getY(); y < part.getBottom(); ++y)
            std::memset (pixels.getPixelPointer (part.getX(), y), 0, (size_t) part.getWidth() * (size_t) pixels.pixelStride);
    }
}
