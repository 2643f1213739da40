#pragma once

#include "dsp/clean/RoomBands.h"
#include "dsp/clean/analyzers/AnalysisCheckpoint.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ZuvovIvez
{

/** The room analysis's view of a capture: per 256-sample frame the four room-band envelopes at the frame's last
    sample and the shapes that tell a decaying room tail from direct speech. */
struct RoomFrames
{
    static constexpr int64_t frameLength = 256;

    std::vector<RoomBands::Bands> bands; // band envelopes (5 ms rise, 30 ms fall, at least 1e-10)
    std::vector<float> energy;           // their sum
    std::vector<float> decayRatio;       // how far a fast (8 ms) RMS has fallen below a slow (200 ms) one, 0..1
    std::vector<float> flatness;         // geometric over arithmetic mean of the envelopes, 0..1
    std::vector<float> flux;             // change of the envelopes since the frame before, relative to their size
    std::vector<float> dynamicRatio;     // quietest over loudest energy within 7 frames either side
    std::vector<float> coherence;        // 1 when all four bands moved by the same amount since the frame before

    size_t size() const noexcept { return energy.size(); }
};

/** Frames `length` samples of a capture: the room band split, the two powers and the band envelopes start from rest,
    and again at every restart point (where the capture jumps on the timeline), while the frames keep their 256-sample
    grid; a trailing partial frame is left out. Fills every field but the dynamic ratio and the coherence. Reports
    progress from 0.05 to 0.45; gives up (nothing) when a stop is requested. Non-finite samples count as 0. */
std::optional<RoomFrames> frameRoomCapture (const float* samples, int64_t length, std::vector<int64_t> restarts,
                                            double sampleRate, AnalysisCheckpoint& checkpoint);

/** Fills the dynamic ratio and the coherence of every frame. */
void measureNeighbourhood (RoomFrames& frames);

} // namespace ZuvovIvez
