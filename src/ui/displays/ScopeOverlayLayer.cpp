/*
 * Scans an image in strips of columns and returns one box per strip that holds ink, spanning its
 * first to last inked row.
 */
#include "ui/displays/ScopeOverlayLayer.h"

#include <algorithm>

namespace ScopeOverlayLayer
{
juce::RectangleList<int> inkBands (const juce::Image& image, int columns)
{
    juce::RectangleList<int> bands;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    // The step must be above 0 or the loop never ends; a 20-pixel width in steps of 8 gives strips
    // of 8, 8 and 4.
    for (int left = 0; left < pixels.width; left += columns)
    {
        const auto right = std::min (pixels.width, left + columns);
        int top = pixels.height, bottom = -1;
        for (int row = 0; row < pixels.height; ++row)
            for (int column = left; column < right; ++column)
                if (reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (column, row))->getAlpha() != 0)
                {
                    top = std::min (top, row);
                    bottom = row;
                    // One inked pixel settles the row; later rows are still scanned to find the
                    // bottom.
                    break;
                }
        if (top <= bottom)
            bands.addWithoutMerging ({ left, top, right - left, bottom + 1 - top });
    }
    return bands;
}
} // namespace ScopeOverlayLayer
