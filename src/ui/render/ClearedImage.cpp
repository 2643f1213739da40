/*
 * Zeroes pixels row by row so that an image of unchanged shape can be painted again without a new
 * allocation; clearedImage chooses between that and a fresh image.
 */
#include "ui/render/ClearedImage.h"

#include <cstring>

void clearRows (const juce::Image::BitmapData& pixels, juce::Rectangle<int> area) noexcept
{
    // A negative width would turn into a huge byte count once cast to size_t.
    if (area.getWidth() <= 0)
        return;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        std::memset (pixels.getPixelPointer (area.getX(), y), 0, (size_t) area.getWidth() * (size_t) pixels.pixelStride);
}

juce::Image& clearedImage (juce::Image& kept, juce::Image::PixelFormat format, int width, int height, const juce::RectangleList<int>* within)
{
    // Copies of a juce::Image share their pixels, so with another holder a clear would wipe its
    // picture too.
    if (! kept.isValid() || kept.getFormat() != format || kept.getWidth() != width || kept.getHeight() != height || kept.getReferenceCount() != 1)
    {
        kept = juce::Image (format, width, height, true);
        return kept;
    }
    const juce::Image::BitmapData pixels (kept, juce::Image::BitmapData::readWrite);
    if (within == nullptr)
        clearRows (pixels, kept.getBounds());
    else
        for (const auto& area : *within)
            clearRows (pixels, area.getIntersection (kept.getBounds()));
    return kept;
}
