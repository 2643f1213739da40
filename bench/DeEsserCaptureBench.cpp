// One drain of the De-Esser panel's analysis FIFO into its rolling capture at 192 kHz (the capture at its largest),
// as every 33 ms tick of the panel runs it: the FIFO full (32,767 samples, after the panel missed ticks) and one
// tick's worth (6,336 samples).

#include "ui/sections/DeEsserCapture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
void BM_DeEsserCaptureDrain (benchmark::State& state)
{
    const auto samples = (int) state.range (0);
    std::vector<float> voice ((size_t) samples);
    for (int i = 0; i < samples; ++i)
        voice[(size_t) i] = 0.1f * std::sin (0.05f * (float) i);
    auto fifo = std::make_unique<DeEsserCapture::Fifo>();
    DeEsserCapture capture;
    capture.fitTo (192000.0);
    for (auto _ : state)
    {
        state.PauseTiming();
        fifo->push (voice.data(), samples);
        state.ResumeTiming();
        benchmark::DoNotOptimize (capture.drain (*fifo, 192000.0));
    }
    if (capture.fill() == 0)
        state.SkipWithError ("nothing was drained");
    state.SetItemsProcessed (state.iterations() * samples);
}
} // namespace

BENCHMARK (BM_DeEsserCaptureDrain)->Arg (DeEsserCapture::Fifo::capacity - 1)->Arg (6336)->Unit (benchmark::kMicrosecond);
