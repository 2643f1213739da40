#pragma once

#include "dsp/clean/analyzers/RoomLevels.h"

#include <vector>

namespace ZuvovIvez
{

/** Speech frames: louder than (0.12 - 0.04 s) x the speech level, each holding the flag over the next
    trunc(0.04 x rate / 256) frames (at least one). s is the sensitivity, 0..1. */
std::vector<bool> findSpeechFrames (const RoomFrames& frames, float speechLevel, float sensitivity, double sampleRate);

/** Frames that may hold a room tail: once the energy has stayed below (0.12 + 0.13 s) x the speech level, or 10 dB
    below its held peak (0.3 % fall per frame) above four times the noise floor, for 12 ms of frames in a row, the
    next 0.9 s of frames are flagged; a frame louder than half the speech level ends that at once. */
std::vector<bool> findTailFrames (const RoomFrames& frames, const RoomLevels& levels, float sensitivity, double sampleRate);

} // namespace ZuvovIvez
