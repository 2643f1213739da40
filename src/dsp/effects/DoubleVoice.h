#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/**
    Harmony's Double voice: a second take of the voice at its own pitch, added to it. Each side reads the voice a
    little late (8.5 ms left, 11.5 ms right), with a slow wobble of about a sample that the width deepens, keeps the
    band between 140 Hz and 6.2 kHz and saturates it softly. In stereo the width leans the double toward the right.
    Its gain glides (30 ms) to the target the caller gives.

    Mono or stereo (a third channel and beyond are left as they are). prepare sizes everything; process and reset
    neither allocate nor lock.
*/
class DoubleVoice
{
public:
    static constexpr int ringLength = 4096; // a power of two

    /** Sizes the rings for the rate (44100 when it is not positive) and resets. */
    void prepare (double sampleRate);

    /** Rings, filters, wobble and gain back to silence. */
    void reset() noexcept;

    /** Adds the double to the block in place, its gain gliding toward targetGain (clamped to 0 ... 0.45); width 0 ... 1. */
    void process (juce::AudioBuffer<float>& block, float targetGain, float width) noexcept;

    /** The gain now: the double is silent at or below 5e-4. */
    float getGain() const noexcept { return gain; }

private:
    static constexpr int maxChannels = 2;
    static constexpr int ringMask = ringLength - 1;

    double sampleRate = 44100.0;
    float gainCoefficient = 0.0f;
    float highCutCoefficient = 0.0f; // 6.2 kHz
    float lowCutCoefficient = 0.0f;  // 140 Hz
    double phaseStep = 0.0;
    double cosStep = 1.0, sinStep = 0.0; // the turn of the wobble per sample

    juce::AudioBuffer<float> rings;
    int writeIndex = 0;
    std::array<float, maxChannels> highCutState {}, lowCutState {};
    double phase = 0.0;
    float gain = 0.0f;
};
