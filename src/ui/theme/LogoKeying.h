#pragma once

#include <juce_graphics/juce_graphics.h>

/** Turns the white paper around a scanned or flat logo transparent, keeping dark and saturated ink opaque. */
namespace LogoKeying
{
/** True for an image without alpha, or one that is nearly opaque (alpha 250 or more) at every point of a 7-pixel
    grid; an image with transparency at any grid point already has its own ground. */
bool wantsKeying (const juce::Image& image);

/** An ARGB copy whose alpha follows how dark or saturated each pixel's colour is: light grey and white become
    transparent, dark or saturated colours keep their opacity, and transparent pixels stay transparent. */
juce::Image keyOutPaper (const juce::Image& image);
} // namespace LogoKeying
