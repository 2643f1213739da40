#pragma once

#include <juce_graphics/juce_graphics.h>

/** Draws `image` as g.drawImageTransformed (image, placement) does (`placement` takes its pixels to g's logical units),
    at g's opacity and resampling quality.

    Only the part of the image within the clip's bounds is handed to the renderer: drawn whole, the image's whole area
    would be intersected with the clip as an edge table as tall as the image at every draw, most of the cost of laying
    a kept picture under a partial repaint. */
void layImage (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& placement);

/** As layImage, for an image made at the target's pixel density and clear outside `inked` (rectangles in its pixels
    that do not overlap): only its parts within them that the clip reaches are laid, each as far as the clip's bounds
    reach, at g's resampling quality (the lowest lays the image from the nearest whole pixel where it lands between
    the target's, at a scale like 0.65; the others resample it there). */
void layInkedImage (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& placement, const juce::RectangleList<int>& inked);
