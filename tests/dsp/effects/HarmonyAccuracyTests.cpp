#include "support/Measures.h"
#include "support/Signals.h"

#include "HarmonyRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

// How well a Harmony voice lands on its interval: an open vowel (a harmonic complex) at 200 Hz and at 199.96 Hz (a
// period that is no whole number of samples) through the first voice alone, at 44.1 and 48 kHz. The voice's pitch is
// measured with FFT peaks at the harmonic nearest 800 Hz: windows of 4096 samples every 512 for the settling time
// (from the voice's first sample, so the latency is not counted), one of 65536 over the settled end for the bias.

namespace
{
constexpr double seconds = 4.0;
constexpr int window = 4096;
constexpr int longOrder = 16;

struct Interval
{
    const char* name;
    int choice;
    double semitones;
};

const Interval intervals[] = { { "Oct Up", 6, 12.0 }, { "5th Up", 5, 7.0 }, { "3rd Up", 4, 4.0 }, { "Oct Down", 1, -12.0 } };

/** The pitch of a stretch of a voice near expectedHz, from its harmonic nearest 800 Hz (within a semitone of it). */
double pitchNear (const float* voice, int length, double rate, double expectedHz, int order)
{
    const double harmonic = std::max (1.0, std::round (800.0 / expectedHz));
    const double centre = harmonic * expectedHz;
    return Measures::peakFrequency (voice, length, rate, centre * 0.944, centre * 1.059, order) / harmonic;
}

struct Landing
{
    double settlingSeconds; // until every later window is within 5 cents
    double biasCents;       // of the settled voice from its target
};

Landing land (double rate, double f0, const Interval& interval, const Signals::Vibrato& vibrato = {})
{
    HarmonyRig rig (rate);
    rig.suite.effectHarmonyVoices = { interval.choice, 0, 0 };
    auto audio = Signals::harmonicComplex (2, (int) (seconds * rate), f0, rate, 0.5f, Signals::openVowel, vibrato);
    rig.run (audio);

    const auto voice = HarmonyRig::firstVoice (audio);
    const int latency = rig.suite.harmonyLatencySamples;
    const double target = f0 * std::pow (2.0, interval.semitones / 12.0);

    double settledAt = 0.0;
    for (int start = latency; start + window <= (int) voice.size(); start += 512)
        if (std::abs (Measures::cents (pitchNear (voice.data() + start, window, rate, target, 12), target)) > 5.0)
            settledAt = (start + window - latency) / rate;

    const int longWindow = 1 << longOrder;
    const double settled = pitchNear (voice.data() + voice.size() - longWindow, longWindow, rate, target, longOrder);
    return { settledAt, Measures::cents (settled, target) };
}
} // namespace

TEST (HarmonyAccuracy, VoicesLandWithinFiveCentsOfTheirIntervals)
{
    for (double rate : { 44100.0, 48000.0 })
        for (double f0 : { 200.0, 199.96 })
            for (const auto& interval : intervals)
            {
                const auto landing = land (rate, f0, interval);
                std::cout << "[ measure  ] " << rate << " Hz, " << f0 << " Hz, " << interval.name << ": bias "
                          << landing.biasCents << " cents, within 5 cents after " << landing.settlingSeconds * 1000.0 << " ms\n";
                EXPECT_NEAR (landing.biasCents, 0.0, 5.0) << rate << " Hz, " << f0 << " Hz, " << interval.name;
                EXPECT_LT (landing.settlingSeconds, 0.5) << rate << " Hz, " << f0 << " Hz, " << interval.name;
            }
}

TEST (HarmonyAccuracy, VoicesFollowAVibrato)
{
    // A vibrato of 30 cents either side at 5.5 Hz: each window of the voice against the same window of the input,
    // times the interval, one latency earlier. The voice's period follows the distances between its marks, smoothed
    // mark by mark, so its pitch lags the vibrato by a few periods; the median error is also reported at the lag that
    // fits best, which shows how closely the voice follows apart from that lag.
    constexpr double rate = 48000.0, f0 = 200.0;
    const Signals::Vibrato vibrato { 5.5, 30.0 };
    constexpr int lagStep = 120, mostLag = 1200; // 2.5 ... 25 ms

    for (const auto& interval : intervals)
    {
        HarmonyRig rig (rate);
        rig.suite.effectHarmonyVoices = { interval.choice, 0, 0 };
        auto audio = Signals::harmonicComplex (2, (int) (seconds * rate), f0, rate, 0.5f, Signals::openVowel, vibrato);
        const auto input = audio;
        rig.run (audio);

        const auto voice = HarmonyRig::firstVoice (audio);
        const int latency = rig.suite.harmonyLatencySamples;
        const double ratio = std::pow (2.0, interval.semitones / 12.0);
        auto medianError = [&] (int lag)
        {
            std::vector<double> errors;
            for (int start = (int) (0.5 * rate); start + latency + mostLag + window <= (int) voice.size(); start += 512)
            {
                const double sung = pitchNear (input.getReadPointer (0, start), window, rate, f0, 12);
                const double voiced = pitchNear (voice.data() + start + latency + lag, window, rate, sung * ratio, 12);
                errors.push_back (std::abs (Measures::cents (voiced, sung * ratio)));
            }
            return Measures::percentile (errors, 0.5);
        };

        const double aligned = medianError (0);
        int bestLag = 0;
        double best = aligned;
        for (int lag = lagStep; lag <= mostLag; lag += lagStep)
            if (const double error = medianError (lag); error < best)
            {
                best = error;
                bestLag = lag;
            }

        std::cout << "[ measure  ] vibrato, " << interval.name << ": median error " << aligned << " cents; "
                  << best << " cents with the voice taken " << bestLag / rate * 1000.0 << " ms later\n";
        EXPECT_LT (aligned, 12.0) << interval.name;
        EXPECT_LT (best, 4.0) << interval.name;
        EXPECT_LE (bestLag, 960) << interval.name; // 20 ms
    }
}

TEST (HarmonyAccuracy, VoicesCarryNothingBelowTwentyHertz)
{
    // The first voice alone of a sung vowel with vibrato and of speech-like syllables: the shifter's grains leave a
    // drift below 20 Hz unless it is taken out. Like the input, the voice keeps that band below -60 dBFS.
    constexpr double rate = 48000.0;
    const auto sung = Signals::harmonicComplex (2, (int) (seconds * rate), 220.0, rate, 0.5f, Signals::openVowel, { 5.5, 30.0 });
    const auto spoken = Signals::speechLikeBursts (2, (int) (seconds * rate), rate, 11);
    for (const auto* input : { &sung, &spoken })
        for (const auto& interval : intervals)
        {
            HarmonyRig rig (rate);
            rig.suite.effectHarmonyVoices = { interval.choice, 0, 0 };
            auto output = *input;
            rig.run (output);

            const auto voice = HarmonyRig::firstVoice (output);
            const int from = rig.suite.harmonyLatencySamples + (int) (0.2 * rate);
            const double voiceDb = Measures::decibels (Measures::rmsBelow (voice.data() + from, (int) voice.size() - from, rate, 20.0));
            const char* what = input == &sung ? "sung vowel" : "speech-like syllables";
            std::cout << "[ measure  ] " << what << ", " << interval.name << ": " << voiceDb << " dBFS below 20 Hz\n";
            EXPECT_LT (voiceDb, -60.0) << what << ", " << interval.name;
        }
}
