#pragma once

#include "dsp/common/BiquadSection.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

namespace ZuvovIvez
{

/** The de-noiser's presence restoration: peaks at 700 Hz (+3 dB) and 2500 Hz (+8 dB) and high shelves at 4500 Hz
    (+10 dB) and 11 kHz (+7 dB) at full presence. The boosts glide toward presence x those gains (0.13 s up, 2.6 s
    down) and, once presence is off, decay with 0.2 s until all are within 0.01 dB, when the filters stop. */
struct PresenceBoost
{
    static constexpr int numFilters = 4;

    std::array<float, numFilters> presenceDb {}; // smoothed boost of each filter
    std::array<BiquadSection::Coefficients, numFilters> coefficients {};
    std::vector<std::array<BiquadSection::State, numFilters>> states; // per channel

    /** Sizes the states for the channels and clears them, with every boost at 0 dB. Allocates. */
    void prepare (int numChannels);

    /** Moves the boosts for this block and runs the filters over the block's first numChannels channels in place. */
    void process (juce::dsp::AudioBlock<float>& block, int numChannels, float presence, double sampleRate) noexcept;
};

} // namespace ZuvovIvez
