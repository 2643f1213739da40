#pragma once

/** The smoothed values, holds, histories and phases that the scope's tick makes of the views the editor writes, for
    the overlays to draw. */
struct ScopeOverlayAnimation
{
};
