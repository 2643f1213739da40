#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

// The test signals and measurements are what later stage tests stand on, so they are checked against each other
// and against closed forms.

TEST (Measures, ReadLevelsResponsesAndDelaysOfKnownSignals)
{
    const auto sine = Signals::sine (1, 48000, 1000.0, 48000.0, 0.5f);
    EXPECT_NEAR (Measures::rms (sine, 0, 0, 48000), 0.5 / std::sqrt (2.0), 1.0e-6);
    EXPECT_FLOAT_EQ (Measures::peak (sine, 0, 0, 48000), 0.5f);
    EXPECT_NEAR (Measures::decibels (0.5), -6.0206, 1.0e-4);

    // The two-tap average y = (x[n] + x[n-1]) / 2 has |H| = cos(pi f / fs).
    const float twoTaps[] = { 0.5f, 0.5f };
    const auto response = Measures::magnitudeResponse (twoTaps, 2, 48000.0);
    EXPECT_NEAR (response.at (0.0), 1.0, 1.0e-6);
    EXPECT_NEAR (response.at (12000.0), std::cos (juce::MathConstants<double>::pi / 4.0), 1.0e-4);
    EXPECT_NEAR (response.at (24000.0), 0.0, 1.0e-4);

    const auto noise = Signals::noise (5, 1, 4096, 0.5f);
    juce::AudioBuffer<float> delayed (1, 4096);
    delayed.clear();
    delayed.copyFrom (0, 37, noise, 0, 0, 4096 - 37);
    EXPECT_EQ (Measures::delayByCrossCorrelation (noise.getReadPointer (0), delayed.getReadPointer (0), 4096, 100), 37);
}

TEST (Measures, TheLevelContourOffsetFindsADelayTheWaveformDoesNotShow)
{
    // Syllables delayed by 3.3 ms with every sample's sign drawn at random: no waveform left to match, the same
    // levels later. The offset comes out to a fraction of a millisecond, either way round.
    const double rate = 48000.0;
    const int delay = 158, length = 3 * 48000;
    const auto speech = Signals::speechLikeBursts (1, length, rate, 3);
    juce::AudioBuffer<float> scrambled (1, length);
    scrambled.clear();
    juce::Random signs (4);
    for (int i = delay; i < length; ++i)
        scrambled.setSample (0, i, (signs.nextBool() ? 1.0f : -1.0f) * speech.getSample (0, i - delay));

    const float* dry = speech.getReadPointer (0);
    const float* wet = scrambled.getReadPointer (0);
    EXPECT_NEAR (Measures::levelContourOffset (dry, wet, length, rate, 1000), delay, 12.0);
    EXPECT_NEAR (Measures::levelContourOffset (wet, dry, length, rate, 1000), -delay, 12.0);
    EXPECT_NEAR (Measures::levelContourOffset (dry, dry, length, rate, 1000), 0.0, 1.0);
}

TEST (Signals, AHarmonicComplexHasItsFundamentalAndItsFormants)
{
    const double f0 = 200.0, rate = 48000.0;
    const auto voice = Signals::harmonicComplex (1, 32768, f0, rate);
    EXPECT_NEAR (Measures::peak (voice, 0, 0, 32768), 0.5f, 1.0e-6f);

    const auto spectrum = Measures::magnitudeResponse (voice.getReadPointer (0), 32768, rate);
    for (int k = 1; k * f0 < 4000.0; ++k)
        EXPECT_GT (spectrum.at (k * f0), 20.0 * spectrum.at ((k + 0.5) * f0)) << "harmonic " << k;

    // The first formant (700 Hz) lifts its harmonics above the 1/k slope of their neighbours further away.
    EXPECT_GT (spectrum.at (4 * f0) * 4, spectrum.at (2 * f0) * 2);
}

TEST (Signals, SpeechLikeBurstsAlternateSyllablesAndPauses)
{
    const double rate = 48000.0;
    const auto speech = Signals::speechLikeBursts (2, 96000, rate, 9);
    EXPECT_LE (Measures::peak (speech, 0, 0, 96000), 0.5f);

    // Count the silent and the sounding stretches of 10 ms.
    const int stretch = 480;
    int silent = 0, sounding = 0;
    for (int start = 0; start + stretch <= 96000; start += stretch)
        (Measures::peak (speech, 1, start, stretch) == 0.0f ? silent : sounding)++;
    EXPECT_GT (silent, 20);
    EXPECT_GT (sounding, 40);

    // The same seed gives the same signal.
    const auto again = Signals::speechLikeBursts (2, 96000, rate, 9);
    EXPECT_EQ (Measures::rms (again), Measures::rms (speech));
}

TEST (Signals, PinkNoiseHasEqualPowerInEveryOctave)
{
    const double rate = 48000.0;
    const auto pink = Signals::pinkNoise (1, 1 << 18, 0.1f, 3);
    EXPECT_NEAR (Measures::rms (pink), 0.1, 1.0e-6);

    // Power per octave, from 125 Hz to 16 kHz, averaged over 16 spectra: flat within 1 dB (white noise would rise by
    // 3 dB per octave).
    std::vector<double> octaves (7, 0.0);
    for (int part = 0; part < 16; ++part)
    {
        const auto spectrum = Measures::powerSpectrum (pink.getReadPointer (0) + part * 16384, 16384, rate, 14);
        for (size_t bin = 0; bin < spectrum.power.size(); ++bin)
        {
            const auto hz = (double) bin * spectrum.binHz;
            const auto octave = (int) std::floor (std::log2 (hz / 125.0));
            if (hz >= 125.0 && octave < 7)
                octaves[(size_t) octave] += spectrum.power[bin];
        }
    }

    for (size_t k = 1; k < octaves.size(); ++k)
        EXPECT_NEAR (10.0 * std::log10 (octaves[k] / octaves[0]), 0.0, 1.0) << "octave from " << 125 * (1 << k) << " Hz";
}

TEST (Signals, AVibratoVoiceFollowsItsPitchCurve)
{
    const double f0 = 200.0, rate = 48000.0;
    const Signals::Vibrato vibrato { 5.5, 50.0 };
    const auto voice = Signals::harmonicComplex (1, 48000, f0, rate, 0.5f, Signals::openVowel, vibrato);
    const auto* x = voice.getReadPointer (0);

    // The period found by autocorrelation over 10 ms around a time, to the nearest sample.
    const auto periodAt = [x, rate] (double seconds)
    {
        const int centre = (int) (seconds * rate), half = 240;
        int bestLag = 0;
        double best = -1.0e300;
        for (int lag = 200; lag <= 280; ++lag)
        {
            double sum = 0.0;
            for (int i = centre - half; i < centre + half; ++i)
                sum += (double) x[i] * x[i + lag];
            if (sum > best)
            {
                best = sum;
                bestLag = lag;
            }
        }
        return bestLag;
    };

    // The first crest of the vibrato is at a quarter of its cycle, the first trough at three quarters.
    for (const double seconds : { 0.25 / vibrato.hz, 0.5 / vibrato.hz, 0.75 / vibrato.hz })
        EXPECT_NEAR (periodAt (seconds), rate / Signals::vibratoF0 (f0, vibrato, seconds), 1.0) << seconds << " s";
}
