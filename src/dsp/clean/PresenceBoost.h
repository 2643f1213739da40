#pragma once

#include "dsp/common/BiquadSection.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

namespace ZuvovIvez
{

/** Presence restoration: two peaks and two high shelves whose boosts glide toward presence x their full boosts
    (0.13 s up, 2.6 s down) and, once presence is off, decay with 0.2 s until all are within 0.01 dB, when the filters
    stop. Each tool brings its own voicing (the filters' frequencies, Qs and full boosts). */
struct PresenceBoost
{
    static constexpr int numFilters = 4;

    /** One filter of a voicing: a peak or a high shelf at hz with its Q, and its boost at full presence. */
    struct Filter
    {
        bool shelf;
        double hz, q;
        float fullBoostDb;
    };

    using Voicing = std::array<Filter, numFilters>;

    explicit PresenceBoost (const Voicing& filterVoicing) : voicing (filterVoicing) {}

    Voicing voicing;
    std::array<float, numFilters> presenceDb {}; // smoothed boost of each filter
    std::array<BiquadSection::Coefficients, numFilters> coefficients {};
    std::vector<std::array<BiquadSection::State, numFilters>> states; // per channel

    /** Sizes the states for the channels and clears them, with every boost at 0 dB. Allocates. */
    void prepare (int numChannels);

    /** Moves the boosts for this block and runs the filters over the block's first numChannels channels in place. */
    void process (juce::dsp::AudioBlock<float>& block, int numChannels, float presence, double sampleRate) noexcept;
};

} // namespace ZuvovIvez
