/*
 * Compares two images pixel by pixel, keeping the largest colourDistance.
 */
#include "ui/rig/ImageDifference.h"

#include "ui/rig/Painting.h"

#include <algorithm>

int largestChannelDifference (const juce::Image& a, const juce::Image& b)
{
    // Above any channel difference, so mismatched sizes exceed every tolerance up to 255.
    if (a.getBounds() != b.getBounds())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            largest = std::max (largest, colourDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)));
    return largest;
}
