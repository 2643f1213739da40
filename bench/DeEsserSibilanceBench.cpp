// The De-Esser AUTO pass's final analysis of the newest 6 s of the rolling capture (a voice with sibilant bursts):
// framed, transformed and scored, then decided. At 48 kHz it runs whole in one 33 ms tick of the panel's timer on the
// message thread; at 96 and 192 kHz it runs a tick's share of frames at a time over a few ticks. Measured: the whole
// analysis at once, and its heaviest tick (the copy of the audio and the first share of frames).

#include "SampleFrameCounters.h"
#include "support/Signals.h"
#include "ui/sections/DeEsserSection.h"
#include "ui/sections/DeEsserSibilanceAnalysis.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
/** 6 s of a vowel at about -20 dBFS with noise bursts of 120 ms every 600 ms, captured at the rate. */
std::unique_ptr<DeEsserCapture> capturedVoice (double rate)
{
    const auto samples = (int) (6.0 * rate);
    auto voice = Signals::samplesOf (Signals::harmonicComplex (1, samples, 200.0, rate, 0.3f));
    const auto hiss = Signals::samplesOf (Signals::noise (11, 1, samples, 0.1f));
    for (int i = 0; i < samples; ++i)
        if (i % (int) (0.6 * rate) < (int) (0.12 * rate))
            voice[(size_t) i] += hiss[(size_t) i];

    auto capture = std::make_unique<DeEsserCapture>();
    auto fifo = std::make_unique<DeEsserCapture::Fifo>();
    for (int done = 0; done < samples;)
    {
        done += fifo->push (voice.data() + done, std::min (16384, samples - done));
        capture->drain (*fifo, rate);
    }
    return capture;
}

void BM_DeEsserFinalAnalysis (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    const auto capture = capturedVoice (rate);
    DeEsserSibilanceAnalysis analysis;
    for (auto _ : state)
    {
        analysis.beginPass();
        benchmark::DoNotOptimize (analysis.analyse (*capture, rate, 1.0f, 6.0));
        benchmark::DoNotOptimize (analysis.decide (true, {}));
    }
    countSampleFrames (state, capture->fill());
}

void BM_DeEsserFinalAnalysisHeaviestTick (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    const auto capture = capturedVoice (rate);
    DeEsserSibilanceAnalysis analysis;
    for (auto _ : state)
    {
        analysis.beginPass();
        benchmark::DoNotOptimize (analysis.beginAnalysis (*capture, rate, 1.0f, 6.0));
        benchmark::DoNotOptimize (analysis.analyseFrames (DeEsserSection::analysisFramesPerTick));
    }
}
} // namespace

BENCHMARK (BM_DeEsserFinalAnalysis)->Arg (48000)->Arg (96000)->Arg (192000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DeEsserFinalAnalysisHeaviestTick)->Arg (48000)->Arg (96000)->Arg (192000)->Unit (benchmark::kMillisecond);
