#pragma once

#include "ui/displays/scope/ScopePanel.h"

#include <cmath>

/** The heaviest EQ view the scope shows: both filters, the three tone bands moved, eight parametric bands on (bells,
    shelves and a high cut an octave apart from 60 Hz), the colour page's four amounts and both cleanup cuts. */
inline ScopeFeed::EqOverlayState everyEqTermOn()
{
    ScopeFeed::EqOverlayState s;
    s.enabled = true;
    s.hpfHz = 80.0f;
    s.lpfHz = 16000.0f;
    s.bodyGainDb = 3.0f;
    s.clarityGainDb = -2.0f;
    s.airGainDb = 4.0f;
    for (int i = 0; i < 8; ++i)
        s.bands[(size_t) i] = { true, 60.0f * std::pow (2.0f, (float) i), i % 2 == 0 ? 4.0f : -5.0f, 1.2f, i == 7 ? ScopeFeed::highCut : i % 3 };
    s.colourView = true;
    s.colourAmounts = { 0.6f, 0.4f, 0.5f, 0.7f };
    s.cleanupView = true;
    s.mudAmount = 0.6f;
    s.boxAmount = 0.4f;
    return s;
}
