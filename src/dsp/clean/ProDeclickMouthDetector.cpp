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

    if (s < 0.001f)
    {
        highGainRing[c][w] = broadGainRing[c][w] = 1.0f;
        prevHighGain[c] = prevBroadGain[c] = 1.0f;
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

    highGainRing[c][w] = highGain;
    broadGainRing[c][w] = broadGain;

    if ((highGain < 0.7f && prevHighGain[c] >= 0.7f) || (broadGain < 0.7f && prevBroadGain[c] >= 0.7f))
        ++dipCount;

    prevHighGain[c] = highGain;
    prevBroadGain[c] = broadGain;
}

} // namespace ZuvovIvez
