#pragma once

#include "dsp/common/OnePole.h"
#include "dsp/common/SubtractiveBandSplit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace ZuvovIvez
{

/** The band envelopes that the de-noiser and the noise and room analyses follow: per band a one-pole that rises with
    5 ms toward the band's magnitude and falls with 30 ms, never below 1e-10. */
namespace BandEnvelopes
{
inline constexpr float floor = 1.0e-10f;

/** The coefficients at a rate: exp(-1 / (t x rate)) for the rise and the fall. */
struct Coefficients
{
    float rise, fall;

    static Coefficients at (double sampleRate) noexcept
    {
        return { OnePole::decay (0.005, sampleRate), OnePole::decay (0.03, sampleRate) };
    }
};

/** One step of every envelope toward its band's magnitude. */
template <size_t NumBands>
void follow (std::array<float, NumBands>& envelopes, const std::array<float, NumBands>& magnitudes, Coefficients k) noexcept
{
    for (size_t b = 0; b < NumBands; ++b)
    {
        const auto c = magnitudes[b] > envelopes[b] ? k.rise : k.fall;
        envelopes[b] = std::max (floor, c * envelopes[b] + (1.0f - c) * magnitudes[b]);
    }
}

/** One step of every envelope toward the magnitude of its band's sample. */
template <size_t NumBands>
void followSamples (std::array<float, NumBands>& envelopes, std::array<float, NumBands> bandSamples, Coefficients k) noexcept
{
    for (auto& x : bandSamples)
        x = std::abs (x);

    follow (envelopes, bandSamples, k);
}

/** A one-channel band split at the given cutoffs with the envelopes of its bands, as an analysis runs them over a
    capture. */
template <size_t NumSplits>
class Follower
{
public:
    using Bands = typename SubtractiveBandSplit<NumSplits>::Bands;

    Follower (double sampleRate, const std::array<float, NumSplits>& cutoffsHz)
        : coefficients (Coefficients::at (sampleRate))
    {
        split.prepare (sampleRate, 1, cutoffsHz);
        restart();
    }

    /** From rest: the split's states cleared, the envelopes on their floor. */
    void restart() noexcept
    {
        split.reset();
        envelopes.fill (floor);
    }

    /** Splits one sample and follows its bands; returns the envelopes. */
    const Bands& follow (float sample) noexcept
    {
        followSamples (envelopes, split.process (0, sample), coefficients);
        return envelopes;
    }

private:
    SubtractiveBandSplit<NumSplits> split;
    Coefficients coefficients;
    Bands envelopes {};
};
} // namespace BandEnvelopes

} // namespace ZuvovIvez
