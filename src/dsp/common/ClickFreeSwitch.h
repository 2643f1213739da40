#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>

// Selects one of two blocks, A or B, and moves between them with an equal-power sine/cosine
// crossfade of fixed length, so that a change of source never clicks.
struct ClickFreeSwitch
{
    double sampleRate = 44100.0;
    double fadeMs = 15.0;
    int fadeLength = 1;
    int fadePosition = 0;
    std::atomic<bool> fading { false }; // also read by the editor to show the mode in force
    bool towardB = true;

    // Sets the rate and the 15 ms fade length; leaves the selected side and any fade alone.
    void prepare (double newSampleRate) noexcept;

    // Idle on the given side, no fade pending.
    void selectImmediately (bool sideB) noexcept;

    // Whether the output is side B alone, with no fade under way.
    bool settledOnB() const noexcept { return towardB && ! fading.load (std::memory_order_relaxed); }

    // Starts a fade toward the given side unless that side is already selected. A reversal during
    // a fade continues from the mirrored position, so the gains move back along the same curve.
    void fadeTo (bool sideB) noexcept;

    // Writes the switch's output for one block into out (which may be a or b) and advances the fade.
    void processMix (juce::dsp::AudioBlock<float>& a,
                     juce::dsp::AudioBlock<float>& b,
                     juce::dsp::AudioBlock<float>& out) noexcept;
};
