#pragma once

// The seven tape settings that the stage follows sample by sample: the knob values as targets, and
// the smoothed values that move toward them.
struct TapeControls
{
    float pushDb = 0.0f;
    float saturation = 0.0f;
    float tone = 0.0f;
    float bias = 0.0f;
    float bump = 0.45f;
    float flutter = 0.0f;
    float wow = 0.0f;

    // One step of a one-pole toward the targets by the factor a.
    void moveToward (const TapeControls& target, float a) noexcept
    {
        pushDb += (target.pushDb - pushDb) * a;
        saturation += (target.saturation - saturation) * a;
        tone += (target.tone - tone) * a;
        bias += (target.bias - bias) * a;
        bump += (target.bump - bump) * a;
        flutter += (target.flutter - flutter) * a;
        wow += (target.wow - wow) * a;
    }
};
