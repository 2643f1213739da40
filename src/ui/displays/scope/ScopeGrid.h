#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Where the scope's frequency and level grid and its labels stand on the plot. The grid spans 20 Hz to
    fG = min(rate / 2, 20 kHz) on a log scale, a rate of 0 or less counting as 48 kHz; the labels and the focus
    readouts span 20 Hz to fL = max(fG, 2 kHz). */
namespace ScopeGrid
{
/** Half the rate, 24 kHz for a rate of 0 or less. */
double nyquistOf (double sampleRate) noexcept;
/** The grid's top frequency fG. */
float gridSpanHz (double sampleRate) noexcept;
/** The labels' top frequency fL. */
float labelSpanHz (double sampleRate) noexcept;

/** Where a frequency stands on a span from 20 Hz to fmax, 0..1: 0 below 20 Hz, 1 at and above fmax. */
float position (float hz, float fmaxHz) noexcept;
/** The plot column of a frequency on that span: Px + round(position x (Pw - 1)). */
int frequencyToX (float hz, float fmaxHz, juce::Rectangle<int> plot) noexcept;

/** One line or label of the grid. */
struct Mark
{
    float value;       ///< Hz for a frequency line or label, the fraction of the plot's height for a level line
    juce::uint8 alpha; ///< the line's alpha in the mode colour
    const char* text;  ///< a label's text; null for a line
};

/** The frequency lines at this rate: the minor ones (alpha 0x11) to fG, the major ones (alpha 0x1f) to fG, and
    20 kHz only when half the rate reaches it. */
std::vector<Mark> frequencyLines (double sampleRate);
/** The level lines as fractions of the plot's height from its bottom: the EQ view's -18..+18 dB scale or the
    spectrum's -80..0 dB one. */
std::vector<Mark> levelLines (bool eqView);
/** The frequency labels to fL ("50" .. "20k"). */
std::vector<Mark> frequencyLabels (double sampleRate);

/** A level label: its text and level in dB. */
struct LevelLabel
{
    const char* text;
    float db;
};
/** The level labels of the EQ view (+12, 0, -12 on -18..+18 dB) or of the spectrum (0 .. -60 on -80..0 dB). */
std::vector<LevelLabel> levelLabels (bool eqView);

/** The 18 px high box a frequency label is centred in, as wide as the widest label's text and glow: its centre
    Px + d, d = round(position on fL x (Pw - 1)) held within 20 .. where the box ends left of the meters' column,
    its top 20 px above the plot's bottom. */
juce::Rectangle<int> frequencyLabelBox (float hz, double sampleRate, juce::Rectangle<int> plot) noexcept;
/** The 18 px high box of a level label, the level labels' column (10 px in from the plot's left, as wide as their
    widest text), centred on the level's row with its top held within Py + 4 .. bottom - 21. */
juce::Rectangle<int> levelLabelBox (float db, bool eqView, juce::Rectangle<int> plot) noexcept;
} // namespace ScopeGrid
