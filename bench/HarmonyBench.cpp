#include "BlockBench.h"
#include "support/ChainWithoutOversampling.h"

#include <benchmark/benchmark.h>

namespace
{
// One block through Harmony on the POST chain at 48 kHz, stereo, on a sung vowel with vibrato. Every voice runs its
// shifter whatever its choice, so two pitched voices and a Double cost the three shifters and the Double at once.
// Arguments: block size, and whether the third voice is the Double (else a third pitched voice).
void harmonyBlock (benchmark::State& state)
{
    constexpr double rate = 48000.0;
    const int blockSize = (int) state.range (0);
    const bool withDouble = state.range (1) != 0;

    DspEngineCore core;
    prepareWithoutOversampling (core, rate, blockSize);
    core.setUpForMode (false);

    auto& s = core.suite;
    s.effectOn = s.effectHarmonyOn = true;
    s.effectHarmonyVoices = { 4, 1, withDouble ? 7 : 6 };
    s.effectHarmonyLevels = { 0.8f, 0.6f, 0.5f };
    s.effectHarmonyMix = 0.6f;
    s.effectHarmonyWidth = 0.6f;
    s.effectHarmonyScaleAware = true;
    s.inKey = { 196.0f, 0.9f, 0, 0, true };

    timeBlocks (state, sungVowelWithVibrato (rate), blockSize, [&] (auto& block, int)
                { core.processHarmony (block); });
}
} // namespace

BENCHMARK (harmonyBlock)->ArgNames ({ "block", "double" })->Args ({ 64, 1 })->Args ({ 512, 1 })->Args ({ 64, 0 })->Args ({ 512, 0 });
