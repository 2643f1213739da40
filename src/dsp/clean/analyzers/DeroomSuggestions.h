#pragma once

#include "dsp/clean/analyzers/AnalysisMaps.h"

#include <cstdint>
#include <vector>

namespace ZuvovIvez
{

/** The de-room settings the Clean panel proposes for a track (cleanDeroomAmount, cleanDeroomTailMs). */
struct DeroomSuggestions
{
    float amount = 0.0f;   // 0..0.88
    float tailMs = 150.0f; // 60..350
};

/** The settings for a measured RT60 and the room map of a capture of `captureLength` samples: the amount grows with
    the RT60 (from 0.08 s on, full at 0.913 s), scaled by 0.72 + 0.28 x the regions' mean confidence, cut to 0.55 of
    that when the regions cover less than 1.5 % of the capture (0.78 below 5 %) and raised by 8 % when confident
    regions cover more than 30 %; no region, no amount. The tail is half the RT60 in ms. */
DeroomSuggestions suggestDeroomSettings (float rt60Seconds, const std::vector<RoomRegion>& regions, int64_t captureLength) noexcept;

} // namespace ZuvovIvez
