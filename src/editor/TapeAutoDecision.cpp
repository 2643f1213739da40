/*
 * Turns a heard voice into tape settings: the measurements become scores, each score shifts a
 * small base value up or down, and a fixed shape per parameter fits the sum to the current
 * setting.
 */
#include "editor/TapeAutoDecision.h"

#include "ui/auto/AutoValueShaping.h"

#include <algorithm>

namespace TapeAutoDecision
{
namespace
{
using AutoValueShaping::Shape;

float unit (float value)
{
    return std::clamp (value, 0.0f, 1.0f);
}

constexpr Shape saturationShape { 0.01f, 0.015f, 0.06f, 0.16f, true };
constexpr Shape toneShape { 0.01f, 0.015f, -0.04f, 0.08f, true };
constexpr Shape wowShape { 0.001f, 0.0015f, 0.0f, 0.006f, true };
constexpr Shape vibeShape { 0.001f, 0.0015f, 0.0f, 0.005f, true };

// A quiet, soft voice with low peaks runs at 15 ips; anything else at 30 ips.
Speed speedFor (const Scores& s)
{
    // The limits are strict and all three must hold: a quietness of exactly 0.78 already gives 30
    // ips.
    return s.quietness > 0.78f && s.crest < 0.38f && s.peaks < 0.35f ? Speed::ips15 : Speed::ips30;
}
} // namespace

Scores Scores::of (const HeardVoice& heard)
{
    return { VoiceScores::of (heard), unit (1.0f - heard.voicedRatio) };
}

float Result::amount() const
{
    return unit (saturation);
}

Result decide (const HeardVoice& heard, const Current& current)
{
    const auto s = Scores::of (heard);
    Result result;
    result.speed = speedFor (s);
    result.saturation = saturationShape.apply (current.saturation, 0.085f + 0.035f * s.crest - 0.03f * s.peaks - 0.02f * s.levelSpread);
    result.tone = toneShape.apply (current.tone, 0.025f + 0.015f * s.crest - 0.025f * s.peaks - 0.01f * s.levelSpread);
    // With a voiced ratio of 0.6 the unvoiced score is 0.4, so the wow asked for is 0.0015 +
    // 0.0025 * 0.4 = 0.0025.
    result.wow = wowShape.apply (current.wow, 0.0015f + 0.0025f * s.unvoiced);
    result.vibe = vibeShape.apply (current.vibe, 0.0012f + 0.0025f * s.crest);
    return result;
}
} // namespace TapeAutoDecision
