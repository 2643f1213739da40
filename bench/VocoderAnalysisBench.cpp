#include "dsp/pitch/vocoder/F0Analysis.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

// The F0 analysis as the Character worker runs it: EstimateF0 and RefineF0 over one 8192-sample window at 44.1 kHz,
// and over a whole second of audio at once.

namespace
{
constexpr int rate = 44100;

/** A voiced sound: 150 Hz with a slow vibrato, harmonics at 1/k up to 5 kHz. */
std::vector<double> vowel (int length)
{
    std::vector<double> x ((size_t) length);
    double cycles = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double f0 = 150.0 * (1.0 + 0.02 * std::sin (2.0 * std::numbers::pi * 5.5 * i / rate));
        for (int k = 1; k * 150.0 < 5000.0; ++k)
            x[(size_t) i] += 0.1 / k * std::sin (2.0 * std::numbers::pi * k * cycles);
        cycles += f0 / rate;
    }
    return x;
}

void analyse (benchmark::State& state, bool refine)
{
    const auto length = (int) state.range (0);
    const auto x = vowel (length);
    vocoder::F0EstimateOption option {};
    vocoder::InitializeF0EstimateOption (&option);
    const int frames = vocoder::GetFrameCountForF0 (rate, length, option.frame_period);
    std::vector<double> times ((size_t) frames), f0 ((size_t) frames), refined ((size_t) frames);

    for (auto _ : state)
    {
        vocoder::EstimateF0 (x.data(), length, rate, &option, times.data(), f0.data());
        if (refine)
            vocoder::RefineF0 (x.data(), length, rate, times.data(), f0.data(), frames, refined.data());
        benchmark::DoNotOptimize (refined.data());
        benchmark::DoNotOptimize (f0.data());
    }

    state.SetItemsProcessed (state.iterations() * length); // samples
}

void estimateF0 (benchmark::State& state)
{
    analyse (state, false);
}

void estimateAndRefineF0 (benchmark::State& state)
{
    analyse (state, true);
}
} // namespace

BENCHMARK (estimateF0)->Arg (8192)->Arg (rate)->Unit (benchmark::kMillisecond);
BENCHMARK (estimateAndRefineF0)->Arg (8192)->Arg (rate)->Unit (benchmark::kMillisecond);
