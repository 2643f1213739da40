// The de-click's soft layer: per sample, a gain for the band above the crossover and one for the whole signal,
// lowered while a short burst stands out of its slower envelope; the output stage applies them 64 samples later.

#include "dsp/clean/BurgPrediction.h"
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

    // The recent peaks take each magnitude `riseSamples` late, so that the rise that sets the detector off is not yet
    // part of the peak it is measured against.
    highRing[c][w] = hp;
    const auto risen = (w - (size_t) riseSamples) & ringMask;
    inputPeak[c].note (std::abs (inputRing[c][risen]), peakBlockLength);
    highPeak[c].note (std::abs (highRing[c][risen]), peakBlockLength);

    if (s < 0.001f)
    {
        highGainRing[c][w] = broadGainRing[c][w] = 1.0f;
        burstAge[c] = 0;
        burstVerdict[c] = Verdict::sound;
        burstCounted[c] = false;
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

    // A latched high band (a long run: a sibilant, or the pulses of a loud vowel, which keep the ratio up) dips
    // nothing, except for a burst strong enough to be a click over it; the screen below tells which it is.
    if (! hpLatched[c] || strong)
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

void ProDeclick::RecentPeak::note (float magnitude, int blockLength) noexcept
{
    filling = std::max (filling, magnitude);

    if (++filled < blockLength)
        return;

    blocks = { blocks[1], blocks[2], blocks[3], filling };
    filling = 0.0f;
    filled = 0;
}

// The envelopes above take more than mouth clicks for bursts that stand out of their slower envelopes: a syllable
// that starts out of a pause, and the pulses of a voice, which stand out of a 90 ms mean as clearly as a click. What
// tells a click from them is there by the time a burst's first gain is heard, `gainDelaySamples` later: a click
// stands well above the loudest of what came just before it (a voice's pulse hardly above the pulses before it), and
// what rises above that is a spike, far smaller than its peak a few samples on (where a syllable keeps much of it).
// Inside a vowel a click may hardly stand above the voice's own peaks, yet far above the voice's little high band:
// there it keeps its high-band dip only, and the vowel keeps its body. A voice's high band, even where a syllable
// grows out of a pause, stays well below the voice's peaks before it; a click's reaches above them.
bool ProDeclick::standsOutAsClick (const std::array<float, ringSize>& ring, int newest, float prior, float lowestPeak) const noexcept
{
    const auto magnitude = [&] (int k)
    { return std::abs (ring[(size_t) ((newest - k) & ringMask)]); };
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
    return peak > std::max (clickStandOut * prior, lowestPeak) && above < clickDensity * (float) gainDelaySamples * rise && after < prior + 0.5f * rise;
}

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
            burstVerdict[c] = Verdict::sound;
            burstCounted[c] = false;
            return;
        }

        // What goes on from a click is measured against what came before the click.
        if (burstVerdict[c] == Verdict::sound)
            burstPrior[c] = { highPeak[c].peak(), inputPeak[c].peak() };
        burstLowest[c] = {};
    }

    burstLowest[c] = { std::min (burstLowest[c].high, highGain), std::min (burstLowest[c].broad, broadGain) };

    if (++burstAge[c] < gainDelaySamples)
        return;

    // The stretch's inputs, newest first, from the rise that set the detector off; its first gain is heard next.
    burstAge[c] = 0;
    const bool fresh = burstVerdict[c] == Verdict::sound;
    const bool click = standsOutAsClick (inputRing[c], writeIndex[c], burstPrior[c].broad, 0.0f);
    const bool highBandClick = click || standsOutAsClick (highRing[c], writeIndex[c], burstPrior[c].high, burstPrior[c].broad);
    burstVerdict[c] = click ? Verdict::click : (highBandClick ? Verdict::highBandClick : Verdict::sound);

    const auto takeBack = [&] (ChannelRing& ring, float& gain)
    {
        for (int k = 1; k < gainDelaySamples; ++k)
            ring[c][(size_t) ((writeIndex[c] - k) & ringMask)] = 1.0f;
        gain = 1.0f;
    };

    if (! click)
        takeBack (broadGainRing, broadGain);
    if (! highBandClick)
        takeBack (highGainRing, highGain);

    // Only a click that stands out of the whole signal is rebuilt: one that stands out of a vowel only in its high band
    // may be the vowel's own, and the map's repairs, where there is a map, do this work on their own.
    if (fresh && click && rebuildScreenedClicks)
        bridgeScreenedClick (channel);

    const bool dipped = (click && burstLowest[c].broad < dippedGain) || (highBandClick && burstLowest[c].high < dippedGain);
    if (dipped && ! burstCounted[c])
    {
        ++dipCount;
        burstCounted[c] = true;
    }

    if (burstVerdict[c] == Verdict::sound)
        burstCounted[c] = false;
}

// The gains alone leave much of a click's ring: the low band keeps what of it lies below the crossover, and the dips
// follow the envelope, not the ring. The ring of a confirmed click lies within the slots just screened, none of them
// heard yet, so it is rebuilt there whole, by prediction from both sides, which keeps a voice's formants where a cubic
// would flatten them; the high band tells where the ring starts and where it is over, as its
// magnitude rises above and falls back to half the band's peak before the burst (at the peak itself a click in a
// pause kept the tail of its ring).
void ProDeclick::bridgeScreenedClick (int channel) noexcept
{
    const auto c = (size_t) channel;
    const int newest = writeIndex[c];
    const float level = ringEndLevel * burstPrior[c].high;
    int rise = -1, fall = -1; // slots behind the newest

    for (int k = gainDelaySamples + riseSamples - 1; k >= 0; --k)
    {
        if (std::abs (highRing[c][(size_t) ((newest - k) & ringMask)]) > level)
        {
            rise = std::max (rise, k);
            fall = k;
        }
    }

    if (rise < 0)
        return;

    // What follows the rebuild up to the newest slot, at least a predictor's order of slots, is the right-hand
    // context of its prediction. A ring that starts among the slots already heard, or is longer than one prediction
    // reaches, is left to the gains: rebuilding part of it would take the rest as context.
    const int from = rise + bridgeMargin;
    const int to = std::max (fall - bridgeMargin, BurgPrediction::order);
    const int length = from - to + 1;

    if (from <= latencySamples - 1 && length > 0 && length <= BurgPrediction::contextLength)
        predictSlots (channel, newest - from, length, to);
}

} // namespace ZuvovIvez
