#pragma once

#include "editor/SpectrumBandLevel.h"

/** What the Colour AUTO pass decides from the voice it heard: the four sweetening amounts (0..1) and the character.
    It always decides: with too little voice it falls back to a gentle starting curve. */
namespace EqColourDecision
{
/** Warm 130..260 Hz, honey 420..1250 Hz, bite 2200..5200 Hz, silk 7200..14500 Hz; voice must show in 320..1800 Hz,
    and the four may spread by less than 45 dB. */
const SpectrumBandLevel::BandSet& bands();

constexpr int minimumFrames = 5;

struct Colour
{
    float warmth = 0.0f;
    float honey = 0.0f;
    float bite = 0.0f;
    float silk = 0.0f;
    bool dirty = false;
};

/** The amounts from the accepted frames' sums (the starting curve with fewer than 5), scaled, capped and put on a
    0.025 grid; under Master AUTO gentler, lower capped and never Dirty. */
Colour decide (const SpectrumBandLevel::BandSums& sums, bool masterAuto);
} // namespace EqColourDecision
