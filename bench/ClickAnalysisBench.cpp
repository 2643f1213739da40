#include "support/ClickMaterial.h"

#include "WholeAnalysisBench.h"

#include <benchmark/benchmark.h>

namespace
{
/** One click analysis of a full capture, 60 s of stereo at 48 kHz captured in 512-sample blocks, on the click worker:
    voice phrases with clicks in their pauses (arg 0 = 0) or loud white noise (arg 0 = 1). Each run compacts the
    capture again, so every iteration does the whole work. */
void clickAnalysis (benchmark::State& state)
{
    constexpr double rate = 48000.0;
    const auto audio = state.range (0) == 0
                           ? ClickMaterial::make (2, 60.0, rate, ClickMaterial::Recipe { ClickMaterial::Recipe::Where::quietPlaces }, 5).audio
                           : Signals::noise (5, 2, (int) (60.0 * rate), 0.2f);
    auto analyzer = ClickMaterial::captured (audio, rate);
    timeWholeAnalysis (state, *analyzer, audio.getNumSamples(), [&]
                       { return analyzer->regionCount.load(); });
    state.counters["regions"] = (double) analyzer->regionCount.load();
}
BENCHMARK (clickAnalysis)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
} // namespace
