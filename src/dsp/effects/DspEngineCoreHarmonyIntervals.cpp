#include "dsp/engine/DspEngineCore.h"

#include "dsp/pitch/VocalTuningProcessor.h"

#include <cmath>

// The interval of a Harmony voice. IN KEY, a third or a fifth is a number of steps along the scale from the scale note
// nearest the sung pitch, measured from the sung pitch itself, so the voice also lands in tune when the singer is
// not. Without a key that is known and a voice that is clearly pitched, the intervals are fixed.

namespace
{
constexpr float inKeyLeastConfidence = 0.12f;

int floorDivision (int a, int b) noexcept
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

/** Scale steps of a voice choice IN KEY (0 for the octaves, which stay fixed). */
int scaleSteps (int choice) noexcept
{
    switch (choice)
    {
        case HarmonyState::fifthDown: return -4;
        case HarmonyState::thirdDown: return -2;
        case HarmonyState::thirdUp: return 2;
        case HarmonyState::fifthUp: return 4;
        default: return 0;
    }
}

/** The note (in MIDI numbers, fractional) a number of scale steps from the scale note nearest the sung note. */
float noteInKey (float sungNote, int key, std::span<const int> degrees, int steps) noexcept
{
    const int count = (int) degrees.size();
    const int octave = (int) std::floor ((sungNote - (float) key) / 12.0f);

    int nearestIndex = 0;
    float nearestDistance = INFINITY;
    for (int o = octave - 1; o <= octave + 1; ++o)
        for (int d = 0; d < count; ++d)
        {
            const float distance = std::abs ((float) (key + 12 * o + degrees[(size_t) d]) - sungNote);
            if (distance < nearestDistance)
            {
                nearestDistance = distance;
                nearestIndex = count * o + d;
            }
        }

    const int target = nearestIndex + steps;
    const int targetOctave = floorDivision (target, count);
    return (float) (key + 12 * targetOctave + degrees[(size_t) (target - count * targetOctave)]);
}
} // namespace

float DspEngineCore::harmonyIntervalSemis (int choice) const noexcept
{
    const auto& feed = suite.inKey;
    const bool scaleAware = suite.effectHarmonyScaleAware && feed.scale != VocalTuningProcessor::chromaticScale;
    const auto degrees = VocalTuningProcessor::scaleDegrees (feed.scale);

    if (scaleAware && feed.keyKnown && feed.confidence > inKeyLeastConfidence && std::isfinite (feed.f0Hz)
        && feed.f0Hz > 20.0f && scaleSteps (choice) != 0)
    {
        const float sungNote = 12.0f * std::log2 (feed.f0Hz / 440.0f) + 69.0f;
        return noteInKey (sungNote, feed.key, degrees, scaleSteps (choice)) - sungNote;
    }

    const float third = scaleAware ? (float) degrees[2] : 4.0f;
    switch (choice)
    {
        case HarmonyState::octaveDown: return -12.0f;
        case HarmonyState::fifthDown: return -7.0f;
        case HarmonyState::thirdDown: return -third;
        case HarmonyState::thirdUp: return third;
        case HarmonyState::fifthUp: return 7.0f;
        case HarmonyState::octaveUp: return 12.0f;
        default: return 0.0f;
    }
}

bool DspEngineCore::harmonyFollowsPitch() const noexcept
{
    const auto& s = suite;
    const bool suiteRuns = s.effectOn || s.suiteLevel > VocalSuiteState::silentLevel;
    const bool harmonyRuns = s.effectHarmonyOn || s.harmonyLevel > VocalSuiteState::silentLevel;
    return ! liveChain && s.effectHarmonyScaleAware && suiteRuns && harmonyRuns;
}
