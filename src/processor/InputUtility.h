#pragma once

#include "dsp/common/BiquadSection.h"
#include "processor/settings/InputSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

/**
    The input stage at the head of the chain: input gain ramp, mono sum, polarity, and a gliding
    second-order Butterworth high-pass and low-pass on the first two channels.

    `prepare` builds the coefficient sets and resets the state; `process` runs in place over a
    chunk without allocating: a cut-off that glides only rewrites the shared coefficient values.
    Each filter runs over the whole chunk in turn, with its coefficients and state in registers.
*/
class InputUtility
{
public:
    InputUtility();

    /** Builds the filters for the rate and clears their state; the gain starts at the one the settings ask for, so
        a gain set before preparation holds from the first sample instead of gliding there from unity (default
        settings: unity). */
    void prepare (double newSampleRate, const InputSettings& current = {});

    /** Clears the filters' state; the gain stays where it is. */
    void reset();

    /** Runs the stage over the first numChannels channels and numSamples samples of buffer. */
    void process (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, const InputSettings& settings) noexcept;

    /** True when CV_INPUT_FILTER_TEST is "1": the filters then run at 300 Hz and 3000 Hz whatever
        the frequency parameters say. Read once per process; `prepare` reads it first, off the audio thread. */
    static bool filterTestSwitch();

    float getHighPassCutoff() const noexcept { return hpfCutoff.getCurrentValue(); }
    float getLowPassCutoff() const noexcept { return lpfCutoff.getCurrentValue(); }
    float getCurrentGain() const noexcept { return lastInputGain; }

private:
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    // Each filter's state is one shared second-order section (the framework's filter's form, transposed direct
    // form II); a chunk runs with the coefficient set's values held in a section's coefficients. (The framework's
    // own block loop would snap states within 1e-8 of zero to zero at every chunk's end, which moves the output by
    // up to -90 dB once it happens.)
    using Filter = BiquadSection::State;

    template <bool highPassOn, bool lowPassOn>
    void runFilters (Filter& highPass, Filter& lowPass, float* samples, int numSamples) const noexcept;

    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>;

    struct Cutoffs
    {
        float highPass, lowPass;
    };
    static Cutoffs clampCutoffs (float highPassHz, float lowPassHz) noexcept;

    static float gainTarget (const InputSettings& settings) noexcept { return settings.enabled ? settings.gain : 1.0f; }
    void applyGainRamp (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, float target) noexcept;
    static void sumToMono (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void updateFilter (bool on, float cutoffHz, int numSamples, bool& wasEnabled, Smoother& cutoff,
                       std::array<Filter, 2>& filters, bool highPass) noexcept;
    void writeCoefficients (bool highPass, float cutoffHz) noexcept;

    double sampleRate = 48000.0;
    Coefficients::Ptr hpfCoefficients;
    Coefficients::Ptr lpfCoefficients;
    std::array<Filter, 2> hpfFilters;
    std::array<Filter, 2> lpfFilters;
    bool hpfWasEnabled = false;
    bool lpfWasEnabled = false;
    Smoother hpfCutoff;
    Smoother lpfCutoff;
    float lastInputGain = 1.0f;
};
