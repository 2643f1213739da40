/*
 * Scores room tails in one forward pass over the frames. Speech frames update a memory of the
 * latest and the loudest speech, and each later candidate frame is measured against that memory,
 * so a frame is judged only by speech that came before it. The sensitivity acts twice: it sets the
 * energy gate before scoring and scales the results afterwards.
 */
#include "dsp/clean/analyzers/RoomTailScores.h"

#include "dsp/common/Clamp01.h"

#include <algorithm>
#include <cmath>

namespace ZuvovIvez
{
namespace
{
constexpr double ln1000 = 6.908; // 60 dB of amplitude

/** 1 where a measured level equals the expected one, falling to 0 at a factor of e^1.6 either way; 0 beyond a
    factor of 10 below or 5 above. */
float fitOf (double ratio) noexcept
{
    // Written as a negated range so that a NaN ratio also ends up as 0. Inside the range a ratio
    // of 2 gives 1 - 0.693 / 1.6, about 0.57.
    if (! (ratio > 0.1 && ratio < 5.0))
        return 0.0f;

    return clamp01 ((float) (1.0 - std::abs (std::log (ratio)) / 1.6));
}

/** The speech frames seen so far: the latest, and the loudest. */
struct SpeechMemory
{
    bool any = false;
    size_t last = 0;
    float lastEnergy = 0.0f;
    RoomBands::Bands lastBands {};
    float peak = 0.0f;
    RoomBands::Bands peakBands {};

    void remember (size_t frame, float energy, const RoomBands::Bands& bands) noexcept
    {
        any = true;
        last = frame;
        lastEnergy = energy;
        lastBands = bands;

        // Compared with the old peak, so this has to run before the peak is raised. The bands are
        // those of the single loudest frame, not a maximum per band.
        if (energy > peak)
            peakBands = bands;

        peak = std::max (peak, energy);
    }
};

// Holds the limits and decay rates that stay fixed for one run, next to the speech memory that
// scoreRoomTails feeds. It keeps a reference to the evidence, which must outlive it.
class TailScorer
{
public:
    TailScorer (const RoomTailEvidence& e, float s, double rate)
        : evidence (e),
          sampleRate (rate),
          floorGate ((2.0f - s) * e.levels.noiseFloor),
          loudCeiling (0.8f * e.levels.speechLevel),
          decayPerSecond (-ln1000 / std::max (0.05, (double) e.reverbTime.averageSeconds)),
          tailSeconds (2.5 * std::max (0.05, (double) e.reverbTime.averageSeconds))
    {
        // Divides without a lower limit, so no band time may be 0; estimateReverbTime gives 0.3 or
        // a value above 0.03.
        for (size_t k = 0; k < bandDecayPerSecond.size(); ++k)
            bandDecayPerSecond[k] = -ln1000 / (double) e.reverbTime.bandSeconds[k];
    }

    // Call only for a frame that passed isCandidate: speech has then been seen, and the frame lies
    // after it, so the unsigned difference of frame indices cannot wrap.
    void score (size_t f, float& score, RoomBands::Bands& bandDepth) const noexcept
    {
        const auto& frames = evidence.frames;
        const auto e = frames.energy[f];
        const auto sinceOffset = frameSeconds ((int64_t) (f - memory.last), sampleRate);

        float fit = 0.0f;

        if (memory.lastEnergy > floorGate && sinceOffset > 0.001)
        {
            // With an average of 0.3 s, a frame 0.1 s after the last speech is expected at a tenth
            // of that speech frame's energy.
            const auto expected = std::exp (decayPerSecond * sinceOffset) * memory.lastEnergy;

            // Once the predicted tail has sunk below half the gate, a match would say nothing
            // about the room, so the fit stays 0.
            if (expected > 0.5 * floorGate)
                fit = fitOf (e / (expected + 1.0e-10));
        }

        const auto depth = memory.peak > floorGate ? clamp01 ((memory.peak - e) / (memory.peak - floorGate)) : 0.0f;
        const auto timeWeight = sinceOffset < tailSeconds ? clamp01 ((float) (1.0 - sinceOffset / tailSeconds)) : 0.0f;
        const auto m = evidence.levels.loudFlatness;
        const auto dynamicScore = clamp01 ((frames.dynamicRatio[f] - 0.08f) / 0.47f);
        const auto flatScore = clamp01 ((frames.flatness[f] - 0.8f * m) / (0.85f - 0.8f * m + 1.0e-6f));
        const auto steadyScore = clamp01 (1.0f - 2.5f * frames.flux[f]);
        const auto fallScore = clamp01 (2.0f * frames.decayRatio[f]);

        // The eight weights add up to 1. Depth enters here lightly and again as a factor below: a
        // shape of 0.8 at depth 0.5 scores 0.675 x 0.8 = 0.54.
        const auto shape = 0.2f * frames.coherence[f] + 0.25f * fit + 0.15f * dynamicScore + 0.12f * timeWeight
                           + 0.1f * flatScore + 0.1f * steadyScore + 0.05f * depth + 0.03f * fallScore;
        score = clamp01 ((0.35f + 0.65f * depth) * shape);

        for (size_t k = 0; k < bandDepth.size(); ++k)
        {
            const auto loudest = memory.peakBands[k];

            // A band that was silent in the loudest speech has no reference, so it keeps the 0 it
            // was given.
            if (loudest <= 1.0e-10f)
                continue;

            const auto current = frames.bands[f][k];
            float bandFit = 0.0f;

            if (memory.lastBands[k] > 1.0e-10f && sinceOffset > 0.001)
            {
                const auto expected = std::exp (bandDecayPerSecond[k] * sinceOffset) * memory.lastBands[k];

                if (expected > 1.0e-10)
                    bandFit = 0.4f * fitOf (current / expected);
            }

            const auto drop = clamp01 ((loudest - current) / (loudest + 1.0e-10f));
            // A shape of 0.5, a full fit of 0.4 and a level at a quarter of the loudest give 0.7 x
            // 0.75 = 0.525. A band at or above its loudest level gets 0.
            bandDepth[k] = (0.6f * shape + bandFit) * drop;
        }
    }

    bool isCandidate (size_t f) const noexcept
    {
        const auto e = evidence.frames.energy[f];
        return memory.any && evidence.tail[f] && e >= floorGate && e <= loudCeiling;
    }

    SpeechMemory memory;

private:
    const RoomTailEvidence& evidence;
    double sampleRate;
    float floorGate, loudCeiling;
    double decayPerSecond, tailSeconds;
    std::array<double, RoomBands::count> bandDecayPerSecond {};
};

void applySensitivity (RoomTailScores& scores, float s)
{
    const auto gain = 0.65f + 0.35f * s;
    const auto floor = 0.12f - 0.07f * s;

    // At s = 0.5 the gain is 0.825 and the floor 0.085, so raw scores below about 0.103 vanish.
    // Band depths are scaled but not gated.
    for (auto& score : scores.score)
        score = score * gain < floor ? 0.0f : score * gain;

    for (auto& bands : scores.bandDepth)
        for (auto& depth : bands)
            depth *= gain;
}
} // namespace

RoomTailScores scoreRoomTails (const RoomTailEvidence& evidence, float sensitivity, double sampleRate)
{
    const auto& frames = evidence.frames;
    RoomTailScores scores;
    scores.score.assign (frames.size(), 0.0f);
    scores.bandDepth.assign (frames.size(), RoomBands::Bands {});
    TailScorer scorer (evidence, sensitivity, sampleRate);

    // Frames that are neither speech nor candidates keep the zeros assigned above, as do the
    // speech frames themselves. The speech and tail flags need one entry per frame.
    for (size_t f = 0; f < frames.size(); ++f)
    {
        if (evidence.speech[f])
            scorer.memory.remember (f, frames.energy[f], frames.bands[f]);
        else if (scorer.isCandidate (f))
            scorer.score (f, scores.score[f], scores.bandDepth[f]);
    }

    applySensitivity (scores, sensitivity);
    return scores;
}

} // namespace ZuvovIvez
