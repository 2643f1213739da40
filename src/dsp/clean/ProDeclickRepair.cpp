// The de-click's repairs: a stretch of the input ring around a click is rebuilt in place, by a cubic bridge between
// its neighbours or by linear prediction from both sides, and what it took out is kept for the delta bus.

#include "dsp/clean/BurgPrediction.h"
#include "dsp/clean/ProDeclick.h"

#include <algorithm>
#include <cmath>

namespace ZuvovIvez
{

namespace
{
using Ring = ProDeclick::ChannelRing::value_type;

/** The stretch of one channel's ring that a repair rebuilds: 2h + 8 slots from centre - h - 4, with
    h = min(width / 2, 12), so at most 32 slots. */
struct Stretch
{
    static constexpr int maxHalfWidth = 12;

    Ring& ring;
    Ring& removed;
    int h, first, length;

    Stretch (Ring& samples, Ring& taken, int center, int width) noexcept
        : ring (samples), removed (taken), h (std::min (width / 2, maxHalfWidth)), first (center - h - 4), length (2 * h + 8)
    {
    }

    /** A ring slot, any index taken modulo the ring; a value that is not finite counts as 0. */
    float at (int slot) const noexcept
    {
        const float v = ring[(size_t) (slot & ProDeclick::ringMask)];
        return std::isfinite (v) ? v : 0.0f;
    }

    /** Moves slot first + j by `weight` (0..1) towards value and keeps what it took out for the delta bus. */
    void blend (int j, float weight, float value) noexcept
    {
        const auto slot = (size_t) ((first + j) & ProDeclick::ringMask);
        const float old = ring[slot];
        float next = (1.0f - weight) * old + weight * value;

        if (! std::isfinite (next))
            next = value;

        ring[slot] = next;
        removed[slot] += old - next;
    }
};

/** How strongly a repair replaces the audio: its confidence within 0.15..1. */
float repairWeight (float confidence) noexcept
{
    return confidence < 0.15f ? 0.15f : std::min (1.0f, confidence);
}
} // namespace

void ProDeclick::repairClick (int channel, float confidence, int width) noexcept
{
    const int center = repairCenter[(size_t) channel];

    if (center < 0)
        return;

    Stretch stretch (inputRing[(size_t) channel], removedRing[(size_t) channel], center, width);
    const int length = stretch.length;
    const float bridge = (float) (length + 1);

    // The neighbours on either side and the signal's one-sided slopes there, in bridge units.
    const float before = stretch.at (stretch.first - 1);
    const float after = stretch.at (stretch.first + length);
    const float slopeIn = (3.0f * before - 4.0f * stretch.at (stretch.first - 2) + stretch.at (stretch.first - 3)) / 2.0f * bridge;
    const float slopeOut = (4.0f * stretch.at (stretch.first + length + 1) - 3.0f * after - stretch.at (stretch.first + length + 2)) / 2.0f * bridge;
    const float weight = repairWeight (confidence);

    for (int j = 0; j < length; ++j)
    {
        const float t = (float) (j + 1) / bridge;
        const float t2 = t * t, t3 = t2 * t;
        const float v = std::clamp ((2.0f * t3 - 3.0f * t2 + 1.0f) * before + (t3 - 2.0f * t2 + t) * slopeIn
                                        + (3.0f * t2 - 2.0f * t3) * after + (t3 - t2) * slopeOut,
                                    -1.5f, 1.5f);
        const float edge = (j == 0 || j == length - 1) ? 0.0f : ((j == 1 || j == length - 2) ? 0.5f : 1.0f);
        stretch.blend (j, edge * weight, v);
    }
}

void ProDeclick::repairClickLP (int channel, float confidence, int width) noexcept
{
    const int center = repairCenter[(size_t) channel];

    if (center < 0)
        return;

    Stretch stretch (inputRing[(size_t) channel], removedRing[(size_t) channel], center, width);
    const int length = stretch.length;
    constexpr int context = BurgPrediction::contextLength;

    // The context before the stretch in time order, and the context after it reversed, so that both predictions
    // run towards the stretch.
    BurgPrediction::Context before {}, afterReversed {};

    for (int k = 0; k < context; ++k)
    {
        before[(size_t) k] = stretch.at (stretch.first - context + k);
        afterReversed[(size_t) (context - 1 - k)] = stretch.at (stretch.first + length + k);
    }

    std::array<float, 2 * Stretch::maxHalfWidth + 8> forward {}, backward {};
    BurgPrediction::extend (before, BurgPrediction::fit (before), forward.data(), length);
    BurgPrediction::extend (afterReversed, BurgPrediction::fit (afterReversed), backward.data(), length);

    const int fade = std::max (2, (stretch.h + 4) / 2);
    const float weight = repairWeight (confidence);

    for (int j = 0; j < length; ++j)
    {
        const float t = (float) (j + 1) / (float) (length + 1);
        const float p = std::clamp ((1.0f - t) * forward[(size_t) j] + t * backward[(size_t) (length - 1 - j)], -1.5f, 1.5f);
        float u = 1.0f;

        if (j < fade)
            u = 0.5f * (1.0f - std::cos (juce::MathConstants<float>::pi * (float) j / (float) fade));
        else if (j >= length - fade)
            u = 0.5f * (1.0f - std::cos (juce::MathConstants<float>::pi * (float) (length - 1 - j) / (float) fade));

        stretch.blend (j, u * weight, p);
    }
}

} // namespace ZuvovIvez
