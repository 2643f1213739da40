/*
 * Works on each chunk in place: process ramps the gain, sums to mono, then, if the stage is
 * enabled, updates the cut-offs, flips polarity and filters. Gain and mono come before the enabled
 * test, so a disabled stage still glides back to unity gain and still sums to mono. The cut-offs
 * are clamped as a pair, glided by the smoothers and written into one coefficient set per filter,
 * which both channels share while each keeps its own state. prepare must run before the filters
 * can act, as it allocates the sets that later calls overwrite.
 */
#include "processor/InputUtility.h"

#include "platform/EnvironmentValues.h"

#include <cmath>

namespace
{
constexpr float sqrt2 = 1.41421356f;
constexpr double cutoffRampSeconds = 0.025;
constexpr float initialHighPassHz = 80.0f;
constexpr float initialLowPassHz = 16000.0f;
constexpr float filterTestHighPassHz = 300.0f;
constexpr float filterTestLowPassHz = 3000.0f;
} // namespace

InputUtility::InputUtility()
{
    hpfCutoff.setCurrentAndTargetValue (initialHighPassHz);
    lpfCutoff.setCurrentAndTargetValue (initialLowPassHz);
}

bool InputUtility::filterTestSwitch()
{
    static const bool on = EnvironmentValues::isExactlyOne ("CV_INPUT_FILTER_TEST");
    return on;
}

void InputUtility::prepare (double newSampleRate, const InputSettings& current)
{
    filterTestSwitch();

    sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
    // Pass-through values that only size the set: six arguments make a second-order filter, stored
    // as five numbers. The allocation happens here so that writeCoefficients can overwrite them in
    // place during a chunk.
    hpfCoefficients = new Coefficients (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    lpfCoefficients = new Coefficients (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    writeCoefficients (true, initialHighPassHz);
    writeCoefficients (false, initialLowPassHz);

    // The glide is counted in samples, as updateFilter skips by numSamples: 1200 steps at 48 kHz,
    // 1102 at 44.1 kHz.
    const int rampSteps = (int) std::floor (cutoffRampSeconds * sampleRate);
    hpfCutoff.reset (rampSteps);
    lpfCutoff.reset (rampSteps);
    hpfCutoff.setCurrentAndTargetValue (initialHighPassHz);
    lpfCutoff.setCurrentAndTargetValue (initialLowPassHz);

    reset();
    lastInputGain = gainTarget (current);
}

void InputUtility::reset()
{
    hpfFilters = {};
    lpfFilters = {};

    // With the flags down, the next chunk that has a filter on jumps straight to its cut-off
    // instead of gliding from an old one.
    hpfWasEnabled = false;
    lpfWasEnabled = false;
}

InputUtility::Cutoffs InputUtility::clampCutoffs (float highPassHz, float lowPassHz) noexcept
{
    auto clampHighPass = [] (float hz)
    { return hz < 20.0f ? 20.0f : std::min (hz, 20000.0f); };

    float hp = clampHighPass (highPassHz);
    const float lp = lowPassHz < 200.0f ? 200.0f : std::min (lowPassHz, 20000.0f);

    // Keeps the high-pass at least 50 Hz under the low-pass by moving the high-pass alone: 500 and
    // 300 Hz become 250 and 300 Hz.
    if (hp >= lp - 50.0f)
        hp = clampHighPass (lp - 50.0f);

    return { hp, lp };
}

void InputUtility::process (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples,
                            const InputSettings& settings) noexcept
{
    numChannels = std::min (numChannels, buffer.getNumChannels());
    numSamples = std::min (numSamples, buffer.getNumSamples());
    if (numChannels <= 0 || numSamples <= 0)
        return;

    applyGainRamp (buffer, numChannels, numSamples, gainTarget (settings));

    if (settings.mono && numChannels > 1)
        sumToMono (buffer, numSamples);

    if (! settings.enabled)
        return;

    const bool filterTest = filterTestSwitch();
    const auto cutoffs = clampCutoffs (filterTest ? filterTestHighPassHz : settings.highPassHz,
                                       filterTest ? filterTestLowPassHz : settings.lowPassHz);

    updateFilter (settings.highPassOn, cutoffs.highPass, numSamples, hpfWasEnabled, hpfCutoff, hpfFilters, true);
    updateFilter (settings.lowPassOn, cutoffs.lowPass, numSamples, lpfWasEnabled, lpfCutoff, lpfFilters, false);

    if (settings.invertPolarity)
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::negate (buffer.getWritePointer (ch), buffer.getReadPointer (ch), numSamples);

    // The sets are null until prepare has run; gain, mono and polarity have been applied by this
    // point.
    if (hpfCoefficients == nullptr || (! settings.highPassOn && ! settings.lowPassOn))
        return;

    // State exists for two channels, so further channels get gain and polarity but no filtering.
    for (int ch = 0; ch < std::min (numChannels, 2); ++ch)
    {
        float* samples = buffer.getWritePointer (ch);
        auto& highPass = hpfFilters[(size_t) ch];
        auto& lowPass = lpfFilters[(size_t) ch];

        if (settings.highPassOn && settings.lowPassOn)
            runFilters<true, true> (highPass, lowPass, samples, numSamples);
        else if (settings.highPassOn)
            runFilters<true, false> (highPass, lowPass, samples, numSamples);
        else
            runFilters<false, true> (highPass, lowPass, samples, numSamples);
    }
}

template <bool highPassOn, bool lowPassOn>
void InputUtility::runFilters (Filter& highPass, Filter& lowPass, float* samples, int numSamples) const noexcept
{
    // One pass, sample by sample: the low-pass of a sample and the high-pass of the next do not wait for each other.
    Filter hp = highPass, lp = lowPass;
    // Both sets are dereferenced even when one filter runs, so both must exist; prepare creates
    // them together.
    const auto highPassSection = BiquadSection::fromFramework (*hpfCoefficients), lowPassSection = BiquadSection::fromFramework (*lpfCoefficients);

    for (int i = 0; i < numSamples; ++i)
    {
        float x = samples[i];
        if constexpr (highPassOn)
            x = BiquadSection::process (highPassSection, hp, x);
        if constexpr (lowPassOn)
            x = BiquadSection::process (lowPassSection, lp, x);
        samples[i] = x;
    }

    highPass = hp;
    lowPass = lp;
}

void InputUtility::applyGainRamp (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, float target) noexcept
{
    // Both values must be 1: with a target of 1 and a last gain of 0.5 the ramp still has to run.
    if (target == 1.0f && lastInputGain == 1.0f)
        return; // unity held: the buffer stays as it is

    for (int ch = 0; ch < numChannels; ++ch)
        buffer.applyGainRamp (ch, 0, numSamples, lastInputGain, target);

    // Stored after the loop, so that every channel ramps from the same start and the next chunk
    // carries on from this end.
    lastInputGain = target;
}

void InputUtility::sumToMono (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);

    // Averages the pair, so 0.8 and 0.4 both become 0.6 and identical channels keep their level.
    // Channel 1 must exist, which the caller checks.
    juce::FloatVectorOperations::add (left, right, numSamples);
    juce::FloatVectorOperations::multiply (left, 0.5f, numSamples);
    juce::FloatVectorOperations::copy (right, left, numSamples);
}

void InputUtility::updateFilter (bool on, float cutoffHz, int numSamples, bool& wasEnabled, Smoother& cutoff,
                                 std::array<Filter, 2>& filters, bool highPass) noexcept
{
    if (on && hpfCoefficients != nullptr)
    {
        if (! wasEnabled)
        {
            // A filter just switched on starts at its cut-off with cleared state, so nothing from
            // its last use is heard.
            cutoff.setCurrentAndTargetValue (cutoffHz);
            filters = {};
            writeCoefficients (highPass, cutoffHz);
        }
        else
        {
            cutoff.setTargetValue (cutoffHz);
            if (cutoff.isSmoothing())
            {
                // Coefficients move once per chunk, to the value at its end. From 100 to 200 Hz at
                // 48 kHz with 480-sample chunks, they step through about 132 and 174 Hz to 200 Hz.
                cutoff.skip (numSamples);
                writeCoefficients (highPass, cutoff.getCurrentValue());
            }
        }
    }

    wasEnabled = on;
}

void InputUtility::writeCoefficients (bool highPass, float cutoffHz) noexcept
{
    // Staying below half the sample rate keeps the tangent finite and positive, and with it the
    // reciprocal. At 44.1 kHz a 20000 Hz low-pass is held at 19845 Hz.
    const float f = cutoffHz < 10.0f ? 10.0f : std::min (cutoffHz, 0.45f * (float) sampleRate);
    const float t = std::tan (juce::MathConstants<float>::pi * f / (float) sampleRate);

    // The low-pass is the high-pass design mirrored around fs/4: its K is the reciprocal.
    const float k = highPass ? t : 1.0f / t;
    const float c = 1.0f / (1.0f + sqrt2 * k + k * k);

    // The order is b0, b1, b2, a1, a2, with a0 divided out through c. At a quarter of the sample
    // rate k is 1, giving c of about 0.293, a1 of 0 and a2 of about 0.172.
    float* coeffs = (highPass ? hpfCoefficients : lpfCoefficients)->getRawCoefficients();
    coeffs[0] = c;
    coeffs[1] = highPass ? -2.0f * c : 2.0f * c;
    coeffs[2] = c;
    coeffs[3] = highPass ? 2.0f * c * (k * k - 1.0f) : 2.0f * c * (1.0f - k * k);
    coeffs[4] = c * (1.0f - sqrt2 * k + k * k);
}
