#pragma once

#include "ui/displays/scope/ScopePanel.h"

/** The response that the scope's EQ curve shows: an approximation of what the chain's filters, tone bands,
    parametric bands, colour page and cleanup cuts add up to, cheap enough to draw one point per pixel column. */
namespace ScopeEqResponse
{
/** The sum in dB at a frequency (Hz, above 0). The cleanup term follows the smoothed MUD and BOX cuts (dB, 0 or
    negative) rather than the state's raw readings. Not clamped. */
float totalDb (const ScopeFeed::EqOverlayState&, const std::array<float, 2>& smoothedCleanupCutsDb, float hz) noexcept;
} // namespace ScopeEqResponse
