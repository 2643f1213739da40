#pragma once

#include "dsp/clean/analyzers/RoomFrames.h"

namespace ZuvovIvez
{

/** The levels of a framed capture that the room analysis measures everything against. */
struct RoomLevels
{
    float noiseFloor = 0.0f;       // 10th percentile of the frame energies
    float speechLevel = 0.0f;      // 90th percentile of the frame energies
    RoomBands::Bands bandFloor {}; // 10th percentile of each band's envelopes
    float loudFlatness = 0.3f;     // mean flatness of the frames louder than 0.3 x the speech level (0.3 without)
};

/** The levels of frames that hold at least one frame. */
RoomLevels measureRoomLevels (const RoomFrames& frames);

/** Frame counts of the room analysis at a rate: whole frames in a time, at least one. */
inline int framesIn (double seconds, double sampleRate) noexcept
{
    const auto frames = (int) (seconds * sampleRate / (double) RoomFrames::frameLength);
    return frames > 1 ? frames : 1;
}

/** Seconds from the start of one frame to the start of another that many frames later. */
inline double frameSeconds (int64_t frames, double sampleRate) noexcept
{
    return (double) (frames * RoomFrames::frameLength) / sampleRate;
}

} // namespace ZuvovIvez
