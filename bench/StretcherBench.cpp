#include "dsp/pitch/spectral/SpectralStretch.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
/** Two seconds of a 180 Hz voiced tone with a slow vibrato and a breath of noise at 48 kHz. */
std::vector<float> voicedTone()
{
    constexpr double rate = 48000.0;
    std::vector<float> samples ((size_t) (2 * rate));
    double phase = 0.0;
    unsigned noise = 1;

    for (auto& x : samples)
    {
        const auto hz = 180.0 * (1.0 + 0.01 * std::sin (phase * 0.03));
        phase += 2.0 * M_PI * hz / rate;
        double v = 0.0;

        for (int k = 1; k <= 30; ++k)
            v += 0.3 / k * std::sin (k * phase);

        noise = noise * 1664525u + 1013904223u;
        x = (float) v + 0.01f * ((float) (noise >> 8) / 16777216.0f - 0.5f);
    }

    return samples;
}

/** Chunks through the stretcher at 48 kHz, shifting by half a semitone with formant compensation, as the POST
    tuning road runs it. Argument: chunk size. Items are samples. Every spectral step of a hop runs at one output
    sample, so the calls that hold a block are the expensive ones: their mean (block_call_us) and the worst single
    call (worst_call_us, which on a busy machine also catches the scheduler) are reported beside the mean per sample. */
void spectralStretchChunk (benchmark::State& state)
{
    const int chunk = (int) state.range (0);
    spectral::stretch::SpectralStretch<float> stretch;
    stretch.configure (1, 2880, 720);
    stretch.setPitchFactor (std::pow (2.0f, 0.5f / 12.0f), 0.18f);
    stretch.setFormantScale (1.0f, true);
    stretch.reset();

    const auto source = voicedTone();
    std::vector<float> output ((size_t) chunk);
    constexpr std::int64_t hop = 720;
    size_t position = 0;
    std::int64_t done = 0, blockCalls = 0;
    double worstNs = 0.0, blockCallNs = 0.0;

    const juce::ScopedNoDenormals noDenormals; // as in the block callback
    for (auto _ : state)
    {
        if (position + (size_t) chunk > source.size())
            position = 0;

        const float* in = source.data() + position;
        float* out = output.data();
        const auto start = std::chrono::steady_clock::now();
        stretch.process (&in, chunk, &out, chunk);
        const auto ns = std::chrono::duration<double, std::nano> (std::chrono::steady_clock::now() - start).count();
        worstNs = std::max (worstNs, ns);

        if (done % hop == 0 || done / hop != (done + chunk - 1) / hop)
        {
            blockCallNs += ns;
            ++blockCalls;
        }

        done += chunk;
        position += (size_t) chunk;
        benchmark::DoNotOptimize (output.data());
    }

    state.SetItemsProcessed (state.iterations() * chunk);
    state.counters["ns_per_sample"] = benchmark::Counter ((double) state.iterations() * chunk,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["block_call_us"] = blockCalls > 0 ? blockCallNs / (double) blockCalls / 1000.0 : 0.0;
    state.counters["worst_call_us"] = worstNs / 1000.0;
}
} // namespace

BENCHMARK (spectralStretchChunk)->ArgName ("chunk")->Arg (64)->Arg (512);
