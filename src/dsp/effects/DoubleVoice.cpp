/*
 * Mixes a delayed, band-limited and softly saturated copy of the voice back into the block.
 * Preparation derives the per-sample coefficients from the rate and must come first, since
 * processing leaves the block untouched until the rings have their full length. Each sample then
 * goes into its channel's ring, is read back late at a wobbling fractional position, filtered,
 * saturated and added. Both channels share the write index, wobble and gain, which carry over from
 * block to block.
 */
#include "dsp/effects/DoubleVoice.h"

#include "dsp/common/OnePole.h"
#include "dsp/common/ToolSetup.h"

#include <algorithm>
#include <cmath>

namespace
{
struct Side
{
    double baseDelaySeconds;
    double cosOffset, sinOffset; // of the wobble's phase offset: 0 left, 1.9792035 rad right
};

const std::array<Side, 2> sides { { { 0.0085, 1.0, 0.0 }, { 0.0115, std::cos (1.9792035), std::sin (1.9792035) } } };
constexpr double wobbleHz = 0.38;
constexpr float maxGain = 0.45f;
} // namespace

void DoubleVoice::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    gainCoefficient = OnePole::increment (0.03, sampleRate);
    highCutCoefficient = OnePole::cornerIncrement (6200.0, sampleRate);
    lowCutCoefficient = OnePole::cornerIncrement (140.0, sampleRate);
    phaseStep = juce::MathConstants<double>::twoPi * wobbleHz / sampleRate;
    cosStep = std::cos (phaseStep);
    sinStep = std::sin (phaseStep);
    ToolSetup::prepareTouched (rings, maxChannels, ringLength);
    reset();
}

void DoubleVoice::reset() noexcept
{
    rings.clear();
    writeIndex = 0;
    highCutState = {};
    lowCutState = {};
    phase = 0.0;
    gain = 0.0f;
}

void DoubleVoice::process (juce::AudioBuffer<float>& block, float targetGain, float width) noexcept
{
    const int numChannels = std::min (block.getNumChannels(), maxChannels);
    const int numSamples = block.getNumSamples();
    if (numChannels < 1 || rings.getNumSamples() < ringLength)
        return;

    const float target = std::clamp (targetGain, 0.0f, maxGain);
    const float depth = 0.55f + 0.75f * width;
    // At width 1 the sides weigh 0.72 and 1.28; a mono block keeps its single side at 1 whatever
    // the width.
    const std::array<float, maxChannels> pans { numChannels == 1 ? 1.0f : 1.0f - 0.28f * width, 1.0f + 0.28f * width };

    // The wobble's phase advances by one step per sample: its sine and cosine turn by that step from the block's
    // start, and the phase itself is stepped once per block.
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    // Sine and cosine are taken afresh from the stored phase each block, so rounding in the
    // per-sample rotation cannot build up beyond one block.
    double cosPhase = std::cos (phase), sinPhase = std::sin (phase);
    phase = std::fmod (phase + phaseStep * numSamples, twoPi);

    for (int i = 0; i < numSamples; ++i)
    {
        gain += (target - gain) * gainCoefficient;
        // Held aside because the sine's update still needs the old cosine.
        const double nextCos = cosPhase * cosStep - sinPhase * sinStep;
        sinPhase = sinPhase * cosStep + cosPhase * sinStep;
        cosPhase = nextCos;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            float* ring = rings.getWritePointer (ch);
            float* samples = block.getWritePointer (ch);
            const float x = samples[i];
            ring[writeIndex] = std::isfinite (x) ? x : 0.0f;

            const auto& side = sides[(size_t) ch];
            const double wobble = sinPhase * side.cosOffset + cosPhase * side.sinOffset; // sin (phase + offset)
            // The upper limit keeps the older neighbour, one place further back, within the ring:
            // at most 4095 places behind the write index. At 48 kHz the left delay centres on 408
            // samples.
            const double delay = std::clamp (side.baseDelaySeconds * sampleRate + wobble * depth, 0.0, (double) ringLength - 2.0);
            const int whole = (int) delay;
            const auto fraction = (float) (delay - whole);
            const float newer = ring[(writeIndex - whole) & ringMask];
            const float older = ring[(writeIndex - whole - 1) & ringMask];
            const float late = newer + (older - newer) * fraction;

            float& highCut = highCutState[(size_t) ch];
            float& lowCut = lowCutState[(size_t) ch];
            highCut += (late - highCut) * highCutCoefficient;
            // Following the high cut's output, this state holds what lies below the band, and
            // subtracting it leaves the band.
            lowCut += (highCut - lowCut) * lowCutCoefficient;
            samples[i] = x + std::tanh (1.08f * (highCut - lowCut)) * 0.93f * gain * pans[(size_t) ch];
        }

        writeIndex = (writeIndex + 1) & ringMask;
    }
}
