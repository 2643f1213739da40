#pragma once

#include "dsp/clean/analyzers/RoomFrames.h"

#include <vector>

// Room frames made by hand: the band envelopes (or only the energy) a test gives, every shape at a neutral value.
namespace RoomFramesFixture
{
/** Frames with the given band envelopes, the energy their sum; decay ratio, flatness, flux and coherence 0, dynamic
    ratio 1. */
inline ZuvovIvez::RoomFrames framesOf (const std::vector<ZuvovIvez::RoomBands::Bands>& bands)
{
    ZuvovIvez::RoomFrames frames;
    frames.bands = bands;
    for (const auto& b : bands)
        frames.energy.push_back (b[0] + b[1] + b[2] + b[3]);
    const auto n = bands.size();
    frames.decayRatio.assign (n, 0.0f);
    frames.flatness.assign (n, 0.0f);
    frames.flux.assign (n, 0.0f);
    frames.dynamicRatio.assign (n, 1.0f);
    frames.coherence.assign (n, 0.0f);
    return frames;
}

/** Frames of the given energies, spread evenly over the four bands. */
inline ZuvovIvez::RoomFrames framesOfEnergy (const std::vector<float>& energy)
{
    std::vector<ZuvovIvez::RoomBands::Bands> bands;
    for (const auto e : energy)
        bands.push_back ({ e / 4, e / 4, e / 4, e / 4 });
    return framesOf (bands);
}

/** count frames of one value after the values so far. */
inline void append (std::vector<float>& values, size_t count, float value)
{
    values.insert (values.end(), count, value);
}
} // namespace RoomFramesFixture
