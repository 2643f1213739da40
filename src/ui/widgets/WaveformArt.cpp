/*
 * Maps the fixed burst points into the area, scaling their heights about its centre line.
 */
#include "ui/widgets/WaveformArt.h"

#include <cmath>

namespace waveformart
{
juce::Path buildBurst (juce::Rectangle<float> area, float baseAmplitude, bool beatActive, float pulse, float phase)
{
    const auto half = area.getHeight() / 2.0f;
    const auto centre = area.getY() + half;
    // A base of 0.4 with a pulse of 0.5 gives 0.4 + 0.6 * 0.5 = 0.7.
    const auto amplitude = beatActive ? baseAmplitude + (1.0f - baseAmplitude) * pulse : baseAmplitude;

    juce::Path burst;
    for (size_t i = 0; i < burstPoints.size(); ++i)
    {
        // The 1.7 radians per index keep neighbouring points from moving together; points of
        // height 0 stay on the centre line.
        const auto wobble = beatActive ? 1.0f + 0.1f * pulse * std::sin (juce::MathConstants<float>::twoPi * phase + 1.7f * (float) i) : 1.0f;
        const juce::Point<float> point { area.getX() + burstPoints[i].x * area.getWidth(), centre - burstPoints[i].height * amplitude * half * wobble };
        if (i == 0)
            burst.startNewSubPath (point);
        else
            burst.lineTo (point);
    }
    return burst;
}
} // namespace waveformart
