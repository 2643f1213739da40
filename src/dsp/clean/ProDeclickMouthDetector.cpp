// The de-click's soft layer: per sample, a gain for the band above the crossover and one for the whole signal,
// lowered while a short burst stands out of its slower envelope; the output stage applies them 64 samples later.

#include "dsp/clean/ProDeclick.h"

#include <algorithm>
#include <cmath>

namespace ZuvovIvez
{

void ProDeclick::mouthDetectSample (int channel, float x, float s) noexcept
{
    const auto c = (size_t) channel;
    const auto w = (size_t) writeIndex[c];

    float hp = StateVariableSplit::runSection (splitCoefficients(), x, detectState[c][0], detectState[c][1]).high;

    if (! std::isfinite (hp))
    {
        detectState[c].fill (0.0f);
        hp = 0.0f;
    }

    const float a = std::abs (x);
    const float b = std::abs (hp);

    hpFastEnv[c] = follow (hpFastEnv[c], b, gainCoefs[0], gainCoefs[1]);
    hpSlowEnv[c] = std::max (1.0e-7f, hpSlowEnv[c] + (b - hpSlowEnv[c]) * gainCoefs[2]);
    levelEnv[c] = follow (levelEnv[c], a, levelCoefs[0], levelCoefs[1]);
    levelTrend[c] = follow (levelTrend[c], levelEnv[c], trendCoefs[0], trendCoefs[1]);
    fastEnv[c] = follow (fastEnv[c], a, gainCoefs[0], gainCoefs[1]);
    slowEnv[c] = std::max (1.0e-7f, slowEnv[c] + (a - slowEnv[c]) * slowCoef);

    notePeak (channel, std::abs (inputRing[c][(w - (size_t) riseSamples) & ringMask]));

    if (s < 0.001f)
    {
        highGainRing[c][w] = broadGainRing[c][w] = 1.0f;
        burstAge[c] = 0;
        burstAfterClick[c] = burstCounted[c] = false;
        return;
    }

    const float ratioHP = hpFastEnv[c] / hpSlowEnv[c];
    const float ratioX = fastEnv[c] / slowEnv[c];
    const float thrHP = 6.4f - 2.8f * s;
    const float thrX = 5.4f - 2.2f * s;

    if (ratioHP > thrHP)
    {
        ++hpRun[c];
    }
    else if (ratioHP < 0.55f * thrHP)
    {
        hpRun[c] = 0;
        hpLatched[c] = false;
    }

    if (ratioX > thrX)
        ++broadRun[c];
    else if (ratioX < 0.62f * thrX)
        broadRun[c] = 0;

    if (hpRun[c] > latchLimit)
        hpLatched[c] = true;

    const float level = levelEnv[c];
    const float trend = levelTrend[c];
    const float quiet = trend > 0.02f ? std::clamp (0.24f * trend, 0.008f, 0.07f) : 0.032f;
    const int hpMax = std::max (8, (int) (0.012 * sampleRate));
    const int broadMax = std::max (10, (int) (0.018 * sampleRate));

    const bool highClick = ratioHP > 1.14f * thrHP && hpRun[c] <= hpMax && hpFastEnv[c] / (1.0e-7f + level) > 0.15f + 0.08f * (1.0f - s)
                           && (trend <= 0.02f || level < (0.82f + 0.15f * s) * trend);
    const bool broadClick = broadRun[c] >= 1 && broadRun[c] <= broadMax && ratioX > 1.03f * thrX
                            && (trend <= 0.02f || level < quiet || level < (0.92f + 0.1f * s) * trend);
    const bool strong = ratioX > 2.2f * thrX || ratioHP > 2.1f * thrHP;

    float highGain = 1.0f;
    float broadGain = 1.0f;

    if (! hpLatched[c])
    {
        if (hpRun[c] > 0 && (level < quiet || highClick || strong))
        {
            const float exponent = level < quiet ? 1.95f : (highClick ? 2.35f : 2.05f);
            highGain = std::max (std::pow (10.0f, -(7.0f + 12.0f * s) / 20.0f), std::pow (thrHP / std::max (ratioHP, thrHP), exponent));
        }

        if (broadClick || strong)
            broadGain = std::max (std::pow (10.0f, -(4.0f + 8.0f * s) / 20.0f), std::pow (thrX / std::max (ratioX, thrX), 1.7f));
    }

    screenBurst (channel, highGain, broadGain);
    highGainRing[c][w] = highGain;
    broadGainRing[c][w] = broadGain;
}

// The input's peak over the last four 5 ms blocks and the one being filled.
float ProDeclick::recentPeak (int channel) const noexcept
{
    const auto c = (size_t) channel;
    const auto& blocks = peakBlocks[c];
    return std::max ({ peakBlock[c], blocks[0], blocks[1], blocks[2], blocks[3] });
}

void ProDeclick::notePeak (int channel, float magnitude) noexcept
{
    const auto c = (size_t) channel;
    peakBlock[c] = std::max (peakBlock[c], magnitude);

    if (++peakBlockFill[c] < peakBlockLength)
        return;

    auto& blocks = peakBlocks[c];
    blocks = { blocks[1], blocks[2], blocks[3], peakBlock[c] };
    peakBlock[c] = 0.0f;
    peakBlockFill[c] = 0;
}

// The envelopes above take more than mouth clicks for bursts that stand out of their slower envelopes: a syllable
// that starts out of a pause, and the pulses of a voice, which stand out of a 90 ms mean as clearly as a click. What
// tells a click from them is there by the time a burst's first gain is heard, `gainDelaySamples` later: a click
// stands well above the loudest of what came just before it (a voice's pulse hardly above the pulses before it), and
// what rises above that is a spike, far smaller than its peak a few samples on (where a syllable keeps much of it).
// A burst that is no click has its gains taken back before they are heard; one that goes on is looked at again every
// `gainDelaySamples`, and taken back from where what follows it is sound.
void ProDeclick::screenBurst (int channel, float& highGain, float& broadGain) noexcept
{
    const auto c = (size_t) channel;
    const bool dips = highGain < 1.0f || broadGain < 1.0f;

    if (burstAge[c] == 0)
    {
        if (! dips)
        {
            burstAfterClick[c] = burstCounted[c] = false;
            return;
        }

        // What goes on from a click is measured against what came before the click.
        if (! burstAfterClick[c])
            burstPrior[c] = recentPeak (channel);
        burstLowest[c] = 1.0f;
    }

    burstLowest[c] = std::min ({ burstLowest[c], highGain, broadGain });

    if (++burstAge[c] < gainDelaySamples)
        return;

    // The stretch's inputs, newest first, from the rise that set the detector off; its first gain is heard next.
    const float prior = burstPrior[c];
    const auto magnitude = [&] (int k)
    { return std::abs (inputRing[c][(size_t) ((writeIndex[c] - k) & ringMask)]); };
    float peak = 0.0f, above = 0.0f;
    int peakAt = 0;
    for (int k = 0; k < gainDelaySamples + riseSamples; ++k)
    {
        if (magnitude (k) > peak)
        {
            peak = magnitude (k);
            peakAt = k;
        }
        above += std::max (0.0f, magnitude (k) - prior);
    }

    float after = peak; // what is left of the rise from `fadeSamples` after the peak on (a peak as late is no click)
    if (peakAt >= fadeSamples)
    {
        after = 0.0f;
        for (int k = 0; k <= peakAt - fadeSamples; ++k)
            after = std::max (after, magnitude (k));
    }

    const float rise = peak - prior;
    burstAge[c] = 0;
    burstAfterClick[c] = peak > clickStandOut * prior && above < clickDensity * (float) gainDelaySamples * rise
                         && after < prior + 0.5f * rise;

    if (burstAfterClick[c])
    {
        if (burstLowest[c] < dippedGain && ! burstCounted[c])
        {
            ++dipCount;
            burstCounted[c] = true;
        }
        return;
    }

    burstCounted[c] = false;
    for (int k = 1; k < gainDelaySamples; ++k)
    {
        const auto slot = (size_t) ((writeIndex[c] - k) & ringMask);
        highGainRing[c][slot] = broadGainRing[c][slot] = 1.0f;
    }
    highGain = broadGain = 1.0f;
}

} // namespace ZuvovIvez
