/*
 * Maps a plot column to a frequency on a logarithmic axis, reads the spectrum there and words the
 * result. Nothing is kept between calls: at makes the Reading that secondLine formats, while
 * showsDot judges a level and fade of its own.
 */
#include "ui/displays/scope/ScopeHoverReadout.h"

#include "ui/displays/scope/ScopeReadoutChip.h"

#include <cmath>

namespace ScopeHoverReadout
{
std::optional<Reading> at (int x, juce::Rectangle<int> plot, double sampleRate, const Spectrum& spectrum) noexcept
{
    const auto fmax = std::min (0.5 * sampleRate, 20000.0);
    if (plot.isEmpty() || sampleRate <= 0.0 || fmax <= 20.0)
        return std::nullopt;

    const auto column = juce::jlimit (plot.getX(), plot.getRight(), x);
    const auto t = juce::jlimit (0.0, 1.0, (double) (column - plot.getX()) / (double) std::max (plot.getWidth() - 1, 1));
    const auto hz = 20.0 * std::pow (fmax / 20.0, t);

    auto levelDb = floorDb;
    if (spectrum.display != nullptr && spectrum.numBins > 0)
    {
        // At 48 kHz with a 2048-point transform, 1000 Hz falls at 42.67, so m lies 0.67 of the way
        // from bin 42 to bin 43. Past the last bin, next equals i and that bin's magnitude is
        // held.
        const auto b = std::max (hz * spectrum.fftSize / sampleRate, 1.0);
        const auto i = juce::jlimit (0, spectrum.numBins - 1, (int) std::floor (b));
        const auto next = std::min (i + 1, spectrum.numBins - 1);
        const auto m = spectrum.display[i] + (spectrum.display[next] - spectrum.display[i]) * (float) (b - i);
        if (m > 0.0f)
            levelDb = std::max (20.0f * std::log10 (m), floorDb);
    }
    return Reading { (float) hz, levelDb };
}

juce::String secondLine (const Reading& reading)
{
    const auto level = reading.levelDb > -79.5f ? juce::String (reading.levelDb, 1) + " dB" : juce::String ("--");
    return ScopeReadouts::noteNameForHz (reading.hz) + "    " + level;
}

bool showsDot (float levelDb, float fade) noexcept { return levelDb > -68.0f && fade > 0.6f; }
} // namespace ScopeHoverReadout
