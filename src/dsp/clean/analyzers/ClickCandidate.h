#pragma once

#include <cstdint>

namespace ZuvovIvez
{

/** One detection of the click analysis, at a capture sample (the mono and per-channel captures share one layout). */
struct ClickCandidate
{
    int64_t position = 0;  // capture sample of the click
    int32_t width = 0;     // samples
    float strength = 0.0f; // per-sample detector: largest absolute first difference; spectral: flux x 0.1
    float contrast = 0.0f; // per-sample detector: largest second-difference contrast; spectral: flux ratio
};

/** Candidates closer than this, in samples, are taken for the same click. */
inline constexpr int64_t sameClickDistance = 32;

} // namespace ZuvovIvez
