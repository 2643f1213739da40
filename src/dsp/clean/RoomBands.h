#pragma once

#include "dsp/common/SubtractiveBandSplit.h"

#include <array>

namespace ZuvovIvez
{

/** The four bands that the de-room's tail suppressor works in and the room analysis measures: a successive-subtraction
    split at 250, 1000 and 4000 Hz. */
namespace RoomBands
{
inline constexpr std::array<float, 3> cutoffsHz { 250.0f, 1000.0f, 4000.0f };

using Split = SubtractiveBandSplit<cutoffsHz.size()>;
using Bands = Split::Bands;

inline constexpr int count = (int) Split::numBands;

/** A split of that many channels at the rate, its states cleared. */
inline void prepare (Split& split, double sampleRate, int numChannels)
{
    split.prepare (sampleRate, numChannels, cutoffsHz);
}
} // namespace RoomBands

} // namespace ZuvovIvez
