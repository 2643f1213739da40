#pragma once

#include "dsp/clean/NoiseBands.h"
#include "dsp/clean/analyzers/AnalysisCheckpoint.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ZuvovIvez
{

/** The noise analysis's view of a capture: after every 256th sample, the six band envelopes and their sum. */
struct NoiseFrames
{
    static constexpr int64_t frameLength = 256;

    std::vector<NoiseBands::Bands> bands; // the envelopes at each frame's last sample
    std::vector<float> levels;            // their sums

    size_t size() const noexcept { return levels.size(); }
};

/** Frames `length` samples of a capture through the de-noiser's band split and envelopes, both starting from rest
    and again from rest at every restart point (where the capture jumps on the timeline; in any order, sample 0 and
    points outside the capture are ignored), while the frames keep their 256-sample grid. Reports progress from 0.05
    to 0.4; gives up (nothing) when a stop is requested. */
std::optional<NoiseFrames> frameCapture (const float* samples, int64_t length, std::vector<int64_t> restarts,
                                         double sampleRate, AnalysisCheckpoint& checkpoint);

} // namespace ZuvovIvez
