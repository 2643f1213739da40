#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** What the scope's hover readout shows for a plot column: the frequency under it and the display spectrum's level
    there. */
namespace ScopeHoverReadout
{
/** The level the readout gives for no signal, in dB. */
constexpr float floorDb = -100.0f;

struct Reading
{
    float hz;      ///< 20 Hz x (fmax / 20 Hz)^t, t the column's place across the plot, fmax = min(rate / 2, 20 kHz)
    float levelDb; ///< the display spectrum at that frequency, interpolated between its two bins; floorDb for silence
};

/** The spectrum as the readout reads it: the transform's size, the bin count and the display magnitudes. */
struct Spectrum
{
    int fftSize = 0;
    int numBins = 0;
    const float* display = nullptr;
};

/** The reading at column x (held within the plot); nothing for an empty plot, a rate of 0 or less, or an fmax of
    20 Hz or less. */
std::optional<Reading> at (int x, juce::Rectangle<int> plot, double sampleRate, const Spectrum& spectrum) noexcept;

/** The readout's second line: the note name, four spaces, then the level with one decimal and " dB", or "--" at
    -79.5 dB and below. */
juce::String secondLine (const Reading& reading);

/** Whether the level dot shows: the level is above -68 dB and the readout has faded in beyond 0.6. */
bool showsDot (float levelDb, float fade) noexcept;
} // namespace ScopeHoverReadout
