#include "dsp/engine/DeEsserProcessor.h"

#include "BlockBench.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
/** One second of a 200 Hz voiced tone with a noise burst every 250 ms, stereo, so the detector and the gain work. */
juce::AudioBuffer<float> voiceWithBursts (double rate)
{
    const int length = (int) rate;
    juce::AudioBuffer<float> buffer (2, length);
    juce::Random random (7);
    for (int i = 0; i < length; ++i)
    {
        const double t = (double) i / rate;
        float x = 0.0f;
        for (int k = 1; k <= 20; ++k)
            x += (float) (0.3 / k * std::sin (juce::MathConstants<double>::twoPi * 200.0 * k * t));
        if (std::fmod (t, 0.25) < 0.06)
            x += 0.2f * (random.nextFloat() * 2.0f - 1.0f);
        buffer.setSample (0, i, x);
        buffer.setSample (1, i, 0.9f * x);
    }
    return buffer;
}

/** Blocks through a running de-esser. Arguments: rate in Hz, block size. Items are sample frames (both channels). */
void deEsserBlock (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const int blockSize = (int) state.range (1);
    DeEsserProcessor stage;
    stage.prepare ({ rate, (juce::uint32) blockSize, 2 });
    stage.running = true;
    stage.setParameters ({ 0.7f, 6500.0f, 0.62f, 0.7f, 90.0f });

    timeBlocks (state, voiceWithBursts (rate), blockSize, [&] (auto& block, int)
                { stage.process (block); });
}
} // namespace

BENCHMARK (deEsserBlock)
    ->ArgNames ({ "rate", "block" })
    ->Args ({ 48000, 64 })
    ->Args ({ 48000, 512 })
    ->Args ({ 96000, 64 })
    ->Args ({ 96000, 512 });
