#pragma once

#include "dsp/common/OnePole.h"
#include "dsp/common/SubtractiveBandSplit.h"

#include <algorithm>
#include <array>

namespace ZuvovIvez
{

/** The six bands that the de-noiser reduces and the noise analysis measures: a successive-subtraction split at 80,
    300, 1200, 3500 and 9000 Hz, and the band envelopes both follow (5 ms rise, 30 ms fall, never below 1e-10). */
namespace NoiseBands
{
inline constexpr std::array<float, 5> cutoffsHz { 80.0f, 300.0f, 1200.0f, 3500.0f, 9000.0f };

using Split = SubtractiveBandSplit<cutoffsHz.size()>;
using Bands = Split::Bands;

inline constexpr int count = (int) Split::numBands;
inline constexpr float envelopeFloor = 1.0e-10f;

/** A split of that many channels at the rate, its states cleared. */
inline void prepare (Split& split, double sampleRate, int numChannels)
{
    split.prepare (sampleRate, numChannels, cutoffsHz);
}

/** The envelope coefficients at a rate: exp(-1 / (t x rate)) for the rise and the fall. */
struct EnvelopeCoefficients
{
    float rise, fall;

    static EnvelopeCoefficients at (double sampleRate) noexcept
    {
        return { OnePole::decay (0.005, sampleRate), OnePole::decay (0.03, sampleRate) };
    }
};

/** One step of every band envelope toward the band's magnitude. */
inline void followEnvelopes (Bands& envelopes, const Bands& magnitudes, EnvelopeCoefficients k) noexcept
{
    for (size_t b = 0; b < envelopes.size(); ++b)
    {
        const auto c = magnitudes[b] > envelopes[b] ? k.rise : k.fall;
        envelopes[b] = std::max (envelopeFloor, c * envelopes[b] + (1.0f - c) * magnitudes[b]);
    }
}
} // namespace NoiseBands

} // namespace ZuvovIvez
