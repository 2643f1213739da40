// The de-breath's own breath detector, for when the breath map is empty.

#include "dsp/clean/ProDeBreath.h"

#include "dsp/common/DecibelGain.h"

#include <algorithm>
#include <cmath>

namespace ZuvovIvez
{
namespace
{
/** 1 below the lower bound, 0 above the upper one, linear between. */
float fallingBetween (float value, float lower, float upper) noexcept
{
    return 1.0f - std::clamp ((value - lower) / (upper - lower), 0.0f, 1.0f);
}

int samplesOf (double seconds, double rate) noexcept
{
    return (int) (seconds * rate);
}
} // namespace

ProDeBreath::DetectorThresholds ProDeBreath::DetectorThresholds::at (float sensitivityValue, double rate) noexcept
{
    const auto s = sensitivityValue;
    const auto sd = (double) sensitivityValue;
    DetectorThresholds t;
    // The entries follow the order of the ratios in rawScore. The first three are limits that
    // loosen with sensitivity; the fourth is a rising ramp, so its bounds fall instead.
    t.ratioLow = { 1.6f + 1.4f * s, 1.2f + 0.4f * s, 0.8f + 1.2f * s, 0.22f - 0.14f * s };
    t.ratioHigh = { 2.6f + 2.9f * s, 2.2f + s, 2.0f + 2.5f * s, 0.42f - 0.2f * s };
    t.highShareLow = 0.15f + 0.13f * s;
    t.highShareHigh = 0.3f + 0.18f * s;
    t.levelLow = 0.05f + 0.1f * s;
    t.levelHigh = 0.35f + 0.3f * s;
    t.resumeRatio = 0.35f + 0.25f * s;
    // More sensitivity accepts shorter gaps and breaths. The cast drops the fraction: at 0.5 and
    // 44100 Hz the gap is 0.036 s, or 1587.6, so 1587 samples.
    t.gapLength = samplesOf (0.06 - 0.048 * sd, rate);
    t.armedWindow = samplesOf (0.25 + 0.3 * sd, rate);
    t.shortestBreath = samplesOf (0.15 - 0.105 * sd, rate);
    t.release = samplesOf (0.2 - 0.08 * sd, rate);
    t.refractoryTime = samplesOf (0.25 - 0.17 * sd, rate);
    // Entering a breath needs more than staying in it, 0.38 against 0.25 at sensitivity 0, so a
    // score near one limit does not switch it on and off.
    t.enterScore = 0.38f - 0.24f * s;
    t.exitScore = 0.25f - 0.2f * s;
    return t;
}

// Runs once per sample through band envelopes, level, history, arming, score, breath state and two
// smoothed gains. Later stages read what earlier ones left for the same sample, so the order
// matters. mainGains and highGains must hold at least the block's length.
void ProDeBreath::detectBreaths (const juce::dsp::AudioBlock<float>& input) noexcept
{
    const int channels = (int) input.getNumChannels();
    const int length = (int) input.getNumSamples();

    for (int i = 0; i < length; ++i)
    {
        const auto a = amount.getNextValue();
        const auto s = sensitivity.getNextValue();

        if (s != thresholdsSensitivity)
        {
            thresholds = DetectorThresholds::at (s, sampleRate);
            thresholdsSensitivity = s;
        }

        // The band magnitudes of this sample, averaged over the channels.
        BreathBands::Bands magnitudes {};

        for (int c = 0; c < channels; ++c)
        {
            const auto bands = detectBank.process (c, input.getSample (c, i));

            // Magnitudes are added, not signed samples, so channels in opposite phase do not
            // cancel: 0.5 and -0.5 average to 0.5.
            for (size_t b = 0; b < magnitudes.size(); ++b)
                magnitudes[b] += std::abs (bands[b]);
        }

        float total = 0.0f;
        const auto envelopeFloor = std::max (1.0e-10f, 0.001f * level);

        for (size_t b = 0; b < magnitudes.size(); ++b)
        {
            const auto m = magnitudes[b] / (float) channels;
            const auto c = m > bandEnv[b] ? k.envRise : k.envFall;
            bandEnv[b] = std::max (envelopeFloor, c * bandEnv[b] + (1.0f - c) * m);
            total += m;
        }

        const auto levelCoef = level < total ? k.levelRise : k.levelFall;
        level = std::max (1.0e-8f, levelCoef * level + (1.0f - levelCoef) * total);

        if (++recentCounter >= recentInterval)
        {
            recentCounter = 0;
            recentLevels[(size_t) recentIndex] = level;
            recentIndex = (recentIndex + 1) % (int) recentLevels.size();
        }

        if (++historyCounter >= historyInterval)
        {
            historyCounter = 0;
            trackLevelHistory();
        }

        // A voice with a real dynamic range has gaps: stretches well below its loud end.
        const bool wide = highLevel > 5.0f * lowLevel;
        gapCount = wide && level < 0.08f * highLevel ? gapCount + 1 : 0;
        // isArmed also counts its window down, so it has to run exactly once per sample.
        const bool armed = isArmed (wide);

        const auto raw = rawScore (wide);
        // A modest rise, to a raw score of at most 0.45, is followed slowly; stronger evidence and
        // falls use the fast coefficient.
        const auto scoreCoef = score < raw && raw <= 0.45f ? k.scoreSlow : k.scoreFast;
        score = scoreCoef * score + (1.0f - scoreCoef) * raw;

        if (refractory > 0)
            --refractory;

        bool held = false;

        // The hold loses one sample before it is tested, so a value of 3 holds for two samples.
        // Resumed speech cancels it at once.
        if (resumeHold >= 1)
        {
            if (wide && level > thresholds.resumeRatio * highLevel)
                resumeHold = 0;
            else
                --resumeHold;

            held = resumeHold != 0;
        }

        // The state update stands first in the condition so that its counters advance even while
        // the amount is near 0.
        const bool attenuate = updateBreathState (wide, armed, held) && a > 0.001f;
        const auto mainTarget = attenuate ? std::max (detectorFloor, DecibelGain::toGain (-30.0f * a)) : 1.0f;
        const auto highTarget = attenuate ? std::max (detectorHighFloor, DecibelGain::toGain (-16.5f * a)) : 1.0f;

        const auto mainCoef = mainTarget < gainMain ? k.gainFall : k.mainRise;
        gainMain = mainCoef * gainMain + (1.0f - mainCoef) * mainTarget;
        const auto highCoef = highTarget < gainHigh ? k.gainFall : k.highRise;
        gainHigh = highCoef * gainHigh + (1.0f - highCoef) * highTarget;

        mainGains[(size_t) i] = gainMain;
        highGains[(size_t) i] = gainHigh;
    }
}

// Stores the level in a circular history and takes the 10th and 90th percentiles as its quiet and
// loud ends, which single outliers hardly move.
void ProDeBreath::trackLevelHistory() noexcept
{
    levelHistory[(size_t) historyIndex] = level;
    historyIndex = (historyIndex + 1) % historyLength;

    // Selecting the two ranks gives the values a full sort would, for a fraction of the work.
    std::copy (levelHistory.begin(), levelHistory.end(), sortScratch.begin());
    const auto n = (double) historyLength;
    const auto low = sortScratch.begin() + std::min ((int) (0.1 * n), historyLength - 1);
    const auto high = sortScratch.begin() + std::min ((int) (0.9 * n), historyLength - 1);
    std::nth_element (sortScratch.begin(), high, sortScratch.end());

    // After the first selection nothing before high is larger than it, so the low rank can be
    // sought in that part alone.
    if (low < high)
        std::nth_element (sortScratch.begin(), low, high);

    lowLevel = std::max (1.0e-8f, k.history * lowLevel + (1.0f - k.history) * *low);
    highLevel = std::max (1.0e-8f, k.history * highLevel + (1.0f - k.history) * *high);
}

bool ProDeBreath::isArmed (bool wide) noexcept
{
    // A gap of the full length arms the detector for a window; speech resuming disarms it.
    int window = thresholds.armedWindow;

    // Below the full gap length the remaining window counts down: an armedCount of 3 gives armed,
    // armed, not armed. While the gap lasts the window starts afresh.
    if (gapCount < thresholds.gapLength)
    {
        if (armedCount < 1)
            return false;

        window = armedCount - 1;
    }

    const bool resumed = wide && level > thresholds.resumeRatio * highLevel && window > 0;
    armedCount = resumed ? 0 : window;
    return ! resumed && window > 0;
}

// Multiplies factors between 0 and 1, so one that reaches 0 vetoes the sample however well the
// rest fit.
float ProDeBreath::rawScore (bool wide) const noexcept
{
    if (level / (lowLevel + 1.0e-10f) <= 1.5f || level <= 2.5e-4f)
        return 0.0f;

    const auto& t = thresholds;
    std::array<float, 5> e {}; // the envelopes above 80 Hz

    for (size_t b = 0; b < e.size(); ++b)
        e[b] = std::max (bandEnv[b + 1], 1.0e-10f);

    const auto sum = e[0] + e[1] + e[2] + e[3] + e[4];

    // Breath noise is flat below 5 kHz: the geometric over the arithmetic mean of the four bands there.
    const auto product = (double) e[0] * e[1] * e[2] * e[3];
    // The two square roots make the fourth root. Equal bands give about 1, while 1, 1, 1 and 16
    // give 2 / 4.75, about 0.42.
    const auto flatness = (float) std::sqrt (std::sqrt (product)) / ((e[0] + e[1] + e[2] + e[3]) * 0.25f + 1.0e-10f);

    const std::array<float, 4> ratio {
        std::max ({ e[0], e[1], e[2], e[3], e[4] }) / (sum * 0.2f + 1.0e-10f), // crest: no band stands out
        e[0] / ((e[1] + e[2] + e[3]) / 3.0f + 1.0e-10f),                       // no voiced low-mid weight
        (e[3] + e[4]) / (e[0] + e[1] + 1.0e-10f),                              // no strong tilt to the top
        (e[0] + e[1]) / (sum + 1.0e-10f)                                       // but some body below 2 kHz
    };

    const auto shape = fallingBetween (ratio[0], t.ratioLow[0], t.ratioHigh[0]) * fallingBetween (ratio[1], t.ratioLow[1], t.ratioHigh[1])
                       * fallingBetween (ratio[2], t.ratioLow[2], t.ratioHigh[2]);

    // This ramp rises: at sensitivity 0 its bounds are 0.22 and 0.42, so a share of 0.32 scores
    // 0.5.
    const auto shareT = (ratio[3] - t.ratioLow[3]) / (t.ratioHigh[3] - t.ratioLow[3]);
    const auto share = shareT < 0.0f ? 0.0f : std::min (1.0f, shareT);

    const auto highShare = (e[3] + e[4]) / (sum + 1.0e-10f);
    const auto high = fallingBetween (highShare, t.highShareLow, t.highShareHigh);
    const auto quiet = wide ? fallingBetween (level / highLevel, t.levelLow, t.levelHigh) : 1.0f;

    return shape * share * flatness * high * quiet;
}

// Moves between no breath, a breath too young to act on, and an attenuated breath with a release
// countdown. It advances the counters, so it must run once per sample.
bool ProDeBreath::updateBreathState (bool wide, bool armed, bool held) noexcept
{
    const auto& t = thresholds;
    bool breathing = inBreath == 1;

    if (breathing)
    {
        // A breath ends once its score has fallen and the attenuation it started has run out.
        if (score < t.exitScore && ! (releaseArmed && releaseCountdown > 0))
        {
            // A breath that ended before reaching shortestBreath never armed a release, so it
            // leaves no refractory time or hold behind.
            if (releaseArmed)
                endRelease();

            inBreath = 0;
            breathing = false;
        }
    }
    else if (score > t.enterScore)
    {
        // Near the quietest of the recent levels only the hold after a breath lets a new one begin.
        const auto quietest = *std::min_element (recentLevels.begin(), recentLevels.end());
        // With a quietest level of 0.01, a level of 0.015 starts a breath only during the hold.
        // Above the limit the refractory time must be over and, in a voice with a wide range, the
        // detector armed, unless the hold applies.
        const bool begins = level <= 1.6f * quietest + 1.0e-8f ? held : held || (refractory == 0 && (! wide || armed));

        if (begins)
        {
            inBreath = 1;
            breathLength = 0;
            breathing = true;
        }
    }

    bool attenuate = releaseArmed;

    if (! breathing)
    {
        breathLength = 0;
    }
    else
    {
        ++breathLength;
        const bool young = breathLength < t.shortestBreath;

        if (young && ! releaseArmed)
        {
            attenuate = false;
        }
        else
        {
            if (! releaseArmed)
            {
                releaseArmed = true;
                releaseCountdown = t.release;
            }

            attenuate = true;

            // A score above the exit limit keeps at least half the release in hand. With a release
            // of 8820 a long breath hovers at 4410 and stays attenuated for some 4400 samples
            // after the score drops.
            if (score > t.exitScore)
                releaseCountdown = std::max (releaseCountdown, t.release / 2);
        }
    }

    const bool releasing = releaseCountdown > 1;

    if (releaseCountdown >= 1)
        --releaseCountdown;

    if (! breathing && releaseArmed && ! releasing)
        endRelease();

    return attenuate;
}

// Clears the arming and starts the refractory time, yet during the hold a breath may pick up again
// without waiting for either.
void ProDeBreath::endRelease() noexcept
{
    armedCount = 0;
    refractory = thresholds.refractoryTime;
    releaseArmed = false;
    resumeHold = resumeHoldSamples;
}

} // namespace ZuvovIvez
