#include "dsp/pitch/TuningDrive.h"
#include "dsp/pitch/VocalTuningProcessor.h"
#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// How well the detector follows synthetic sung vowels at 48 kHz: harmonic complexes through three formants, clean
// and with white noise, steady and with vibrato, and after an onset from silence. The error is taken against the
// true fundamental at the centre of the analysed window.

namespace
{
using HostSettings::rate;

using Signals::vowels;

/** Adds white noise at a signal-to-noise ratio in dB (by RMS) to a mono signal. */
void addNoise (juce::AudioBuffer<float>& voice, double snrDb, juce::int64 seed)
{
    double power = 0.0;
    for (int i = 0; i < voice.getNumSamples(); ++i)
        power += (double) voice.getSample (0, i) * voice.getSample (0, i);
    // Uniform noise in [-a, a) has a power of a^2 / 3.
    const double amplitude = std::sqrt (3.0 * power / voice.getNumSamples() / std::pow (10.0, snrDb / 10.0));
    juce::Random random (seed);
    for (int i = 0; i < voice.getNumSamples(); ++i)
        voice.setSample (0, i, voice.getSample (0, i) + (float) (amplitude * (random.nextDouble() * 2.0 - 1.0)));
}

/** The pitch errors in cents of every analysis from `fromSample` on, against the f0 at each window's centre. */
std::vector<double> errorsFrom (const juce::AudioBuffer<float>& signal, int onsetSample, int fromSample, double f0,
                                const Signals::Vibrato& vibrato = {})
{
    VocalTuningProcessor tuner;
    tuner.prepare (rate);
    std::vector<double> errors;
    for (const auto& analysis : TuningDrive::detect (tuner, signal.getReadPointer (0), signal.getNumSamples()))
    {
        if (analysis.endSample < fromSample)
            continue;
        const double centre = (analysis.endSample - tuner.windowSize / 2.0 - onsetSample) / rate;
        const double truth = Signals::vibratoF0 (f0, vibrato, centre);
        errors.push_back (analysis.f0 > 0.0f ? std::abs (Measures::cents (analysis.f0, truth)) : 1200.0);
    }
    return errors;
}

struct Summary
{
    double median = 0.0, p95 = 0.0, worst = 0.0;
};

Summary summarise (const std::vector<double>& errors)
{
    return { Measures::percentile (errors, 0.5), Measures::percentile (errors, 0.95), Measures::percentile (errors, 1.0) };
}
} // namespace

TEST (VocalTuningAccuracy, SteadyVowelsFrom85To587HzCleanAndInNoiseAreWithinACent)
{
    const double fundamentals[] = { 85.0, 110.0, 147.0, 169.0, 196.0, 262.0, 330.0, 440.0, 587.0 };
    const int length = (int) (1.5 * rate);

    for (const auto& vowel : vowels)
    {
        for (double f0 : fundamentals)
        {
            for (bool noisy : { false, true })
            {
                auto voice = Signals::harmonicComplex (1, length, f0, rate, 0.5f, vowel.formants);
                if (noisy)
                    addNoise (voice, 20.0, (juce::int64) f0);
                const auto s = summarise (errorsFrom (voice, 0, (int) rate, f0));
                SCOPED_TRACE (std::string ("/") + vowel.name + "/ at " + std::to_string (f0) + (noisy ? " Hz in noise" : " Hz"));
                EXPECT_LE (s.median, 1.0);
                EXPECT_LE (s.p95, 3.0);
                EXPECT_LE (s.worst, 50.0);
            }
        }
    }
}

TEST (VocalTuningAccuracy, A740HzVoiceStaysWithinACent)
{
    for (const auto& vowel : vowels)
    {
        for (bool noisy : { false, true })
        {
            auto voice = Signals::harmonicComplex (1, (int) (1.5 * rate), 740.0, rate, 0.5f, vowel.formants);
            if (noisy)
                addNoise (voice, 20.0, 740);
            const auto s = summarise (errorsFrom (voice, 0, (int) rate, 740.0));
            SCOPED_TRACE (std::string ("/") + vowel.name + (noisy ? "/ in noise" : "/"));
            EXPECT_LE (s.worst, 1.0); // measured: 0.18 cents at most clean, 0.91 in noise
        }
    }
}

// The first estimate after silence is taken as it is; the window then holds enough of the note after one hop or two.
TEST (VocalTuningAccuracy, ANoteAfterSilenceSettlesWithinTwoAnalyses)
{
    const int silence = (int) (0.5 * rate), length = (int) (0.5 * rate);
    double slowest = 0.0;
    for (const auto& vowel : vowels)
    {
        for (double f0 : { 85.0, 147.0, 262.0, 440.0, 587.0 })
        {
            for (int offset = 0; offset < 552; offset += 97) // where the onset falls in the hop
            {
                juce::AudioBuffer<float> signal (1, silence + offset + length);
                signal.clear();
                signal.copyFrom (0, silence + offset, Signals::harmonicComplex (1, length, f0, rate, 0.5f, vowel.formants), 0, 0, length);

                VocalTuningProcessor tuner;
                tuner.prepare (rate);
                const int onset = silence + offset;
                double settled = -1.0; // the time of the analysis from which on every one is within 10 cents
                for (const auto& a : TuningDrive::detect (tuner, signal.getReadPointer (0), signal.getNumSamples()))
                {
                    const bool within = a.endSample > onset && a.f0 > 0.0f && std::abs (Measures::cents (a.f0, f0)) <= 10.0;
                    if (! within)
                        settled = -1.0;
                    else if (settled < 0.0)
                        settled = (a.endSample - onset) / rate;
                }
                EXPECT_GT (settled, 0.0) << vowel.name << " " << f0 << " +" << offset;
                slowest = std::max (slowest, settled);
            }
        }
    }
    EXPECT_LE (slowest, 0.025); // measured: 23.3 ms at 85 Hz, two hops of 11.5 ms
}

// The estimate moves a fifth of the way per analysis, so it trails a 5.5 Hz vibrato and flattens its swing. A swing of
// +-50 cents reaches past the 35 cents that make a step at its crests, where three clear periods in a row are taken
// at once: they lag the voice by half a window, a little more than the smoothing does there.
TEST (VocalTuningAccuracy, VibratoIsFollowedWithTheSmoothingsLag)
{
    const Signals::Vibrato vibrato { 5.5, 50.0 };
    for (const auto& vowel : vowels)
    {
        for (double f0 : { 110.0, 220.0, 440.0 })
        {
            const auto voice = Signals::harmonicComplex (1, (int) (3.0 * rate), f0, rate, 0.5f, vowel.formants, vibrato);
            const auto s = summarise (errorsFrom (voice, 0, (int) rate, f0, vibrato));
            SCOPED_TRACE (std::string ("/") + vowel.name + "/ at " + std::to_string (f0) + " Hz");
            EXPECT_LE (s.median, 30.0); // measured: 27.7 ... 28.3 cents
            EXPECT_LE (s.worst, 48.0);  // measured: 47.2 cents (40.4 with the smoothing alone)
        }
    }
}

TEST (VocalTuningAccuracy, WhiteNoiseTakesTheConfidenceBelowTheReadoutsFloorWithinHalfASecond)
{
    juce::Random random (21);
    const auto noise = Signals::noise (random, 1, (int) rate, 0.3f);
    const auto voice = Signals::harmonicComplex (1, (int) rate, 196.0, rate);

    for (bool afterVoice : { false, true })
    {
        VocalTuningProcessor tuner;
        tuner.prepare (rate);
        if (afterVoice)
            TuningDrive::detect (tuner, voice.getReadPointer (0), voice.getNumSamples());
        double below = -1.0;
        for (const auto& a : TuningDrive::detect (tuner, noise.getReadPointer (0), noise.getNumSamples()))
        {
            if (a.confidence >= 0.12f)
                below = -1.0;
            else if (below < 0.0)
                below = a.endSample / rate;
        }
        EXPECT_GE (below, 0.0) << afterVoice;
        EXPECT_LE (below, 0.5) << afterVoice; // measured: 1.3 ms from the start, 81 ms after a voice
    }
}
