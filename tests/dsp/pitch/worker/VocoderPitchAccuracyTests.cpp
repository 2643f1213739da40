#include "dsp/pitch/worker/VocoderPitchEngine.h"
#include "dsp/pitch/worker/WorkerDrive.h"
#include "support/Measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

// What the worker does to a 200 Hz synthetic vowel (/a/ with formants at 700, 1220 and 2600 Hz) at 44.1 kHz. The
// figures measured are printed; the bounds are what the Character module needs of it.

namespace
{
constexpr double rate = 44100.0;

/** The worker's output once it has settled: from half a second after its latency on. */
std::vector<float> shifted (float pitchRatio, float formantRatio)
{
    VocoderPitchEngine engine;
    engine.setUp (rate);
    engine.setVoiceRatios (0, pitchRatio, formantRatio);
    const auto output = WorkerDrive::run (engine, WorkerDrive::voice (200.0, rate, 2.5));
    const auto settled = (size_t) (engine.latencySamples + rate / 2);
    return { output.begin() + (long) settled, output.end() };
}

/** The strongest resonance of an envelope between two frequencies. */
double envelopePeakHz (const std::vector<double>& envelope, int fftSize, double lowHz, double highHz)
{
    const double binHz = rate / fftSize;
    return Measures::logParabolicPeak (envelope.data(), (size_t) std::ceil (lowHz / binHz), (size_t) (highHz / binHz)) * binHz;
}
} // namespace

TEST (VocoderPitchAccuracy, AnOctaveDownOrUpLandsWithinFiveCents)
{
    struct Case
    {
        float ratio;
        double expectedHz, lowHz, highHz;
    };
    const double inputRms = Measures::rms (WorkerDrive::voice (200.0, rate, 1.0));
    for (const auto& c : { Case { 0.5f, 100.0, 75.0, 130.0 }, Case { 2.0f, 400.0, 330.0, 470.0 } })
    {
        const auto output = shifted (c.ratio, 1.0f);
        ASSERT_GE (output.size(), 65536u);
        const double hz = Measures::peakFrequency (output.data(), (int) output.size(), rate, c.lowHz, c.highHz);
        const double cents = Measures::cents (hz, c.expectedHz);
        const double levelDb = Measures::decibels (Measures::rms (output) / inputRms);
        std::printf ("[ measure  ] pitch ratio %.1f: fundamental %.3f Hz, %+.2f cents from %.0f Hz; level %+.1f dB\n", c.ratio,
                     hz, cents, c.expectedHz, levelDb);
        EXPECT_LT (std::abs (cents), 5.0) << c.ratio;
        EXPECT_LT (std::abs (levelDb), 6.0) << c.ratio << ": the voice keeps about its level";
    }
}

TEST (VocoderPitchAccuracy, AFormantRatioOf1Point2MovesTheEnvelopePeaksUpBy1Point2)
{
    // The envelopes the synthesizer is handed: the analysed one with formant ratio 1 (and pitch ratio 1), the warped
    // one with 1.2; the last frame queued in each.
    const auto lastHandedEnvelope = [] (float formantRatio)
    {
        VocoderPitchEngine engine;
        engine.setUp (rate);
        engine.setVoiceRatios (0, 1.0f, formantRatio);
        WorkerDrive::run (engine, WorkerDrive::voice (200.0, rate, 1.0));
        auto& synth = engine.voices[0].synth;
        const int slot = synth.slotIndex (synth.head_slot - 1);
        const double* row = synth.spectrogramRow (slot, 0);
        return std::vector<double> (row, row + synth.bins());
    };
    const auto plain = lastHandedEnvelope (1.0f);
    const auto warped = lastHandedEnvelope (1.2f);

    struct Formant
    {
        const char* name;
        double lowHz, highHz;
    };
    for (const auto& f : { Formant { "F1", 500.0, 950.0 }, Formant { "F2", 1000.0, 1450.0 } })
    {
        const double before = envelopePeakHz (plain, 2048, f.lowHz, f.highHz);
        const double after = envelopePeakHz (warped, 2048, 1.2 * f.lowHz, 1.2 * f.highHz);
        std::printf ("[ measure  ] %s: %.1f Hz moved to %.1f Hz, ratio %.4f\n", f.name, before, after, after / before);
        EXPECT_NEAR (after / before, 1.2, 0.036) << f.name;
    }
}
