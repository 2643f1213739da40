#include "BlockBench.h"
#include "support/ChainWithoutOversampling.h"

#include <benchmark/benchmark.h>

namespace
{
// One block through the Vocal Suite of a chain with the Delay (Tape, with saturation, ducking, feedback and width) and
// the Reverb (Hall, with saturation, ducking and predelay) both on, at 48 kHz, stereo. Argument: block size.
void vocalSuiteBlock (benchmark::State& state)
{
    constexpr double rate = 48000.0;
    const int blockSize = (int) state.range (0);

    DspEngineCore core;
    prepareWithoutOversampling (core, rate, blockSize);
    core.setUpForMode (true);

    auto& s = core.suite;
    s.effectOn = s.effectDelayOn = s.effectReverbOn = true;
    s.hostTempoBpm = 120.0;
    s.delayParams.mode = VocalDelay::tape;
    s.delayParams.timeMs = 380.0f;
    s.delayParams.feedback = 0.6f;
    s.delayParams.saturation = 0.6f;
    s.delayParams.duck = 0.7f;
    s.delayParams.width = 0.5f;
    s.reverbParams.mode = VocalReverb::hall;
    s.reverbParams.size = 0.7f;
    s.reverbParams.predelayMs = 30.0f;
    s.reverbParams.saturation = 0.5f;
    s.reverbParams.duck = 0.6f;

    // A voice-like input that comes and goes, so the ducking moves.
    juce::AudioBuffer<float> source (2, 48000);
    juce::Random random (1);
    for (int i = 0; i < source.getNumSamples(); ++i)
    {
        const float envelope = (i / 6000) % 2 == 0 ? 0.5f : 0.02f;
        for (int ch = 0; ch < 2; ++ch)
            source.setSample (ch, i, envelope * (random.nextFloat() * 2.0f - 1.0f));
    }

    timeBlocks (state, source, blockSize, [&] (auto& block, int)
                { core.processEffects (block); });
}
} // namespace

BENCHMARK (vocalSuiteBlock)->ArgName ("block")->Arg (64)->Arg (512);
