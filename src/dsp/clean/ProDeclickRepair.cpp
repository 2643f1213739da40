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

/** The stretch of one channel's ring that a repair rebuilds: `length` slots from `first`, any index taken modulo the
    ring. */
struct Stretch
{
    Ring& ring;
    Ring& removed;
    int first, length;

    /** The stretch of 2h + 8 slots from centre - h - 4 that a click of a width takes, h = min(width / 2, 12): at most
        `ProDeclick::maxRepairSlots`. */
    static Stretch aroundClick (Ring& samples, Ring& taken, int center, int width) noexcept
    {
        const int h = std::min (width / 2, (ProDeclick::maxRepairSlots - 8) / 2);
        return { samples, taken, center - h - 4, 2 * h + 8 };
    }

    /** A ring slot; a value that is not finite counts as 0. */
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

/** Rebuilds a stretch as a cubic from its neighbour before to its neighbour after that follows the signal's slopes
    there (one-sided three-point slopes from outside the stretch); the first and last slots keep their value, the
    second and the next-to-last move halfway, the rest by `weight`. */
void cubicBridge (Stretch stretch, float weight) noexcept
{
    const int length = stretch.length;
    const float bridge = (float) (length + 1);
    const float before = stretch.at (stretch.first - 1);
    const float after = stretch.at (stretch.first + length);
    const float slopeIn = (3.0f * before - 4.0f * stretch.at (stretch.first - 2) + stretch.at (stretch.first - 3)) / 2.0f * bridge;
    const float slopeOut = (4.0f * stretch.at (stretch.first + length + 1) - 3.0f * after - stretch.at (stretch.first + length + 2)) / 2.0f * bridge;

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

/** Rebuilds a stretch of at most 64 slots by linear prediction from both sides, the two predictions crossfaded along
    it and faded in and out at its ends; of the context after it only the `writtenAfter` slots nearest to it hold
    audio, the rest count as silence. */
void predictionBridge (Stretch stretch, float weight, int writtenAfter) noexcept
{
    constexpr int context = BurgPrediction::contextLength;
    const int length = std::min (stretch.length, context);

    // The context before the stretch in time order, and the context after it reversed, so that both predictions
    // run towards the stretch.
    BurgPrediction::Context before {}, afterReversed {};

    for (int k = 0; k < context; ++k)
    {
        before[(size_t) k] = stretch.at (stretch.first - context + k);
        afterReversed[(size_t) (context - 1 - k)] = k < writtenAfter ? stretch.at (stretch.first + length + k) : 0.0f;
    }

    std::array<float, context> forward {}, backward {};
    BurgPrediction::extend (before, BurgPrediction::fit (before), forward.data(), length);
    BurgPrediction::extend (afterReversed, BurgPrediction::fit (afterReversed), backward.data(), length);

    const int fade = std::max (2, length / 4);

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
} // namespace

void ProDeclick::repairClick (int channel, float confidence, int width) noexcept
{
    const int center = repairCenter[(size_t) channel];

    if (center >= 0)
        cubicBridge (Stretch::aroundClick (inputRing[(size_t) channel], removedRing[(size_t) channel], center, width), repairWeight (confidence));
}

void ProDeclick::repairClickLP (int channel, float confidence, int width) noexcept
{
    const int center = repairCenter[(size_t) channel];

    if (center >= 0)
        predictionBridge (Stretch::aroundClick (inputRing[(size_t) channel], removedRing[(size_t) channel], center, width),
                          repairWeight (confidence), BurgPrediction::contextLength);
}

void ProDeclick::predictSlots (int channel, int first, int length, int writtenAfter) noexcept
{
    predictionBridge ({ inputRing[(size_t) channel], removedRing[(size_t) channel], first, length }, 1.0f, writtenAfter);
}

} // namespace ZuvovIvez
