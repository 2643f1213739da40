/*
 * Works out where the scope's grid lines and labels stand, as plain values and boxes without
 * drawing anything. The sample rate sets the top frequency of the lines and of the labels, and
 * position turns a frequency into a fraction of such a span on a log scale. frequencyToX and
 * frequencyLabelBox turn that fraction into pixels, while the level functions choose between the
 * EQ view's scale and the spectrum's.
 */
#include "ui/displays/scope/ScopeGrid.h"

#include "ui/displays/scope/ScopeTextPlaces.h"

#include <cmath>

namespace
{
constexpr float lowestHz = 20.0f;
constexpr float highestHz = 20000.0f;
constexpr float lowestLabelSpanHz = 2000.0f;
constexpr juce::uint8 faint = 0x11, medium = 0x1f, strong = 0x2b;

/** A held within low .. high, the low limit winning when the two cross (a plot too small for the margins). */
int heldWithin (int value, int low, int high) noexcept { return std::max (low, std::min (value, high)); }
} // namespace

namespace ScopeGrid
{
double nyquistOf (double sampleRate) noexcept { return sampleRate > 0.0 ? 0.5 * sampleRate : 24000.0; }

float gridSpanHz (double sampleRate) noexcept { return (float) std::min (nyquistOf (sampleRate), (double) highestHz); }

float labelSpanHz (double sampleRate) noexcept { return std::max (gridSpanHz (sampleRate), lowestLabelSpanHz); }

float position (float hz, float fmaxHz) noexcept
{
    // Returning here also keeps zero and negative frequencies away from the logarithm. The span
    // needs fmaxHz above 20 Hz, or the division below has no positive divisor.
    if (hz < lowestHz)
        return 0.0f;
    const auto span = std::log10 (fmaxHz) - std::log10 (lowestHz);
    // On a span to 20 kHz, 200 Hz stands at (2.301 - 1.301) / 3 = 1/3.
    return juce::jlimit (0.0f, 1.0f, (std::log10 (std::min (hz, fmaxHz)) - std::log10 (lowestHz)) / span);
}

int frequencyToX (float hz, float fmaxHz, juce::Rectangle<int> plot) noexcept
{
    // Width - 1 puts fmaxHz on the plot's last column, not one past it.
    return plot.getX() + juce::roundToInt (position (hz, fmaxHz) * (float) (plot.getWidth() - 1));
}

std::vector<Mark> frequencyLines (double sampleRate)
{
    const auto span = gridSpanHz (sampleRate);
    std::vector<Mark> lines;
    for (const auto hz : { 30.0f, 40.0f, 60.0f, 70.0f, 80.0f, 90.0f, 300.0f, 400.0f, 600.0f, 700.0f, 800.0f, 900.0f, 3000.0f,
                           4000.0f, 6000.0f, 7000.0f, 8000.0f, 9000.0f })
        if (hz <= span)
            lines.push_back ({ hz, faint, nullptr });
    for (const auto hz : { 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f })
        if (hz <= span)
            lines.push_back ({ hz, medium, nullptr });
    if (nyquistOf (sampleRate) >= highestHz)
        lines.push_back ({ highestHz, medium, nullptr });
    return lines;
}

std::vector<Mark> levelLines (bool eqView)
{
    // On 36 dB from -18, these are -6, +6, -12, +12 and 0 dB. They must agree with the scale in
    // levelLabelBox, or labels and lines drift apart.
    if (eqView)
        return { { 1.0f / 3.0f, faint, nullptr }, { 2.0f / 3.0f, faint, nullptr }, { 1.0f / 6.0f, medium, nullptr }, { 5.0f / 6.0f, medium, nullptr }, { 0.5f, strong, nullptr } };
    // On 80 dB from -80: -20, -60, -40 and 0 dB.
    return { { 0.75f, faint, nullptr }, { 0.25f, faint, nullptr }, { 0.5f, medium, nullptr }, { 1.0f, strong, nullptr } };
}

std::vector<Mark> frequencyLabels (double sampleRate)
{
    // A rate of 32 kHz gives a span of 16 kHz and drops "20k"; even at very low rates the 2 kHz
    // floor keeps "50", "200" and "1k".
    const auto span = labelSpanHz (sampleRate);
    std::vector<Mark> labels;
    for (const auto& label : { Mark { 50.0f, 0, "50" }, Mark { 200.0f, 0, "200" }, Mark { 1000.0f, 0, "1k" },
                               Mark { 5000.0f, 0, "5k" }, Mark { 20000.0f, 0, "20k" } })
        if (label.value <= span)
            labels.push_back (label);
    return labels;
}

std::vector<LevelLabel> levelLabels (bool eqView)
{
    if (eqView)
        return { { "+12", 12.0f }, { "0", 0.0f }, { "-12", -12.0f } };
    return { { "0", 0.0f }, { "-20", -20.0f }, { "-40", -40.0f }, { "-60", -60.0f } };
}

juce::Rectangle<int> frequencyLabelBox (float hz, double sampleRate, juce::Rectangle<int> plot) noexcept
{
    // The box is as wide as the widest label and its glow; the last stays left of the meters' column.
    const auto width = ScopeTextPlaces::frequencyLabelWidth();
    // The box reaches (width + 1) / 2 right of its centre, rounded up for odd widths, so the upper
    // limit ends it one pixel before the meters' column. On a plot too narrow for both limits the
    // 20 wins.
    const auto d = heldWithin (juce::roundToInt (position (hz, labelSpanHz (sampleRate)) * (float) (plot.getWidth() - 1)), 20,
                               ScopeTextPlaces::metersColumnLeft (plot) - 1 - (width + 1) / 2 - plot.getX());
    return { plot.getX() + d - width / 2, ScopeTextPlaces::frequencyRowTop (plot), width, 18 };
}

juce::Rectangle<int> levelLabelBox (float db, bool eqView, juce::Rectangle<int> plot) noexcept
{
    const auto lowest = eqView ? -18.0f : -80.0f;
    const auto range = eqView ? 36.0f : 80.0f;
    // Rows count downwards, so the level's share is taken off the bottom: -20 dB on a 400 px
    // spectrum plot lies 400 x 60 / 80 = 300 px up, 100 below the top.
    const auto y = juce::roundToInt ((float) plot.getBottom() - (float) plot.getHeight() * (db - lowest) / range);
    // The 9 is half the box's height. At 0 dB on the spectrum the box would start 9 px above the
    // plot, and is held 4 px inside it instead.
    return { ScopeTextPlaces::levelLabelsLeft (plot), heldWithin (y - 9, plot.getY() + 4, plot.getBottom() - 21), ScopeTextPlaces::levelLabelsWidth(), 18 };
}
} // namespace ScopeGrid
