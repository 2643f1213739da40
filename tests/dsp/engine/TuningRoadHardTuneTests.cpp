#include "dsp/engine/TuningEngine.h"
#include "support/HostSettings.h"
#include "support/Signals.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

// LIVE tuning at its hardest settings (Chromatic, amount 100 %, attack, smoothing and humanize 0, as "Pop Hard Tune"
// sets them) on a well-sung vowel whose vibrato swings through its note, so the correction crosses zero twice per
// swing. The output must keep the voice's harmonic structure: measured as the periodicity of what lies above 1 kHz.

namespace
{
using HostSettings::rate;
constexpr int length = 3 * (int) rate;
constexpr int settled = (int) (0.5 * rate); // the measure starts here
constexpr int frameLength = 1440;           // 30 ms
constexpr int frameStep = 480;

/** What lies above 1 kHz: two high-pass sections of the fourth-order Butterworth. */
std::vector<float> above1k (const float* samples, int count)
{
    std::vector<float> out (samples, samples + count);
    for (double q : { 0.5411961, 1.3065630 })
    {
        juce::dsp::IIR::Filter<float> filter (juce::dsp::IIR::Coefficients<float>::makeHighPass (rate, 1000.0, q));
        for (auto& x : out)
            x = filter.processSample (x);
    }
    return out;
}

/** The periodicity of a frame: the largest normalised correlation between it and itself a lag later, over the lags
    of 100 ... 500 Hz. 1 for a periodic signal, near 0 for noise. */
double periodicity (const float* frame, int frameSize)
{
    const int shortest = (int) (rate / 500.0), longest = (int) (rate / 100.0);
    const int span = frameSize - longest;
    double best = 0.0;
    for (int lag = shortest; lag <= longest; ++lag)
    {
        double product = 0.0, early = 0.0, late = 0.0;
        for (int i = 0; i < span; ++i)
        {
            product += (double) frame[i] * frame[i + lag];
            early += (double) frame[i] * frame[i];
            late += (double) frame[i + lag] * frame[i + lag];
        }
        if (early > 0.0 && late > 0.0)
            best = std::max (best, product / std::sqrt (early * late));
    }
    return best;
}

struct Structure
{
    double shareKept; // of the frames with a periodicity of at least 0.9
    double mean;
};

Structure harmonicStructure (const float* samples, int count)
{
    const auto high = above1k (samples, count);
    int frames = 0, kept = 0;
    double sum = 0.0;
    for (int start = settled; start + frameLength <= count; start += frameStep)
    {
        const double p = periodicity (high.data() + start, frameLength);
        ++frames;
        kept += p >= 0.9 ? 1 : 0;
        sum += p;
    }
    return { (double) kept / frames, sum / frames };
}

/** The vowel through the LIVE tuning road at its hardest settings, in chunks of the given length. */
juce::AudioBuffer<float> hardTuned (const juce::AudioBuffer<float>& voice, int chunkLength)
{
    auto engine = tuningEngine (rate, chunkLength, true);
    auto& tuner = engine->tuningProcessor;
    tuner.targetMode = VocalTuningProcessor::chromaticTargets;
    tuner.amount = 1.0f;
    tuner.attack = tuner.smoothing = tuner.humanize = tuner.formant = 0.0f;
    tuner.release = 0.2f;

    auto audio = voice;
    for (int start = 0; start < length; start += chunkLength)
    {
        juce::AudioBuffer<float> chunk (audio.getArrayOfWritePointers(), 2, start, std::min (chunkLength, length - start));
        engine->processTuningChunk (chunk);
    }
    return audio;
}
} // namespace

TEST (TuningRoadHardTune, LiveKeepsTheHarmonicsOfAVibratoCrossingItsNote)
{
    // Sung in tune with a vibrato of +-20 cents at 5.5 Hz: in at least 95 % of the frames after the first half second
    // the harmonics above 1 kHz stay periodic (0.9 and more), as they are at the input (0.98 ... 1).
    const Signals::Vibrato vibrato { 5.5, 20.0 };
    const double notes[] = { 220.0, 146.83, 329.63 }; // A3, D3, E4
    for (const auto& vowel : Signals::vowels)
    {
        for (double f0 : notes)
        {
            const auto voice = Signals::harmonicComplex (2, length, f0, rate, 0.3f, vowel.formants, vibrato);
            const auto input = harmonicStructure (voice.getReadPointer (0), length);
            for (int chunkLength : { 64, 512 })
            {
                const auto output = harmonicStructure (hardTuned (voice, chunkLength).getReadPointer (0), length);
                const auto what = std::string ("/") + vowel.name + "/ at " + std::to_string (f0) + " Hz, chunks of " + std::to_string (chunkLength);
                std::cout << "[ measure  ] " << what << ": periodicity above 1 kHz " << input.mean << " in, " << output.mean
                          << " out, " << 100.0 * output.shareKept << " % of frames at 0.9 or more\n";
                EXPECT_GE (input.shareKept, 0.99) << what;
                EXPECT_GE (output.shareKept, 0.95) << what;
            }
        }
    }
}
