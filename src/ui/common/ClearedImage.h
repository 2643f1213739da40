#pragma once

#include <juce_graphics/juce_graphics.h>

/** Makes `kept` a clear image of that format and size, as juce::Image (format, width, height, true) makes one: the
    image it holds with its pixels cleared when it is of that format and size and nobody else holds it (a copy handed
    out keeps what it showed), else a new one. Saves the allocation and the framework's set-up of an image that is made
    again and again at the same size. Returns `kept`. */
juce::Image& clearedImage (juce::Image& kept, juce::Image::PixelFormat format, int width, int height);

/** Clears the image's pixels within the rectangles (in its pixels; parts outside it are left out). */
void clearWithin (juce::Image& image, const juce::RectangleList<int>& rectangles);
