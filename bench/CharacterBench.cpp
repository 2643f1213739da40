#include "BlockBench.h"
#include "support/ChainWithoutOversampling.h"

#include <benchmark/benchmark.h>

namespace
{
// Character on the POST chain at 48 kHz, stereo, on a sung vowel with vibrato, on the shift path an octave down with
// formant, body, drive and sub-octave (both engines run whatever the blend). Arguments: block size, and whether the
// host renders offline. In real time the pitch worker runs on its own thread, so the time is the render thread's own
// share per block; offline the render thread runs the worker's chunks too, and the time per sample frame includes
// them.
void characterBlock (benchmark::State& state)
{
    constexpr double rate = 48000.0;
    const int blockSize = (int) state.range (0);
    const bool offline = state.range (1) != 0;

    DspEngineCore core;
    prepareWithoutOversampling (core, rate, blockSize);
    core.setUpForMode (false);
    core.vocoderShifter.workerEnabled = ! offline;

    auto& s = core.suite;
    s.effectOn = s.effectCharacterOn = true;
    s.effectCharacterPitch = -12.0f;
    s.effectCharacterShift = 0.2f;
    s.effectCharacterMonster = 0.4f;
    s.effectCharacterDrive = 0.3f;
    s.effectCharacterSub = 0.5f;
    s.effectCharacterMix = s.characterMixSmoothed = 0.8f;

    timeBlocks (state, sungVowelWithVibrato (rate), blockSize, [&] (auto& block, int)
                { core.processCharacter (block); });
    state.counters["offline_shortfalls"] = core.vocoderShifter.offlineShortfalls.load();
}
} // namespace

BENCHMARK (characterBlock)
    ->ArgNames ({ "block", "offline" })
    ->Args ({ 64, 0 })
    ->Args ({ 512, 0 })
    ->Args ({ 64, 1 })
    ->Args ({ 512, 1 })
    ->Unit (benchmark::kMicrosecond);
