#include "ui/common/ClearedImage.h"

#include <cstring>

juce::Image& clearedImage (juce::Image& kept, juce::Image::PixelFormat format, int width, int height)
{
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
