#pragma once

#include <juce_graphics/juce_graphics.h>

/** The Mic Pre's focus band over the scope: which harmonics each mode works on and how strongly it shows. */
namespace ScopeMicPreFocus
{
struct Band
{
    const char* label; ///< "LOW", "FULL" or "HIGH"
    juce::Colour colour;
    float loHz, hiHz;
};

/** The band of a `micPreMode` index: 0 Low, 2 High, anything else Full. */
Band bandFor (int mode);

/** The band's caption: "HARMONICS: LOW". */
inline juce::String captionFor (const Band& band)
{
    return juce::String ("HARMONICS: ") + band.label;
}

/** How strongly the band shows for a drive of 0..1: twice the drive up to 1, never below 0.1. */
float intensityFor (float drive) noexcept;
} // namespace ScopeMicPreFocus
