#pragma once

#include "ui/displays/ScopeEqEditing.h"
#include "ui/displays/ScopeEqPlot.h"

#include <algorithm>
#include <cmath>

/** Builds the scope's EQ curve from its present EQ view as the scope's paint does after the view changed: one point
    per plot column (at least 256) at 20 Hz x (fmax / 20)^t, the response held within the plot's +-18 dB. For the
    benchmarks and gallery cards that draw the EQ view without the scope's paint. Header-only. */
inline void buildEqCurveOnPlot (ScopePanel& scope)
{
    auto& editing = scope.getEqEditing();
    editing.eqCurvePath.clear();
    editing.eqCurveDirty = false;
    const ScopeEqPlot plot { scope.getPlotBounds(), scope.sampleRate };
    if (plot.area.getWidth() < 5.0f || plot.area.getHeight() < 5.0f || plot.fmax <= ScopeEqPlot::lowestHz)
        return;
    const auto points = std::max ((int) plot.area.getWidth(), 256);
    for (int i = 0; i < points; ++i)
    {
        const auto t = (float) i / (float) (points - 1);
        const auto hz = ScopeEqPlot::lowestHz * std::pow (plot.fmax / ScopeEqPlot::lowestHz, t);
        const juce::Point<float> p { plot.area.getX() + t * (plot.area.getWidth() - 1.0f), plot.yForDb (scope.computeEqResponseDb (hz)) };
        if (i == 0)
            editing.eqCurvePath.startNewSubPath (p);
        else
            editing.eqCurvePath.lineTo (p);
    }
}
