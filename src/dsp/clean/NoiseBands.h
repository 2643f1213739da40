#pragma once

#include "dsp/clean/BandEnvelopes.h"
#include "dsp/common/SubtractiveBandSplit.h"

#include <array>

namespace ZuvovIvez
{

/** The six bands that the de-noiser reduces and the noise analysis measures: a successive-subtraction split at 80,
    300, 1200, 3500 and 9000 Hz, and the band envelopes both follow (BandEnvelopes). */
namespace NoiseBands
{
inline constexpr std::array<float, 5> cutoffsHz { 80.0f, 300.0f, 1200.0f, 3500.0f, 9000.0f };

using Split = SubtractiveBandSplit<cutoffsHz.size()>;
using Bands = Split::Bands;

inline constexpr int count = (int) Split::numBands;
inline constexpr float envelopeFloor = BandEnvelopes::floor;

/** A split of that many channels at the rate, its states cleared. */
inline void prepare (Split& split, double sampleRate, int numChannels)
{
    split.prepare (sampleRate, numChannels, cutoffsHz);
}

using EnvelopeCoefficients = BandEnvelopes::Coefficients;

/** One step of every band envelope toward the band's magnitude. */
inline void followEnvelopes (Bands& envelopes, const Bands& magnitudes, EnvelopeCoefficients k) noexcept
{
    BandEnvelopes::follow (envelopes, magnitudes, k);
}
} // namespace NoiseBands

} // namespace ZuvovIvez
