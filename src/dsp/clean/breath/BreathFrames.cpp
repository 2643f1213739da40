/*
 * Measures a capture frame by frame and scores how breath-like each frame is. resizeFor sizes the
 * arrays, then BreathFrameMeter::measure sends every sample through the band split into the
 * envelope and energy followers, and completeFrame stores their state at the last sample of each
 * frame. The followers run on across frame borders and return to rest only at a restart.
 * computeStability comes last, because it needs the energies of neighbouring frames on both sides.
 */
#include "dsp/clean/breath/BreathFrames.h"

#include "dsp/clean/analyzers/LevelSpread.h"
#include "dsp/clean/breath/BreathCandidateWindow.h"
#include "dsp/common/Clamp01.h"
#include "dsp/common/OnePole.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace ZuvovIvez
{
namespace
{
constexpr float envelopeFloor = 1.0e-10f;
constexpr float energyFloor = 1.0e-8f;
constexpr int stabilityReach = 4;
} // namespace

// Builds terms of 0 to 1 from ratios of the band levels, so overall loudness largely cancels out.
// The meter keeps its envelopes at 1e-10 or more, which keeps the logarithms finite.
float breathinessScore (const BreathBandLevels& e) noexcept
{
    const auto total = std::accumulate (e.begin(), e.end(), 0.0f);
    const auto high = e[4] + e[5];

    // Spectral tilt: little above 5 kHz against the low-mid bands and the whole, and a centroid below 3 kHz.
    const auto sA = 1.0f - clamp01 ((high / (e[1] + e[2] + energyGuard) - 0.5f) / 1.2f);
    const auto sB = 1.0f - clamp01 ((high / (total + energyGuard) - 0.2f) / 0.22f);
    // e[0] has no term in the numerator but counts in the total, so energy there pulls the
    // centroid down.
    const auto centroid = (290.0f * e[1] + 1250.0f * e[2] + 3500.0f * e[3] + 7500.0f * e[4] + 15000.0f * e[5]) / (total + energyGuard);
    const auto sC = 1.0f - clamp01 ((centroid - 3000.0f) / 2500.0f);
    // The least favourable of the three measures decides. With high at 1.1 times e[1] + e[2], for
    // example, sA is 1 - 0.6 / 1.2 = 0.5 and tilt can be no more than that.
    const auto tilt = std::min ({ sA, sB, sC });

    // Flatness of bands 1 to 4, peakiness of all six.
    const auto geometric = std::exp ((std::log (e[1]) + std::log (e[2]) + std::log (e[3]) + std::log (e[4])) / 4.0f);
    const auto arithmetic = (e[1] + e[2] + e[3] + e[4]) / 4.0f + energyGuard;
    const auto flatness = clamp01 (1.1f * geometric / arithmetic);
    const auto largest = *std::max_element (e.begin(), e.end());
    const auto mean6 = (total + energyGuard) / 6.0f + energyGuard;
    // The ratio is about 1 for equal bands and about 6 when one band holds everything; the term
    // falls from 1 at 1.8 to 0 at 5.
    const auto notPeaky = 1.0f - clamp01 ((largest / mean6 - 1.8f) / 3.2f);

    // Shares of the low bands, and the 80-500 Hz band not dominating the middle.
    const auto lowShare = ((e[0] + e[1] + e[2]) / (total + energyGuard) - 0.18f) / 0.37f;
    const auto lowestShare = clamp01 (((e[0] + e[1]) / (total + energyGuard) - 0.06f) / 0.22f);
    const auto mid3 = (e[2] + e[3] + e[4]) / 3.0f + energyGuard;
    const auto lowMidBalance = 1.0f - clamp01 ((e[1] / mid3 - 1.5f) / 2.5f);

    // Each term under its limit pulls the score down in proportion.
    float gate = 1.0f;

    // The reductions multiply: a flatness of 0.15 and a tilt of 0.2 each halve the gate, leaving
    // 0.25, and a term of 0 makes the whole score 0.
    for (const auto& [term, limit] : { std::pair { flatness, 0.3f }, { tilt, 0.4f }, { notPeaky, 0.3f }, { lowestShare, 0.15f } })
        if (term < limit)
            gate = gate * term / limit;

    // The weights add up to 1, so the sum stays within 0 to 1. The power of 1.5 then lowers
    // middling values: 0.5 becomes about 0.35.
    const auto sum = 0.22f * flatness + 0.08f * clamp01 (lowShare) + 0.22f * tilt + 0.12f * lowMidBalance + 0.12f * notPeaky
                     + 0.24f * lowestShare;
    return clamp01 (std::pow (sum, 1.5f) * gate);
}

void BreathFrames::resizeFor (int64_t captureLength)
{
    // Only whole frames count: 1000 samples give 3 frames, and the last 232 are left out.
    const auto n = (size_t) std::max<int64_t> (0, captureLength / breathFrameSamples);

    for (auto* values : { &energy, &score, &zcr, &flux, &stability })
        values->assign (n, 0.0f);

    bands.assign (n, BreathBandLevels {});
}

void BreathFrames::computeStability()
{
    stability = quietToLoudRatios (energy, stabilityReach);
}

BreathFrameMeter::BreathFrameMeter (double sampleRate)
    : envelopeAttack (OnePole::decay (0.005, sampleRate)),
      envelopeRelease (OnePole::decay (0.012, sampleRate)),
      energyAttack (OnePole::decay (0.006, sampleRate)),
      energyRelease (OnePole::decay (0.03, sampleRate))
{
    // The split is prepared for one channel, which is why measure passes channel 0.
    BreathBands::prepare (split, sampleRate, 1);
    restart();
}

void BreathFrameMeter::restart() noexcept
{
    split.reset();
    envelopes.fill (envelopeFloor);
    previousEnvelopes.fill (0.0f);
    energy = energyFloor;
}

bool BreathFrameMeter::measure (const float* capture, int64_t length, const std::vector<int64_t>& restarts,
                                BreathFrames& frames, const Progress& progress)
{
    const auto numFrames = frames.size();
    const auto measured = std::min (length, numFrames * breathFrameSamples);
    auto nextRestart = restarts.begin();
    int crossings = 0;
    float previous = 0.0f;

    for (int64_t i = 0; i < measured; ++i)
    {
        bool restartHere = false;

        // Passes every entry up to i, so duplicates cause a single restart and an entry of 0 is
        // used up without effect.
        while (nextRestart != restarts.end() && *nextRestart <= i)
            restartHere |= *nextRestart++ == i;

        if (restartHere && i > 0)
        {
            restart();
            crossings = 0;
            previous = 0.0f;
        }

        // An infinity that reached a follower would never decay, since any positive share of it is
        // still infinite.
        const auto x = std::isfinite (capture[i]) ? capture[i] : 0.0f;

        // Zero counts as not positive, so 1, 0, -1 is one crossing.
        if (i > 0 && (x > 0.0f) != (previous > 0.0f))
            ++crossings;

        previous = x;
        const auto bands = split.process (0, x);
        float sum = 0.0f;

        for (size_t k = 0; k < bands.size(); ++k)
        {
            const auto amplitude = std::abs (bands[k]);
            // c is the weight of the old value; rising amplitudes use the attack weight, falling
            // or equal ones the release weight.
            const auto c = amplitude > envelopes[k] ? envelopeAttack : envelopeRelease;
            envelopes[k] = std::max (envelopeFloor, c * envelopes[k] + (1.0f - c) * amplitude);
            sum += amplitude;
        }

        const auto c = sum > energy ? energyAttack : energyRelease;
        energy = std::max (energyFloor, c * energy + (1.0f - c) * sum);

        if (i % breathFrameSamples == breathFrameSamples - 1)
        {
            const auto frame = i / breathFrameSamples;
            completeFrame (frame, crossings, frames);
            crossings = 0;

            // A stop leaves the frames measured so far in place; the later ones keep the zeros
            // from resizeFor.
            if ((frame + 1) % 256 == 0 && progress && ! progress (frame + 1))
                return false;
        }
    }

    return true;
}

void BreathFrameMeter::completeFrame (int64_t frame, int crossings, BreathFrames& frames) noexcept
{
    const auto f = (size_t) frame;
    frames.energy[f] = energy;
    frames.bands[f] = envelopes;
    frames.zcr[f] = (float) crossings / (float) breathFrameSamples;

    float change = 0.0f, total = 0.0f;

    for (size_t k = 0; k < envelopes.size(); ++k)
    {
        change += std::abs (envelopes[k] - previousEnvelopes[k]);
        total += envelopes[k];
    }

    // After a restart previousEnvelopes is zero, so the next completed frame has a change equal to
    // its total and a flux of 1. Steady envelopes give 0.
    frames.flux[f] = total <= energyGuard ? 0.0f : change / total;
    previousEnvelopes = envelopes;
    frames.score[f] = breathinessScore (envelopes);
}

} // namespace ZuvovIvez
