/*
 * Filters each sample once and keeps running totals, from which loudness and peak are worked out
 * on request. The constructor fixes coefficients and step length for one sample rate; add then
 * carries the filter states, the interpolation histories and the partly filled step from call to
 * call, so a programme may arrive in pieces of any length but must arrive in order. The queries
 * are const and leave those totals alone, so they can be asked midway and adding can go on.
 */
#include "dsp/common/ProgrammeLoudness.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int stepsPerBlock = 4; // 400 ms blocks, a new one every 100 ms
constexpr double absoluteGateLufs = -70.0;
constexpr double relativeGateLu = -10.0;

// A mean square of 1 gives -0.691 and 0.1 gives -10.691. Zero would give minus infinity, so the
// gate tests for it first.
double loudnessOf (double meanSquare) noexcept
{
    return -0.691 + 10.0 * std::log10 (meanSquare);
}

/** The K-weighting's two stages for a rate: the analog prototypes behind the standard's 48 kHz coefficients (a
    high shelf of +4 dB above about 1.7 kHz, a high-pass at 38 Hz), mapped by the bilinear transform. */
struct KWeighting
{
    double shelfB0, shelfB1, shelfB2, shelfA1, shelfA2;
    double highPassA1, highPassA2;

    // Dividing by a0 makes the leading denominator coefficient 1, which Section::process takes for
    // granted.
    explicit KWeighting (double rate) noexcept
    {
        {
            const double k = std::tan (juce::MathConstants<double>::pi * 1681.974450955533 / rate);
            const double q = 0.7071752369554196;
            const double vh = std::pow (10.0, 3.999843853973347 / 20.0);
            const double vb = std::pow (vh, 0.4996667741545416);
            const double a0 = 1.0 + k / q + k * k;
            shelfB0 = (vh + vb * k / q + k * k) / a0;
            shelfB1 = 2.0 * (k * k - vh) / a0;
            shelfB2 = (vh - vb * k / q + k * k) / a0;
            shelfA1 = 2.0 * (k * k - 1.0) / a0;
            shelfA2 = (1.0 - k / q + k * k) / a0;
        }
        {
            const double k = std::tan (juce::MathConstants<double>::pi * 38.13547087602444 / rate);
            const double q = 0.5003270373238773;
            const double a0 = 1.0 + k / q + k * k;
            highPassA1 = 2.0 * (k * k - 1.0) / a0;
            highPassA2 = (1.0 - k / q + k * k) / a0;
        }
    }
};
} // namespace

// Transposed direct form II: s1 has to be updated before s2, because it needs the s2 left by the
// previous sample.
double ProgrammeLoudness::Section::process (double x) noexcept
{
    const double y = b0 * x + s1;
    s1 = b1 * x - a1 * y + s2;
    s2 = b2 * x - a2 * y;
    return y;
}

// At 44.1 kHz a step is 4410 samples. The lower bound of 1 keeps the equality test in add
// reachable.
ProgrammeLoudness::ProgrammeLoudness (double sampleRate, int numChannels)
    : channels ((size_t) std::max (1, numChannels)),
      stepLength (std::max (1, (int) std::lround (0.1 * sampleRate)))
{
    const KWeighting k (sampleRate);
    for (auto& channel : channels)
    {
        channel.shelf = { k.shelfB0, k.shelfB1, k.shelfB2, k.shelfA1, k.shelfA2 };
        // The standard's high-pass has unit numerator coefficients (0.04 dB of gain in its pass band), which the
        // -0.691 dB of the block loudness takes into account with the shelf's gain near 1 kHz.
        channel.highPass = { 1.0, -2.0, 1.0, k.highPassA1, k.highPassA2 };
    }
}

void ProgrammeLoudness::add (const float* const* samples, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        for (size_t ch = 0; ch < channels.size(); ++ch)
        {
            auto& channel = channels[ch];
            // Replaced ahead of the filters because they are recursive: one NaN would stay in
            // their states and spoil every later step.
            const double x = std::isfinite (samples[ch][i]) ? samples[ch][i] : 0.0; // counted as silence
            const double y = channel.highPass.process (channel.shelf.process (x));
            stepEnergy += y * y;
            // The peak is taken from the unweighted x, not from y.
            channel.largestPoint = std::max (channel.largestPoint, TruePeakFilter::largestPoint (channel.history.push (x)));
        }

        // A step still being filled stays out of the loudness until later samples complete it.
        if (++stepFilled == stepLength)
        {
            stepEnergies.push_back (stepEnergy);
            stepEnergy = 0.0;
            stepFilled = 0;
        }
    }
}

void ProgrammeLoudness::add (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    jassert (buffer.getNumChannels() >= (int) channels.size());
    add (buffer.getArrayOfReadPointers(), std::min (numSamples, buffer.getNumSamples()));
}

std::optional<double> ProgrammeLoudness::integratedLufs() const
{
    std::vector<double> blockMeanSquares;
    // Ten steps give seven overlapping blocks; fewer than four give none, and so no loudness.
    for (size_t first = 0; first + stepsPerBlock <= stepEnergies.size(); ++first)
    {
        double energy = 0.0;
        for (size_t step = first; step < first + stepsPerBlock; ++step)
            energy += stepEnergies[step];
        // Divided by samples per channel, not by the channel count, so two identical channels read
        // about 3 dB above one.
        blockMeanSquares.push_back (energy / (double) (stepsPerBlock * stepLength));
    }

    const auto gatedMean = [&blockMeanSquares] (double gateLufs) -> std::optional<double>
    {
        double sum = 0.0;
        int count = 0;
        for (const double meanSquare : blockMeanSquares)
            if (meanSquare > 0.0 && loudnessOf (meanSquare) > gateLufs)
            {
                sum += meanSquare;
                ++count;
            }
        return count > 0 ? std::optional<double> (sum / count) : std::nullopt;
    };

    const auto aboveAbsoluteGate = gatedMean (absoluteGateLufs);
    if (! aboveAbsoluteGate)
        return std::nullopt;
    // Equal numbers of blocks at -20 and -40 LUFS average about -23, so the gate falls near -33
    // and the result is -20.
    const auto aboveBothGates = gatedMean (std::max (absoluteGateLufs, loudnessOf (*aboveAbsoluteGate) + relativeGateLu));
    return loudnessOf (aboveBothGates.value_or (*aboveAbsoluteGate));
}

double ProgrammeLoudness::truePeak() const
{
    // Zeros are pushed into a copy of each history, so the meter's own stays ready for further
    // samples.
    double largest = 0.0;
    for (const auto& channel : channels)
    {
        // The points between the last samples and the silence after them.
        auto history = channel.history;
        largest = std::max (largest, channel.largestPoint);
        for (int i = 0; i < TruePeakFilter::delaySamples; ++i)
            largest = std::max (largest, TruePeakFilter::largestPoint (history.push (0.0)));
    }
    return largest;
}

double ProgrammeLoudness::truePeakDb() const
{
    const double peak = truePeak();
    return peak > 0.0 ? 20.0 * std::log10 (peak) : -std::numeric_limits<double>::infinity();
}

double ProgrammeLoudness::truePeakDbOf (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    ProgrammeLoudness meter (sampleRate, buffer.getNumChannels());
    meter.add (buffer, buffer.getNumSamples());
    return meter.truePeakDb();
}
