#pragma once

#include "dsp/clean/BreathBands.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace ZuvovIvez
{

/** Added to a frame energy before dividing by it, so a silent frame divides safely. */
inline constexpr float energyGuard = 1.0e-10f;

/** The band envelopes of a frame, one per BreathBands band. */
using BreathBandLevels = BreathBands::Bands;

/** How breath-like a frame's band envelopes are, 0..1: broad, flat noise weighted toward the low and middle bands
    scores high; a peaky or bright spectrum scores low. */
float breathinessScore (const BreathBandLevels& envelopes) noexcept;

/** The features of every whole frame of 256 samples of a capture, one entry per frame. */
struct BreathFrames
{
    std::vector<float> energy; // the energy tracker at the frame's last sample: a smoothed sum of band amplitudes
    std::vector<float> score;  // breathinessScore of the frame's band envelopes
    std::vector<BreathBandLevels> bands;
    std::vector<float> zcr;       // zero crossings in the frame per sample
    std::vector<float> flux;      // relative change of the band envelopes since the previous frame
    std::vector<float> stability; // least over largest energy of the frames within 4 of this one

    int64_t size() const noexcept { return (int64_t) energy.size(); }

    /** Zeroed arrays for the whole frames of a capture of the given length. */
    void resizeFor (int64_t captureLength);

    /** Fills `stability` from `energy`: 1 where the largest energy around a frame is 1e-10 or less. */
    void computeStability();
};

/** Measures the frames of a capture in one pass: the BreathBands split, band envelopes with 5 ms attack and 12 ms release, and an energy tracker with
    6 ms attack and 30 ms release. Where the capture jumps on the timeline the filters and followers start from rest,
    while the frames stay on their 256-sample grid. Non-finite samples count as silence. */
class BreathFrameMeter
{
public:
    /** Told the number of frames done after every 256 frames; returns false to stop the measurement. */
    using Progress = std::function<bool (int64_t framesDone)>;

    explicit BreathFrameMeter (double sampleRate);

    /** Fills frames (sized with resizeFor) from the capture, starting from rest at each of the `restarts` (capture
        samples, ascending; the first sample is no restart). Returns false when stopped. */
    bool measure (const float* capture, int64_t length, const std::vector<int64_t>& restarts, BreathFrames& frames,
                  const Progress& progress);

private:
    void restart() noexcept;
    void completeFrame (int64_t frame, int crossings, BreathFrames& frames) noexcept;

    BreathBands::Split split;
    float envelopeAttack, envelopeRelease, energyAttack, energyRelease;
    BreathBandLevels envelopes {};
    BreathBandLevels previousEnvelopes {};
    float energy = 0.0f;
};

} // namespace ZuvovIvez
