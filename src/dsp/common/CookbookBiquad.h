#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

/** Audio EQ Cookbook biquads (low shelf, peaking, high shelf, the second-order cuts and the band-pass), computed in
    double precision and assigned in place into existing coefficients, so that a coefficient change on the audio thread
    never allocates. */
struct CookbookBiquad
{
    using FilterSet = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;

    /** b0, b1, b2, a0, a1, a2, normalised (a0 = 1). */
    using Raw = std::array<double, 6>;

    /** Shelves with their slope given as a Q; gains at -100 dB and below count as silence. */
    static Raw lowShelf (double sampleRate, double frequency, double q, double gainDb) noexcept;
    static Raw peaking (double sampleRate, double frequency, double q, double gainDb) noexcept;
    static Raw highShelf (double sampleRate, double frequency, double q, double gainDb) noexcept;

    /** Second-order high-pass (low cut) and low-pass (high cut), -3 dB at their frequency at Q 0.707. */
    static Raw lowCut (double sampleRate, double frequency, double q) noexcept;
    static Raw highCut (double sampleRate, double frequency, double q) noexcept;

    /** Band-pass with unity gain at its centre. */
    static Raw bandPass (double sampleRate, double frequency, double q) noexcept;

    /** A pass-through section. */
    static Raw identity() noexcept { return { 1.0, 0.0, 0.0, 1.0, 0.0, 0.0 }; }

    /** Copies into the set's shared float coefficients; allocation-free once the set holds a second-order section. */
    static void assign (FilterSet& set, const Raw& raw) noexcept { assign (*set.state, raw); }

    /** Copies into existing coefficients of either precision; allocation-free once they hold a second-order section. */
    template <typename Numeric>
    static void assign (juce::dsp::IIR::Coefficients<Numeric>& coefficients, const Raw& raw) noexcept
    {
        coefficients = std::array<Numeric, 6> { (Numeric) raw[0], (Numeric) raw[1], (Numeric) raw[2],
                                                (Numeric) raw[3], (Numeric) raw[4], (Numeric) raw[5] };
    }
};
