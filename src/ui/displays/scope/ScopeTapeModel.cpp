/*
 * Turns the tape settings into three chip texts and a response curve in dB. speedFor picks a row
 * of constants; Haze's constructor folds that row and the knob values into a few numbers, and
 * responseDb then sums three terms per frequency: bump, roll-off and tilt.
 */
#include "ui/displays/scope/ScopeTapeModel.h"

#include <cmath>

namespace ScopeTapeModel
{
namespace
{
constexpr Speed slowSpeed { 55.0f, 13500.0f, 0.75f, 0.08f, 0.08f, 0.22f };
constexpr Speed middleSpeed { 72.0f, 21000.0f, 0.85f, 0.04f, 0.045f, 0.17f };
constexpr Speed fastSpeed { 95.0f, 30000.0f, 0.95f, 0.015f, 0.018f, 0.13f };
constexpr float tiltPivotHz = 800.0f;
} // namespace

Speed speedFor (int speedIndex) noexcept
{
    if (speedIndex == 0)
        return slowSpeed;
    if (speedIndex == 2)
        return fastSpeed;
    // An index other than 0, 1 or 2 ends here too and keeps every 15 ips value except the colour,
    // 0.13 instead of 0.17.
    auto speed = middleSpeed;
    if (speedIndex != 1)
        speed.colourBase = fastSpeed.colourBase;
    return speed;
}

std::array<juce::String, 3> chipTexts (int speedIndex, float push, float bump)
{
    static const char* const speeds[] = { "7.5 ips", "15 ips", "30 ips" };
    return { speeds[juce::jlimit (0, 2, speedIndex)],
             "PUSH +" + juce::String (push, 1),
             "BUMP " + juce::String (std::lround (bump * 100.0f)) + "%" };
}

Haze::Haze (int speedIndex, float saturation, float bump, float tone) noexcept : speed (speedFor (speedIndex))
{
    const auto colour = juce::jlimit (0.0f, 1.0f, 0.95f * saturation + speed.colourBase);
    const auto over = std::max (0.0f, bump - 1.0f);
    // At 15 ips with saturation 0 and bump 1, colour is 0.17 and gain 1 + 0.85 x 0.6935 = 1.59,
    // about 4 dB. Only a bump above 1 adds the squared term.
    const auto gain = 1.0f + juce::jlimit (0.0f, 1.0f, bump) * speed.bumpWeight * (0.6f + 0.55f * colour) + (0.7f + 0.3f * colour) * over * over;
    bumpPeakDb = gain > 0.0f ? std::max (-100.0f, 20.0f * std::log10 (gain)) : -100.0f;
    sigma = 0.72f / std::sqrt (speed.bumpWidth);
    rolloffScale = 20.0f * (0.35f + 0.65f * colour) * speed.rolloffWeight;
    tilt = 0.35f * tone;
}

float Haze::responseDb (float hz) const noexcept
{
    const auto octaves = std::log2 (hz / speed.bumpHz);
    const auto ratio = hz / speed.rolloffHz;
    const auto rolloff = std::max (1.0f / std::sqrt (1.0f + ratio * ratio * ratio * ratio), 0.001f);
    auto tiltDb = 0.0f;
    // Both branches meet at 0 dB at the pivot; the upper one reaches its full 6 x tilt at 7200 Hz
    // and stays there.
    if (std::abs (tilt) > 0.001f)
        tiltDb = hz < tiltPivotHz ? -6.0f * tilt * (1.0f - hz / tiltPivotHz)
                                  : 6.0f * tilt * std::min (1.0f, 3.0f * (hz - tiltPivotHz) / 19200.0f);
    return bumpPeakDb * std::exp (-0.5f * octaves * octaves / (sigma * sigma)) + rolloffScale * std::log10 (rolloff) + tiltDb;
}
} // namespace ScopeTapeModel
