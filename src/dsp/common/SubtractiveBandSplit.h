#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <vector>

/** Splits a signal into NumSplits + 1 bands by successive subtraction of state-variable low-passes (resonance
    1/sqrt 2) at ascending cutoffs: band 0 is the first low-pass of the input, band k the k-th low-pass of what the
    bands before it left, and the last band the rest, so the bands always add up to the input exactly.

    Every channel has its own filter states. A sample whose bands are not finite (a non-finite input, or states that
    overflowed) clears that channel's states and comes out as 0 in every band. Cutoffs above 0.45 x rate are held
    there, so the filters stay stable at low rates. `prepare` allocates; `process` never does. */
template <size_t NumSplits>
class SubtractiveBandSplit
{
public:
    static constexpr size_t numBands = NumSplits + 1;
    using Bands = std::array<float, numBands>;

    void prepare (double sampleRate, int numChannels, const std::array<float, NumSplits>& cutoffsHz)
    {
        const juce::dsp::ProcessSpec mono { sampleRate, 1, 1 };
        channels.resize ((size_t) std::max (1, numChannels));

        for (auto& filters : channels)
            for (size_t i = 0; i < NumSplits; ++i)
            {
                filters[i].setType (juce::dsp::StateVariableTPTFilterType::lowpass);
                filters[i].prepare (mono);
                filters[i].setCutoffFrequency (std::min (cutoffsHz[i], 0.45f * (float) sampleRate));
            }
    }

    /** Clears every channel's states. */
    void reset() noexcept
    {
        for (auto& filters : channels)
            for (auto& filter : filters)
                filter.reset();
    }

    int getNumChannels() const noexcept { return (int) channels.size(); }

    /** Splits one sample of one prepared channel. */
    Bands process (int channel, float input) noexcept
    {
        auto& filters = channels[(size_t) channel];
        Bands bands;
        float rest = input;

        for (size_t i = 0; i < NumSplits; ++i)
        {
            bands[i] = filters[i].processSample (0, rest);
            rest -= bands[i];
        }

        bands[NumSplits] = rest;

        // A non-finite input, band or state carries through every later subtraction into the last band.
        if (! std::isfinite (rest))
        {
            for (auto& filter : filters)
                filter.reset();

            bands.fill (0.0f);
        }

        return bands;
    }

private:
    std::vector<std::array<juce::dsp::StateVariableTPTFilter<float>, NumSplits>> channels;
};
