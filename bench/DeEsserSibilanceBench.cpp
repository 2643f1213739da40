// The De-Esser AUTO pass's final analysis, analyzeRollingCapture (1.0, 6.0): the newest 6 s of the rolling capture
// (a voice with sibilant bursts), framed, transformed and scored, then decided. It runs in one 33 ms tick of the
// panel's timer on the message thread, at 48, 96 and 192 kHz.

#include "SampleFrameCounters.h"
#include "support/Signals.h"
#include "ui/sections/DeEsserSibilanceAnalysis.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
void BM_DeEsserFinalAnalysis (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    const auto samples = (int) (6.0 * rate);
    // A vowel at about -20 dBFS with noise bursts of 120 ms every 600 ms.
    auto voice = Signals::samplesOf (Signals::harmonicComplex (1, samples, 200.0, rate, 0.3f));
    const auto hiss = Signals::samplesOf (Signals::noise (11, 1, samples, 0.1f));
    for (int i = 0; i < samples; ++i)
        if (i % (int) (0.6 * rate) < (int) (0.12 * rate))
            voice[(size_t) i] += hiss[(size_t) i];

    DeEsserCapture capture;
    auto fifo = std::make_unique<DeEsserCapture::Fifo>();
    for (int done = 0; done < samples;)
    {
        done += fifo->push (voice.data() + done, std::min (16384, samples - done));
        capture.drain (*fifo, rate);
    }

    DeEsserSibilanceAnalysis analysis;
    for (auto _ : state)
    {
        analysis.beginPass();
        benchmark::DoNotOptimize (analysis.analyse (capture, rate, 1.0f, 6.0));
        benchmark::DoNotOptimize (analysis.decide (true, {}));
    }
    countSampleFrames (state, samples);
}
} // namespace

BENCHMARK (BM_DeEsserFinalAnalysis)->Arg (48000)->Arg (96000)->Arg (192000)->Unit (benchmark::kMillisecond);
