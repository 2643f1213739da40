#pragma once

#include "editor/SpectrumBandLevel.h"

#include <optional>

/** What the EQ tone AUTO pass decides from the voice it heard: Body, Clarity and Air amounts in dB on a 0.25 dB grid,
    each measured against the mid band. */
namespace EqToneDecision
{
/** Low (Body) 110..280 Hz, mid (reference) 320..1200 Hz, presence (Clarity) 1800..5200 Hz, air 6500..14000 Hz; the
    mid band must show voice, and the four may spread by less than 42 dB. */
const SpectrumBandLevel::BandSet& bands();

constexpr int minimumFrames = 16;
constexpr float holdDb = 0.35f;

struct Amounts
{
    float bodyDb = 0.0f;
    float clarityDb = 0.0f;
    float airDb = 0.0f;
};

/** The three amounts from the accepted frames' sums, each held at the current amount when within 0.35 dB of it;
    nothing with fewer than 16 frames. */
std::optional<Amounts> decide (const SpectrumBandLevel::BandSums& sums, const Amounts& current);
} // namespace EqToneDecision
