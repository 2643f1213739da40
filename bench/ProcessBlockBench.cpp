#include <benchmark/benchmark.h>

#include "parameters/ParameterIds.h"
#include "processor/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace
{
// The block callback at 48 kHz stereo with the default settings (input stage, chain, output stage with
// the limiter, meters, bypass path and taps all running), for a host block size and a mode (0 LIVE,
// 1 POST with its default 2x oversampling).
void blockCallback (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const int blockSize = (int) state.range (0);

    auto processor = std::make_unique<CorvaneAudioProcessor>();
    auto* mode = processor->parameters.getParameter (ParameterIds::mode);
    mode->setValueNotifyingHost (mode->convertTo0to1 ((float) state.range (1)));
    processor->setPlayConfigDetails (2, 2, 48000.0, blockSize);
    processor->prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> noise (2, blockSize), buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            noise.setSample (ch, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true); // fresh host input each block (a copy of 2 x blockSize floats)
        processor->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
    processor->releaseResources();
}
} // namespace

BENCHMARK (blockCallback)->ArgNames ({ "block", "post" })->ArgsProduct ({ { 64, 512 }, { 0, 1 } })->Unit (benchmark::kMicrosecond);
