#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

// A block-rate automatic gain that keeps a stage from changing loudness. The owner measures the
// stage's input just before the stage (measureReference); matchOutput then smooths both powers,
// limits and smooths the gain that brings the output back to the input power, and applies it as a
// linear ramp over the block. Disabled, the gain glides back to unity in about 50 ms. A stage that
// switches asks runsWith each block, so its level match glides back beside the stage's fade and is
// let go only once at unity.
struct LevelMatchFollower
{
    static constexpr float unityTolerance = 1.0e-5f; // nearer unity than this, the gain is not applied

    double sampleRate = 44100.0;
    double smoothingSeconds = 0.45;
    double attackSeconds = 0.15;
    double releaseSeconds = 1.0;
    double smoothedReferencePower = 0.0;
    double smoothedOutputPower = 0.0;
    double pendingReferencePower = 0.0;
    float currentGain = 1.0f;
    float maxBoostDb = 9.0f;
    float maxCutDb = 9.0f;
    bool primed = false;

    // Back to unity for a new rate with the given limits; the time constants stay as they are.
    void prepare (double rate, float newMaxBoostDb, float newMaxCutDb) noexcept;

    // Back to the prepared state (no measurement, unity gain) without touching rate, times or limits.
    void resetState() noexcept;

    void measureReference (const juce::AudioBuffer<float>& stageInput) noexcept;

    // The same, for an owner that has measured the stage input's mean square itself (Levels::meanSquare).
    void takeReferencePower (double stageInputMeanSquare) noexcept { pendingReferencePower = stageInputMeanSquare; }

    void matchOutput (juce::AudioBuffer<float>& block, bool enabled) noexcept;

    // Whether the owner runs matchOutput this block: while its stage runs, and after the stage has switched off
    // until the gain has glided back to unity (matchOutput disabled), so neither end of the stage's fade steps.
    // Once there it is let go, back to the prepared state, and the call returns false.
    bool runsWith (bool stageRuns) noexcept
    {
        if (stageRuns || std::abs (currentGain - 1.0f) > unityTolerance)
            return true;

        resetState();
        return false;
    }
};
