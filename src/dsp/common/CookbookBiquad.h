#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

/** Audio EQ Cookbook biquads (low shelf, peaking, high shelf), assigned in place into a filter set's shared
    coefficients so that a coefficient change on the audio thread never allocates. */
struct CookbookBiquad
{
    using FilterSet = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;

    /** b0, b1, b2, a0, a1, a2 (the cookbook functions return them normalised, a0 = 1). */
    using Raw = std::array<float, 6>;

    static Raw lowShelf (double sampleRate, double frequency, double q, double gainDb) noexcept;
    static Raw peaking (double sampleRate, double frequency, double q, double gainDb) noexcept;
    static Raw highShelf (double sampleRate, double frequency, double q, double gainDb) noexcept;

    /** A pass-through section. */
    static Raw identity() noexcept { return { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f }; }

    /** Copies into the set's shared coefficients; allocation-free once the set holds a second-order section. */
    static void assign (FilterSet& set, const Raw& raw) noexcept { *set.state = raw; }
};
