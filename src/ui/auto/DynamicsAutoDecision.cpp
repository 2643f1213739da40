/*
 * Maps a heard voice to Dynamics settings. The measurements become 0..1 scores, weighted sums of
 * the scores propose the continuous values, and shapes hold those against the current settings.
 * Style, stage order, peak ratio and the proposed peak attack come from thresholds on the
 * measurements instead. The mix is worked out last because it depends on the finished peak and
 * level amounts.
 */
#include "ui/auto/DynamicsAutoDecision.h"

#include "ui/auto/AutoListenWindow.h"
#include "ui/auto/AutoValueShaping.h"

#include <algorithm>

namespace DynamicsAutoDecision
{
namespace
{
using AutoValueShaping::Shape;

float unit (float value)
{
    return std::clamp (value, 0.0f, 1.0f);
}

// How each held value is shaped: step, hysteresis, then the safe range; the bounded ones are brought into their
// range before they are held as well.
constexpr Shape peakShape { 0.025f, 0.032f, 0.16f, 0.62f };
constexpr Shape levelShape { 0.025f, 0.032f, 0.14f, 0.52f };
// Step 0 leaves the attack unquantised. The three proposals lie at least 0.03 ms apart, so the
// 0.015 ms hysteresis never blocks a change from one to another.
constexpr Shape peakAttackShape { 0.0f, 0.015f, 0.02f, 0.8f };
constexpr Shape peakReleaseShape { 5.0f, 6.0f, 70.0f, 230.0f, true };
constexpr Shape levelAttackShape { 2.0f, 2.5f, 12.0f, 46.0f, true };
constexpr Shape levelReleaseShape { 50.0f, 60.0f, 950.0f, 2850.0f, true };
constexpr Shape mixShape { 0.02f, 0.025f, 0.78f, 0.96f, true };

// Above this mean level the voice is loud: Low push and less levelling.
constexpr float loudVoiceDb = -17.0f;

// The order of the tests matters: a quiet voice with low mean peaks gets `hot` even if a single
// peak exceeded -4 dB, since the maximum is looked at only afterwards.
InputPush styleFor (const HeardVoice& heard)
{
    if (heard.meanLevelDb > loudVoiceDb)
        return InputPush::low;
    if (heard.meanLevelDb < -29.0f && heard.meanPeakDb < -12.0f)
        return InputPush::hot;
    if (heard.maxPeakDb <= -4.0f)
        return InputPush::studio;
    return InputPush::low;
}

float peakRatioFor (const HeardVoice& heard)
{
    // One very spiky frame is enough for the highest ratio, even when the mean crest is moderate.
    if (heard.meanCrestDb >= 17.0f || heard.maxCrestDb >= 21.0f)
        return 12.0f;
    return heard.meanCrestDb >= 11.0f ? 8.0f : 4.0f;
}

float peakAttackFor (const HeardVoice& heard)
{
    if (heard.meanCrestDb >= 16.0f || heard.maxPeakDb > -3.5f)
        return 0.05f;
    return heard.meanCrestDb <= 9.0f ? 0.12f : 0.08f;
}

float mixFor (float peak, float level)
{
    // Heavy compression in both stages lets more of the dry signal through: 0.5 + 0.4 exceeds 0.78
    // by 0.12, giving about 0.908.
    const float both = peak + level;
    return both > 0.78f ? 0.93f - 0.18f * (both - 0.78f) : 0.93f;
}
} // namespace

float frameWeight (const AutoListenFrame& frame)
{
    // The crest factor bottoms out at 0.25, reached at 3.5 dB. At full level weight, a 7 dB crest
    // gives 0.625 and one of 14 dB or more gives 1.
    return 0.25f + 0.75f * frame.weight * std::clamp (frame.crestDb / 14.0f, 0.25f, 1.0f);
}

Scores Scores::of (const HeardVoice& heard)
{
    // The values fill the struct by position, so their order must follow the field order of
    // Scores.
    return { unit ((heard.meanCrestDb - 8.0f) / 11.0f), unit ((heard.meanPeakDb + 12.0f) / 10.0f),
             unit ((-20.0f - heard.meanLevelDb) / 16.0f), unit ((heard.voicedRatio - 0.28f) / 0.58f),
             unit ((heard.levelDeviationDb - 3.2f) / 8.0f) };
}

float Result::amount() const
{
    return unit ((peak + level) * 0.5f);
}

Result decide (const HeardVoice& heard, const Current& current)
{
    const auto s = Scores::of (heard);
    Result result;
    result.style = styleFor (heard);
    result.peakFirst = heard.meanCrestDb >= 10.5f || heard.maxPeakDb > -6.0f;

    // The proposal runs from 0.18 to 0.65; the shape's upper limit cuts the top to 0.62.
    result.peak = peakShape.apply (current.peak, 0.18f + 0.25f * s.crest + 0.12f * s.peaks + 0.05f * s.quietness + 0.05f * s.levelSpread);
    // A moving level lowers this amount, though it raises the peak amount above.
    const float levelling = 0.16f + 0.13f * s.density + 0.13f * s.quietness + 0.06f * s.crest - 0.035f * s.levelSpread;
    result.level = levelShape.apply (current.level, levelling - (heard.meanLevelDb > loudVoiceDb ? 0.04f : 0.0f));

    result.peakRatio = peakRatioFor (heard);
    result.peakAttackMs = peakAttackShape.apply (current.peakAttackMs, peakAttackFor (heard));
    // A mean crest of 14 dB and a voiced ratio of 0.75 propose 88 + 18 + 12 = 118 ms, quantised to
    // 120.
    result.peakReleaseMs = peakReleaseShape.apply (current.peakReleaseMs, 88.0f + 6.0f * (heard.meanCrestDb - 11.0f) + 48.0f * (1.0f - heard.voicedRatio));

    result.levelRatio = std::clamp (2.7f + 0.45f * s.density + 0.45f * s.quietness + 0.35f * s.crest, 2.4f, 4.2f);
    result.levelAttackMs = levelAttackShape.apply (current.levelAttackMs, 16.0f + 14.0f * (1.0f - s.density) + 8.0f * s.crest);
    // Denser, quieter and spikier voices all lengthen the release, from 1120 up to 2780 ms before
    // quantising.
    result.levelReleaseMs = levelReleaseShape.apply (current.levelReleaseMs, 1120.0f + 720.0f * s.density + 520.0f * s.quietness + 420.0f * s.crest);

    // Uses the shaped amounts, not the proposals, so it must follow both assignments.
    result.mix = mixShape.apply (current.mix, mixFor (result.peak, result.level));
    return result;
}
} // namespace DynamicsAutoDecision
