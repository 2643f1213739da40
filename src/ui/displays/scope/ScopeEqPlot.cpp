/*
 * Maps frequency to columns and level to rows of the plot and back, with inputs beyond the axes
 * held at the edges.
 */
#include "ui/displays/scope/ScopeEqPlot.h"

#include "dsp/common/Clamp01.h"

#include <cmath>

ScopeEqPlot::ScopeEqPlot (juce::Rectangle<int> plot, double sampleRate) noexcept
    : area (plot.toFloat()), fmax ((float) std::min (sampleRate * 0.5, 20000.0))
{
}

float ScopeEqPlot::xForHz (float hz) const noexcept
{
    // Equal frequency ratios take equal widths: with fmax at 20 kHz, 200 Hz gives t = 1/3. The
    // width less one puts fmax on the last pixel column rather than past it.
    const auto t = (std::log10 (hz) - std::log10 (lowestHz)) / (std::log10 (fmax) - std::log10 (lowestHz));
    return area.getX() + (area.getWidth() - 1.0f) * clamp01 (t);
}

float ScopeEqPlot::yForDb (float db) const noexcept
{
    if (db < -rangeDb)
        return area.getBottom();
    return area.getBottom() - area.getHeight() * (std::min (db, rangeDb) + rangeDb) / (2.0f * rangeDb);
}

float ScopeEqPlot::hzForX (float x) const noexcept
{
    const auto t = clamp01 ((x - area.getX()) / std::max (area.getWidth() - 1.0f, 1.0f));
    return lowestHz * std::pow (fmax / lowestHz, t);
}

float ScopeEqPlot::dbForY (float y) const noexcept
{
    if (y > area.getBottom())
        return -rangeDb;
    return -rangeDb + 2.0f * rangeDb * std::min (1.0f, (area.getBottom() - y) / area.getHeight());
}
