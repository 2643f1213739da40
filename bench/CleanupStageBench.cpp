#include "dsp/clean/analyzers/AnalyzerCapture.h"
#include "dsp/engine/DspEngineCore.h"

#include "support/BreathTake.h"
#include "support/DenoiseFixture.h"
#include "support/Signals.h"

#include "BlockBench.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double cleanupRate = 48000.0;

/** One chunk through the cleanup stage in POST: the gate alone (arg 1 = 0) or every tool (arg 1 = 1). */
void cleanupStage (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    DspEngineCore core;
    core.prepareCleanup (cleanupRate, blockSize, 2);
    core.setUpForMode (false);
    core.cleanEnabled = core.gateEnabled = true;
    core.declickEnabled = core.denoiseEnabled = core.debreathEnabled = core.deroomEnabled = state.range (1) != 0;
    core.proGate.setParameters (0.5f, true, 5.0f, 100.0f);
    const auto input = Signals::noise (3, 2, blockSize, 0.2f);
    auto chunk = input;

    const juce::ScopedNoDenormals noDenormals; // as in the block callback
    for (auto _ : state)
    {
        chunk.makeCopyOf (input, true);
        benchmark::DoNotOptimize (core.processClean (chunk));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (cleanupStage)->Args ({ 64, 0 })->Args ({ 512, 0 })->Args ({ 512, 1 });

/** The de-noiser alone on 512-sample stereo blocks at 48 kHz, amount 0.8, presence 0.5: adaptive mode (arg 0 = 0,
    a ready analysis without a region) or profile mode with eight hum notches on the first two channels (arg 0 = 1). */
void denoise (benchmark::State& state)
{
    constexpr int blockSize = 512;
    const bool profileMode = state.range (0) != 0;

    ZuvovIvez::NoiseAnalyzer analyzer;
    auto profile = DenoiseFixture::floorsAt (-50.0f, profileMode);
    profile.humFundamentalHz = 50.0f;
    profile.humLevelDb.fill (12.0f);
    DenoiseFixture::publish (analyzer, profile);

    ZuvovIvez::ProDenoise tool;
    DenoiseFixture::follow (tool, analyzer, cleanupRate, 2, 0.8f);
    tool.presence = 0.5f;

    juce::AudioBuffer<float> deltaBus (2, blockSize);
    tool.deltaBus = &deltaBus;
    timeBlocks (state, Signals::noise (5, 2, 48000, 0.1f), blockSize,
                [&] (auto& chunk, int)
                {
                    deltaBus.clear();
                    juce::dsp::AudioBlock<float> block (chunk);
                    tool.process (block);
                });
    state.counters["reduction_db"] = tool.reductionDb;
}
BENCHMARK (denoise)->ArgName ("profile")->Arg (0)->Arg (1);

/** The de-click alone, 48 kHz stereo, on speech-like syllables with a click every 20 ms: following a map that holds
    every click (arg 1 = 1, a repair every 20 ms, widths 3 to 24) or its own detector (arg 1 = 0). */
void declick (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    const bool mapMode = state.range (1) != 0;
    constexpr int length = 1 << 18;
    auto source = Signals::speechLikeBursts (2, length, cleanupRate, 5);
    auto map = std::make_unique<ZuvovIvez::ClickMap>();

    for (int at = 500; at < length - 64; at += 960)
    {
        for (int ch = 0; ch < 2; ++ch)
            source.setSample (ch, at, source.getSample (ch, at) + (at % 1920 == 500 ? 0.6f : -0.6f));
        map->regions.push_back ({ at, 3 + (at / 960) % 22, 1.0f, 1.0f, 0 });
    }

    ZuvovIvez::ClickAnalyzer analyzer;
    analyzer.beginAnalysis();
    analyzer.publishResult (std::move (map));

    ZuvovIvez::ProDeclick stage;
    stage.prepare (cleanupRate, 2);
    stage.clickAnalyzer = &analyzer;
    timeBlocks (state, source, blockSize,
                [&] (auto& block, int start)
                {
                    stage.clickPosition = mapMode ? start : -1;
                    stage.process (block);
                });
}
BENCHMARK (declick)->ArgNames ({ "block", "map" })->Args ({ 512, 0 })->Args ({ 512, 1 })->Args ({ 64, 1 });

/** The de-room alone, 48 kHz stereo, with its delta bus: general mode with amount, tail and presence up (arg 1 = 0), or
    map mode following a map of 200 room tails (arg 1 = 1). */
void deroom (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    const bool mapMode = state.range (1) != 0;
    constexpr int64_t spacing = 24000;

    ZuvovIvez::ProDeroom deroom;
    deroom.prepare (cleanupRate, blockSize, 2);
    deroom.amount.setCurrentAndTargetValue (0.7f);
    deroom.tailMs.setCurrentAndTargetValue (250.0f);
    deroom.presence = 0.6f;

    ZuvovIvez::RoomAnalyzer room;
    auto map = std::make_unique<ZuvovIvez::RoomMap>();

    for (int64_t i = 0; mapMode && i < 200; ++i)
        map->regions.push_back ({ i * spacing, i * spacing + 16000, i * spacing + 2000, i * spacing + 10000, 0.9f, { 0.8f, 0.6f, 0.5f, 0.3f } });

    room.beginAnalysis();
    room.publishResult (std::move (map));
    deroom.roomAnalyzer = &room;

    juce::AudioBuffer<float> deltaBus (2, blockSize);
    deroom.deltaBus = &deltaBus;
    int64_t position = 0;

    timeBlocks (state, Signals::speechLikeBursts (2, 96000, cleanupRate, 3), blockSize,
                [&] (auto& chunk, int)
                {
                    deltaBus.clear();
                    deroom.roomPosition = position;
                    deroom.process (chunk);
                    position = (position + blockSize) % (200 * spacing);
                });
}
BENCHMARK (deroom)->Args ({ 512, 0 })->Args ({ 512, 1 })->Args ({ 64, 1 });

/** The de-breath alone, 48 kHz stereo, with its delta bus, amount 1 and sensitivity 0.5, on a take with a breath in
    every pause: its own detector (arg 1 = 0, a ready analysis without a region; it selects two percentiles of 400
    level snapshots every 10 ms) or map mode following the take's breaths (arg 1 = 1, two lookups per sample). */
void debreath (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    const bool mapMode = state.range (1) != 0;

    static const auto take = BreathTakes::makeTake (cleanupRate, 20.0, 9);
    const auto length = (int) take.samples.size();
    juce::AudioBuffer<float> voice (2, length);
    for (int ch = 0; ch < 2; ++ch)
        voice.copyFrom (ch, 0, take.samples.data(), length, ch == 0 ? 1.0f : 0.7f);

    ZuvovIvez::BreathAnalyzer breath;
    auto map = std::make_unique<ZuvovIvez::BreathMap>();
    for (const auto& interval : take.breaths)
        if (mapMode)
            map->regions.push_back ({ interval.start, interval.end, interval.start + 480, interval.end - 960, 0.9f, 0.5f });
    breath.beginAnalysis();
    breath.publishResult (std::move (map));

    ZuvovIvez::ProDeBreath tool;
    tool.prepare (cleanupRate, blockSize, 2);
    tool.amount.setCurrentAndTargetValue (1.0f);
    tool.sensitivity.setCurrentAndTargetValue (0.5f);
    tool.analyzer = &breath;

    juce::AudioBuffer<float> deltaBus (2, blockSize);
    tool.deltaBus = &deltaBus;
    timeBlocks (state, voice, blockSize,
                [&] (auto& chunk, int start)
                {
                    deltaBus.clear();
                    tool.timelinePos = start;
                    tool.process (chunk);
                });
    state.counters["gain_db"] = tool.gainDb;
}
BENCHMARK (debreath)->ArgNames ({ "block", "map" })->Args ({ 512, 0 })->Args ({ 512, 1 })->Args ({ 64, 0 });

/** A chunk's capture into the four idle analyzers. */
void analyzerCapture (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    ZuvovIvez::BreathAnalyzer breath;
    ZuvovIvez::RoomAnalyzer room;
    ZuvovIvez::NoiseAnalyzer noiseAnalyzer;
    ZuvovIvez::ClickAnalyzer click;
    const auto input = Signals::noise (3, 2, blockSize, 0.2f);
    int64_t position = 0;

    const juce::ScopedNoDenormals noDenormals; // as in the block callback
    for (auto _ : state)
    {
        if (breath.captureLen + blockSize > breath.captureLimit)
        {
            state.PauseTiming();
            for (ZuvovIvez::TrackAnalyzerBase* a : { (ZuvovIvez::TrackAnalyzerBase*) &breath, (ZuvovIvez::TrackAnalyzerBase*) &room,
                                                     (ZuvovIvez::TrackAnalyzerBase*) &noiseAnalyzer, (ZuvovIvez::TrackAnalyzerBase*) &click })
                a->prepareForCapture (cleanupRate, 2);
            state.ResumeTiming();
        }

        ZuvovIvez::captureChunkForIdleAnalyzers (breath, room, noiseAnalyzer, click, input.getReadPointer (0), input.getReadPointer (1),
                                                 blockSize, position, true);
        position += blockSize;
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (analyzerCapture)->Arg (512);

/** One breath-map lookup per sample of a chunk, over a map of 2000 breaths. */
void breathLookup (benchmark::State& state)
{
    ZuvovIvez::BreathAnalyzer breath;
    auto map = std::make_unique<ZuvovIvez::BreathMap>();

    for (int64_t i = 0; i < 2000; ++i)
        map->regions.push_back ({ i * 24000, i * 24000 + 9000, i * 24000 + 500, i * 24000 + 8000, 0.8f, 0.5f });

    breath.beginAnalysis();
    breath.publishResult (std::move (map));
    int64_t position = 0;

    const juce::ScopedNoDenormals noDenormals; // as in the block callback
    for (auto _ : state)
    {
        float sum = 0.0f;

        for (int i = 0; i < 512; ++i)
            sum += breath.queryPosition (position + i);

        benchmark::DoNotOptimize (sum);
        position = (position + 512) % (2000 * 24000);
    }

    state.SetItemsProcessed (state.iterations() * 512);
}
BENCHMARK (breathLookup);
} // namespace
