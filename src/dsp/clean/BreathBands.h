#pragma once

#include "dsp/common/SubtractiveBandSplit.h"

#include <array>

namespace ZuvovIvez
{

/** The six bands in which breaths are told from speech: a successive-subtraction split at 80, 500, 2000, 5000 and
    10000 Hz (below 80 Hz, 80..500 Hz, 500 Hz..2 kHz, 2..5 kHz, 5..10 kHz and above 10 kHz). */
namespace BreathBands
{
inline constexpr std::array<float, 5> cutoffsHz { 80.0f, 500.0f, 2000.0f, 5000.0f, 10000.0f };

using Split = SubtractiveBandSplit<cutoffsHz.size()>;
using Bands = Split::Bands;

inline constexpr int count = (int) Split::numBands;

/** A split of that many channels at the rate, its states cleared. */
inline void prepare (Split& split, double sampleRate, int numChannels)
{
    split.prepare (sampleRate, numChannels, cutoffsHz);
}
} // namespace BreathBands

} // namespace ZuvovIvez
