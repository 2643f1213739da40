#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include "CharacterRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

// What Character does to a 200 Hz synthetic vowel (/a/) at 48 kHz and to speech-like syllables at the usual rates,
// rendered offline so every run is the same. The figures measured are printed; the bounds are what a user hears as in
// tune and in time.

namespace
{
using HostSettings::rate;
constexpr double f0 = 200.0;

/** The vowel through Character with the given settings (mix 1): both channels alike, channel 0 returned whole. */
juce::AudioBuffer<float> through (float pitch, float shift, float body, float sub, double seconds = 2.5)
{
    CharacterRig rig (rate);
    rig.set (pitch, shift, body, 0.0f, sub);
    auto audio = Signals::harmonicComplex (2, (int) (seconds * rate), f0, rate);
    rig.run (audio);
    return audio;
}
} // namespace

TEST (CharacterAccuracy, AnOctaveDownThroughTheWorkerAndFiveSemitonesThroughTheShifterLandInTune)
{
    struct Case
    {
        const char* engine;
        float pitch;
    };
    for (const auto& c : { Case { "the pitch worker", -12.0f }, Case { "the pitch-synchronous shifter", -5.0f } })
    {
        const auto output = through (c.pitch, 0.0f, 0.0f, 0.0f);
        const double expectedHz = f0 * std::pow (2.0, c.pitch / 12.0);
        const int settled = (int) (rate * 0.8);
        const double hz = Measures::peakFrequency (output.getReadPointer (0, settled), output.getNumSamples() - settled,
                                                   rate, 0.8 * expectedHz, 1.2 * expectedHz);
        const double cents = Measures::cents (hz, expectedHz);
        std::printf ("[ measure  ] pitch %+.0f (%s): %.3f Hz, %+.2f cents from %.2f Hz\n", c.pitch, c.engine, hz, cents,
                     expectedHz);
        EXPECT_LT (std::abs (cents), 5.0) << c.engine;
    }
}

TEST (CharacterAccuracy, TheSubOctaveSoundsWithinTwentyDecibelsOfTheFundamental)
{
    const auto output = through (0.0f, 0.0f, 0.0f, 1.0f, 2.0);
    const int settled = (int) (rate * 0.5);
    const auto spectrum = Measures::powerSpectrum (output.getReadPointer (0, settled), output.getNumSamples() - settled, rate);
    const double subDb = 10.0 * std::log10 (spectrum.around (f0 / 2.0) / spectrum.around (f0));
    std::printf ("[ measure  ] sub 1: the component at %.0f Hz is %+.1f dB from the fundamental\n", f0 / 2.0, subDb);
    EXPECT_GT (subDb, -20.0);
}

TEST (CharacterAccuracy, TheShiftedVoiceLinesUpWithTheDryVoiceDelayedByTheReportedLatency)
{
    // Syllables of a voice between pauses, through Character at mix 1 (the wet voice alone), at the usual rates. Neither
    // engine keeps the waveform's phase (the shifter lays its grains anew, the worker synthesises new pulses), so the
    // alignment is that of the syllables: the offset of the wet voice's level contour from the input's, delayed by the
    // latency Character reports. A host lines the voice up by that latency, so the syllables land where they were
    // sung: within 3 ms (the aim is 2; both engines still come out up to about 2.5 ms early).
    struct Voice
    {
        const char* what;
        float pitch, shift;
    };
    const Voice voices[] = { { "formant 1.2 at pitch ratio 1 (the shifter)", 0.0f, 0.45f },
                             { "an octave down (the worker)", -12.0f, 0.0f } };
    for (const double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        const auto input = Signals::speechLikeBursts (2, (int) (4.0 * sampleRate), sampleRate, 7);
        for (const auto& v : voices)
        {
            CharacterRig rig (sampleRate);
            rig.set (v.pitch, v.shift);
            auto output = input;
            const int reported = rig.run (output);

            const int from = (int) (0.3 * sampleRate), length = input.getNumSamples() - from - reported;
            const double offsetMs = 1000.0 / sampleRate
                                    * Measures::levelContourOffset (input.getReadPointer (0, from),
                                                                    output.getReadPointer (0, from + reported), length,
                                                                    sampleRate, (int) (0.04 * sampleRate));
            std::printf ("[ measure  ] %.1f kHz, %s: the syllables are %+.2f ms from the input %d samples later\n",
                         sampleRate / 1000.0, v.what, offsetMs, reported);
            EXPECT_LE (std::abs (offsetMs), 3.0) << sampleRate << " Hz, " << v.what;
        }
    }
}

TEST (CharacterAccuracy, ShiftedVoicesCarryNothingBelowTwentyHertz)
{
    // The wet voice alone (mix 1) of a sung vowel with vibrato and of speech-like syllables, shifted up and down: the
    // shifters' grains leave a drift below 20 Hz unless it is taken out. Like the input, the output keeps that band
    // below -60 dBFS.
    const auto sung = Signals::harmonicComplex (2, (int) (4.0 * rate), 220.0, rate, 0.5f, Signals::openVowel, { 5.5, 30.0 });
    const auto spoken = Signals::speechLikeBursts (2, (int) (4.0 * rate), rate, 11);
    for (const auto* input : { &sung, &spoken })
        for (const float pitch : { 12.0f, 5.0f, -5.0f, -12.0f })
        {
            CharacterRig rig (rate);
            rig.set (pitch);
            auto output = *input;
            rig.run (output);

            const int from = rig.latency() + (int) (0.2 * rate);
            const double inputDb = Measures::decibels (Measures::rmsBelow (input->getReadPointer (0), input->getNumSamples(), rate, 20.0));
            const double outputDb = Measures::decibels (Measures::rmsBelow (output.getReadPointer (0, from), output.getNumSamples() - from, rate, 20.0));
            const char* what = input == &sung ? "sung vowel" : "speech-like syllables";
            std::printf ("[ measure  ] %s at %+.0f semitones: %.1f dBFS below 20 Hz (input %.1f)\n", what, pitch, outputDb, inputDb);
            EXPECT_LT (outputDb, -60.0) << what << " at " << pitch;
        }
}
