#pragma once

#include "dsp/common/TruePeakFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <optional>
#include <vector>

/**
    The integrated loudness and the true peak of a whole programme, measured as ITU-R BS.1770-4 describes them:
    every channel K-weighted (its high shelf and high-pass, designed for the sample rate), mean squares over 400 ms
    blocks that start every 100 ms, summed over the channels with weight 1 (mono and stereo programmes), the blocks
    gated at -70 LUFS and then 10 LU below the loudness of those that passed; the true peak through the standard's
    four-times interpolation filter.

    A sample that is not finite counts as silence. It keeps one value per 100 ms of programme, so it grows with the programme: a measuring tool for files and
    tests, not for the audio thread.
*/
class ProgrammeLoudness
{
public:
    ProgrammeLoudness (double sampleRate, int numChannels);

    /** Adds the next samples of every channel (numChannels pointers). */
    void add (const float* const* channels, int numSamples);

    /** Adds the first numSamples of a buffer that holds the meter's channels. */
    void add (const juce::AudioBuffer<float>& buffer, int numSamples);

    /** The gated loudness of everything added so far, in LUFS; nothing when no 400 ms block reached -70 LUFS. */
    std::optional<double> integratedLufs() const;

    /** The largest magnitude of the four-times interpolated programme, silence after it included. */
    double truePeak() const;

    /** The true peak in dBTP; -infinity for silence. */
    double truePeakDb() const;

    /** The true peak of a whole buffer, in dBTP. */
    static double truePeakDbOf (const juce::AudioBuffer<float>& buffer, double sampleRate);

private:
    struct Section
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        double s1 = 0.0, s2 = 0.0;

        double process (double x) noexcept;
    };

    struct Channel
    {
        Section shelf, highPass;
        TruePeakFilter::History<double> history;
        double largestPoint = 0.0;
    };

    std::vector<Channel> channels;
    int stepLength = 1;               // 100 ms of samples
    int stepFilled = 0;               // samples of the step being measured
    double stepEnergy = 0.0;          // its sum of K-weighted squares over the channels
    std::vector<double> stepEnergies; // every whole step's
};
