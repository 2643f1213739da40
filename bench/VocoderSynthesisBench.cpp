#include "dsp/pitch/vocoder/VocoderSynthesizer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// The synthesizer as the Character worker runs it at 44.1 kHz with an FFT of 2048: one second of 5 ms frames handed
// over one at a time, every 64-sample buffer taken as it comes. Voiced frames (150 Hz with vibrato, aperiodicity
// rising with frequency) render seven FFTs per pulse; unvoiced ones four per pulse at 500 pulses a second. Items are
// output samples.

namespace
{
constexpr int synthesisRate = 44100;
constexpr int fftSize = 2048;
constexpr int framesPerSecond = 200;

void renderOneSecond (benchmark::State& state, bool voiced)
{
    vocoder::VocoderSynthesizer synth;
    vocoder::InitializeSynthesizer (synthesisRate, 5.0, fftSize, 64, 100, &synth);

    const int bins = synth.bins();
    std::vector<double> envelope ((size_t) bins), aperiodicity ((size_t) bins);
    for (int k = 0; k < bins; ++k)
    {
        const double hz = (double) k * synthesisRate / fftSize;
        envelope[(size_t) k] = 1.0e-3 / (1.0 + std::pow (hz / 800.0, 2.0));
        aperiodicity[(size_t) k] = std::min (0.9, 0.05 + hz / 20000.0);
    }
    const double* envelopeRow = envelope.data();
    const double* aperiodicityRow = aperiodicity.data();

    std::int64_t samples = 0;
    for (auto _ : state)
    {
        vocoder::RefreshSynthesizer (&synth);
        for (int frame = 0; frame < framesPerSecond; ++frame)
        {
            const double f0 = voiced ? 150.0 * (1.0 + 0.02 * std::sin (frame * 0.17)) : 0.0;
            vocoder::AddParameters (&f0, 1, &envelopeRow, &aperiodicityRow, &synth);
            while (vocoder::Synthesis2 (&synth) == 1)
            {
                benchmark::DoNotOptimize (synth.buffer.data());
                samples += synth.buffer_size;
            }
        }
    }

    state.SetItemsProcessed (samples);
    vocoder::DestroySynthesizer (&synth);
}

void synthesiseVoicedSecond (benchmark::State& state)
{
    renderOneSecond (state, true);
}

void synthesiseUnvoicedSecond (benchmark::State& state)
{
    renderOneSecond (state, false);
}
} // namespace

BENCHMARK (synthesiseVoicedSecond)->Unit (benchmark::kMillisecond);
BENCHMARK (synthesiseUnvoicedSecond)->Unit (benchmark::kMillisecond);
