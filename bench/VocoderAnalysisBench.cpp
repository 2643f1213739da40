#include "dsp/pitch/vocoder/Aperiodicity.h"
#include "dsp/pitch/vocoder/F0Analysis.h"
#include "dsp/pitch/vocoder/SpectralEnvelope.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

// The analysis as the Character worker runs it at 44.1 kHz: EstimateF0 and RefineF0 over one 8192-sample window and
// over a whole second of audio at once; EstimateEnvelope and EstimateAperiodicity for one voiced frame and for the 201
// voiced frames of a second (items are frames).

namespace
{
constexpr int analysisRate = 44100;

/** A voiced sound: 150 Hz with a slow vibrato, harmonics at 1/k up to 5 kHz. */
std::vector<double> vowel (int length)
{
    std::vector<double> x ((size_t) length);
    double cycles = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double f0 = 150.0 * (1.0 + 0.02 * std::sin (2.0 * std::numbers::pi * 5.5 * i / analysisRate));
        for (int k = 1; k * 150.0 < 5000.0; ++k)
            x[(size_t) i] += 0.1 / k * std::sin (2.0 * std::numbers::pi * k * cycles);
        cycles += f0 / analysisRate;
    }
    return x;
}

void analyse (benchmark::State& state, bool refine)
{
    const auto length = (int) state.range (0);
    const auto x = vowel (length);
    vocoder::F0EstimateOption option {};
    vocoder::InitializeF0EstimateOption (&option);
    const int frames = vocoder::GetFrameCountForF0 (analysisRate, length, option.frame_period);
    std::vector<double> times ((size_t) frames), f0 ((size_t) frames), refined ((size_t) frames);

    for (auto _ : state)
    {
        vocoder::EstimateF0 (x.data(), length, analysisRate, &option, times.data(), f0.data());
        if (refine)
            vocoder::RefineF0 (x.data(), length, analysisRate, times.data(), f0.data(), frames, refined.data());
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

/** Voiced 5 ms frames at the vowel's nominal F0, as many as the argument asks, over a second of the vowel. */
struct SpectralFrames
{
    explicit SpectralFrames (int count)
        : x (vowel (analysisRate)), times ((size_t) count), f0 ((size_t) count, 150.0)
    {
        for (int i = 0; i < count; ++i)
            times[(size_t) i] = count == 1 ? 0.5 : i * 0.005;
    }

    /** Rows of fftSize / 2 + 1 values, one per frame, and their pointers. */
    double** rows (int fftSize)
    {
        store.assign (times.size(), std::vector<double> ((size_t) fftSize / 2 + 1));
        for (auto& row : store)
            pointers.push_back (row.data());
        return pointers.data();
    }

    std::vector<double> x, times, f0;
    std::vector<std::vector<double>> store;
    std::vector<double*> pointers;
};

void estimateEnvelope (benchmark::State& state)
{
    SpectralFrames frames ((int) state.range (0));
    vocoder::EnvelopeOption option {};
    vocoder::InitializeEnvelopeOption (analysisRate, &option);
    auto** rows = frames.rows (option.fft_size);

    for (auto _ : state)
    {
        vocoder::EstimateEnvelope (frames.x.data(), analysisRate, analysisRate, frames.times.data(), frames.f0.data(), (int) frames.times.size(), &option, rows);
        benchmark::DoNotOptimize (rows[0]);
    }

    state.SetItemsProcessed (state.iterations() * state.range (0));
}

void estimateAperiodicity (benchmark::State& state)
{
    SpectralFrames frames ((int) state.range (0));
    vocoder::AperiodicityOption option {};
    vocoder::InitializeAperiodicityOption (&option);
    constexpr int fftSize = 2048; // the envelope's at 44.1 kHz
    auto** rows = frames.rows (fftSize);

    for (auto _ : state)
    {
        vocoder::EstimateAperiodicity (frames.x.data(), analysisRate, analysisRate, frames.times.data(), frames.f0.data(), (int) frames.times.size(), fftSize,
                                       &option, rows);
        benchmark::DoNotOptimize (rows[0]);
    }

    state.SetItemsProcessed (state.iterations() * state.range (0));
}
} // namespace

BENCHMARK (estimateF0)->Arg (8192)->Arg (analysisRate)->Unit (benchmark::kMillisecond);
BENCHMARK (estimateAndRefineF0)->Arg (8192)->Arg (analysisRate)->Unit (benchmark::kMillisecond);
BENCHMARK (estimateEnvelope)->Arg (1)->Arg (201)->Unit (benchmark::kMillisecond);
BENCHMARK (estimateAperiodicity)->Arg (1)->Arg (201)->Unit (benchmark::kMillisecond);
