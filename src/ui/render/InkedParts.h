#pragma once

#include <juce_graphics/juce_graphics.h>

/** The parts of an ARGB image outside which every pixel is clear (premultiplied 0, 0, 0, 0), in its pixels, not
    overlapping: its strips of a few rows, each cut to the runs of columns that hold a pixel that is not. Runs only a
    few blocks of columns apart are taken as one: blending a row's few clear pixels between them costs less than
    laying the row in two pieces. Where `inkedArea` is given, it is set to the number of pixels the parts hold. */
juce::RectangleList<int> inkedParts (const juce::Image& image, juce::int64* inkedArea = nullptr);
