#include "dsp/clean/media/TrackMediaGathering.h"
#include "processor/PluginProcessor.h"

#include "support/Signals.h"

#include "SampleFrameCounters.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace
{
constexpr double fileRate = 44100.0;
constexpr int minutes = 10;

/** Ten minutes of a voice-like take, 16-bit stereo at 44.1 kHz, written once to the temporary folder. */
const juce::File& tenMinutesOnDisk()
{
    static const juce::TemporaryFile file (".wav");
    static const bool written = []
    {
        const auto minute = Signals::speechLikeBursts (2, (int) (60 * fileRate), fileRate, 11);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            file.getFile().createOutputStream().release(), fileRate, 2, 16, {}, 0));
        for (int m = 0; m < minutes; ++m)
            writer->writeFromAudioSampleBuffer (minute, 0, minute.getNumSamples());
        return true;
    }();
    juce::ignoreUnused (written);
    return file.getFile();
}

/** A worker's read of the take as one media item for a 48 kHz processor: blocks of 16384 frames, the mean of the
    two channels, linear conversion to 48 kHz, chunk records per item (arg 0 = 0) or per 4096 samples (1). */
void mediaReading (benchmark::State& state)
{
    const std::vector<TrackMediaInfo> items { { tenMinutesOnDisk().getFullPathName(), 0.0, 0.0, minutes * 60.0 } };
    MediaGatherOptions options;
    options.rate = 48000.0;
    options.layout = state.range (0) == 0 ? MediaChunkLayout::onePerItem : MediaChunkLayout::blocksOf4096;

    for (auto _ : state)
    {
        auto media = gatherTrackMedia (items, options);
        benchmark::DoNotOptimize (media.mono.data());
    }
    countSampleFrames (state, (int) (minutes * 60 * fileRate));
}
std::unique_ptr<CorvaneAudioProcessor> processorAt48k()
{
    auto processor = std::make_unique<CorvaneAudioProcessor>();
    processor->setPlayConfigDetails (2, 2, 48000.0, 512);
    processor->prepareToPlay (48000.0, 512);
    return processor;
}

std::unique_ptr<juce::Thread>& workerOf (CorvaneAudioProcessor& processor, TrackAnalysisKind kind)
{
    switch (kind)
    {
        case TrackAnalysisKind::breath: return processor.breathOfflineWorker;
        case TrackAnalysisKind::room: return processor.roomWorker;
        case TrackAnalysisKind::noise: return processor.noiseWorker;
        case TrackAnalysisKind::click: break;
    }
    return processor.clickWorker;
}

/** A whole media run of one analysis kind (arg 0: breath, room, noise, click) over the take, from the start to
    its worker's end; counter stop_ms is how long a stop takes a quarter of a second into a second run. */
void mediaAnalysis (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto kind = (TrackAnalysisKind) state.range (0);
    const std::vector<TrackMediaInfo> items { { tenMinutesOnDisk().getFullPathName(), 0.0, 0.0, minutes * 60.0 } };
    auto processor = processorAt48k();

    for (auto _ : state)
    {
        processor->startMediaAnalysis (kind, items);
        workerOf (*processor, kind)->waitForThreadToExit (-1);
    }

    processor->startMediaAnalysis (kind, items);
    std::this_thread::sleep_for (std::chrono::milliseconds (250));
    const auto start = std::chrono::steady_clock::now();
    processor->stopAnalysis (kind);
    state.counters["stop_ms"] = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}
} // namespace

BENCHMARK (mediaReading)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (mediaAnalysis)->DenseRange (0, 3)->Iterations (1)->Unit (benchmark::kMillisecond);
