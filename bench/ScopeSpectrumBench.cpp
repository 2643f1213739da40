// The scope's two analyses as one tick of its 60 Hz timer runs them with a voice arriving: the spectrum update (drain
// 800 new samples, window, transform, average, smooth, and a 528-point path across the 568 x 250 scope's plot) in POST
// (4096 points) and in LIVE (2048), and the mic-pre curve (two taps of 800 new samples, two transforms, the ratio and
// its path). "core_share_60Hz" is the share of one core the work takes at 60 ticks a second; the whole open editor
// may cost 5 %. Pushing the samples happens outside the timing.

#include "RunStatistics.h"
#include "bridge/MonoSumToFifo.h"
#include "support/Signals.h"
#include "ui/displays/scope/ScopeSpectrum.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int newSamples = 800; // a sixtieth of a second at 48 kHz
const juce::Rectangle<int> plot { 20, 44, 528, 186 };

struct Voice
{
    juce::AudioBuffer<float> tone = Signals::harmonicComplex (1, newSamples, 180.0, 48000.0);
    juce::AudioBuffer<float> louder = [this]
    {
        auto boosted = tone;
        boosted.applyGain (2.0f);
        return boosted;
    }();
};

void BM_ScopeSpectrumUpdate (benchmark::State& state)
{
    const bool live = state.range (0) != 0;
    const auto spectrum = std::make_unique<ScopeSpectrum>();
    const auto fifo = std::make_unique<SpscSampleFifo<32768>>();
    const Voice voice;
    spectrum->setLiveFft (live);

    ScopeFrame frame { -1, 10.0, plot, 48000.0 };
    const auto push = [&]
    {
        pushMonoSummedToFifo (*fifo, voice.tone);
        ++frame.index;
        frame.now += 1.0 / 60.0;
    };
    for (int i = 0; i < 8; ++i) // empties the FIFO once, then fills the ring
    {
        push();
        spectrum->update (fifo.get(), frame);
    }

    const auto before = spectrum->getUpdateCount();
    for (auto _ : state)
    {
        state.PauseTiming();
        push();
        state.ResumeTiming();
        benchmark::DoNotOptimize (spectrum->update (fifo.get(), frame));
    }
    if (spectrum->getUpdateCount() - before != (std::uint64_t) state.iterations())
        state.SkipWithError ("an update did not run");
    reportCoreShare (state, 60);
}

void BM_ScopeMicPreUpdate (benchmark::State& state)
{
    const auto spectrum = std::make_unique<ScopeSpectrum>();
    const auto in = std::make_unique<SpscSampleFifo<32768>>();
    const auto out = std::make_unique<SpscSampleFifo<32768>>();
    const Voice voice;
    auto& curve = spectrum->micPre;
    curve.micPreEnabled = true;
    curve.micPreDriveValue = 0.6f;

    ScopeFrame frame { -1, 10.0, plot, 48000.0 };
    const auto push = [&]
    {
        pushMonoSummedToFifo (*in, voice.tone);
        pushMonoSummedToFifo (*out, voice.louder);
        ++frame.index;
    };
    for (int i = 0; i < 8; ++i)
    {
        push();
        curve.update (in.get(), out.get(), spectrum->transform(), frame);
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        push();
        state.ResumeTiming();
        curve.update (in.get(), out.get(), spectrum->transform(), frame);
    }
    if (curve.micPreInCount < spectrum->transform().size())
        state.SkipWithError ("the curve never measured");
    reportCoreShare (state, 60);
}
} // namespace

BENCHMARK (BM_ScopeSpectrumUpdate)->ArgName ("live")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ScopeMicPreUpdate)->Unit (benchmark::kMicrosecond);
