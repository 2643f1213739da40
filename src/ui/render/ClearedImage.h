#pragma once

#include <juce_graphics/juce_graphics.h>

/** Makes `kept` a clear image of that format and size, as juce::Image (format, width, height, true) makes one: the
    image it holds with its pixels cleared when it is of that format and size and nobody else holds it (a copy handed
    out keeps what it showed), else a new one. Saves the allocation and the framework's set-up of an image that is made
    again and again at the same size. With `within` (rectangles in its pixels), a kept image is cleared only there: the
    rest of it keeps what it showed. Returns `kept`. */
/** Clears the pixels' rows within the rectangle (in their pixels, within them); nothing for an empty one. */
void clearRows (const juce::Image::BitmapData& pixels, juce::Rectangle<int> area) noexcept;

juce::Image& clearedImage (juce::Image& kept, juce::Image::PixelFormat format, int width, int height, const juce::RectangleList<int>* within = nullptr);
