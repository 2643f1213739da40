#pragma once

#include "dsp/clean/ProDeBreath.h"
#include "support/BreathTake.h"
#include "support/ChunkInvariance.h"
#include "support/HostSettings.h"

#include <memory>
#include <vector>

// What the de-breath tests share: breath maps made by hand, a prepared de-breath, chunked runs along the timeline with
// the gains recorded per sample, and the effect of recorded gains on one part of a signal.
namespace DebreathFixture
{
using HostSettings::rate;

/** Makes the analyzer Ready with the given regions (none: an empty map, so the de-breath runs its detector). */
inline void publishBreathMap (ZuvovIvez::BreathAnalyzer& analyzer, std::vector<ZuvovIvez::BreathRegion> regions)
{
    auto map = std::make_unique<ZuvovIvez::BreathMap>();
    map->regions = std::move (regions);
    analyzer.beginAnalysis();
    analyzer.publishResult (std::move (map));
}

/** A breath at full depth over [start, end) with the lookup's shortest fades (96 samples in, 128 out). */
inline ZuvovIvez::BreathRegion breath (int64_t start, int64_t end, float confidence = 1.0f)
{
    return { start, end, start, end, confidence, confidence };
}

/** A de-breath prepared at the rate whose controls stand at the given values from the first sample. */
inline std::unique_ptr<ZuvovIvez::ProDeBreath> makeDebreath (int maxBlock, int channels, float amount, float sensitivity = 0.5f,
                                                             const ZuvovIvez::BreathAnalyzer* analyzer = nullptr, double sampleRate = rate)
{
    auto debreath = std::make_unique<ZuvovIvez::ProDeBreath>();
    debreath->prepare (sampleRate, maxBlock, channels);
    debreath->amount.setCurrentAndTargetValue (amount);
    debreath->sensitivity.setCurrentAndTargetValue (sensitivity);
    debreath->analyzer = analyzer;
    return debreath;
}

/** The gains in force for each output sample of a run. */
struct Gains
{
    std::vector<float> main, high;
};

/** Runs the buffer through in place in chunks, giving each chunk the timeline position of its first sample (none
    when firstPosition is negative) and collecting what the tool removes in `removed` when it is given; afterChunk
    (first sample, length) runs after every chunk. */
template <typename AfterChunk>
void run (ZuvovIvez::ProDeBreath& debreath, juce::AudioBuffer<float>& buffer, int chunkSize, int64_t firstPosition,
          juce::AudioBuffer<float>* removed, AfterChunk&& afterChunk)
{
    juce::AudioBuffer<float> bus (buffer.getNumChannels(), chunkSize);
    int start = 0;
    ChunkInvariance::runInChunks (buffer, chunkSize, [&] (juce::AudioBuffer<float>& chunk)
                                  {
                                      const int length = chunk.getNumSamples();
                                      bus.clear();
                                      debreath.deltaBus = removed != nullptr ? &bus : nullptr;
                                      debreath.timelinePos = firstPosition >= 0 ? firstPosition + start : -1;
                                      debreath.process (chunk);
                                      if (removed != nullptr)
                                          for (int c = 0; c < buffer.getNumChannels(); ++c)
                                              removed->copyFrom (c, start, bus, c, 0, length);
                                      afterChunk (start, length);
                                      start += length; });
}

inline void run (ZuvovIvez::ProDeBreath& debreath, juce::AudioBuffer<float>& buffer, int chunkSize, int64_t firstPosition = 0,
                 juce::AudioBuffer<float>* removed = nullptr)
{
    run (debreath, buffer, chunkSize, firstPosition, removed, [] (int, int) {});
}

/** Runs the buffer through sample by sample and records the gains of every output sample. */
inline Gains runRecordingGains (ZuvovIvez::ProDeBreath& debreath, juce::AudioBuffer<float>& buffer, int64_t firstPosition = 0)
{
    Gains gains;
    run (debreath, buffer, 1, firstPosition, nullptr, [&] (int, int)
         {
             gains.main.push_back (debreath.gainMain);
             gains.high.push_back (debreath.gainHigh); });
    return gains;
}

/** A mono take as a buffer. */
inline juce::AudioBuffer<float> bufferOf (const std::vector<float>& samples)
{
    juce::AudioBuffer<float> buffer (1, (int) samples.size());
    std::copy (samples.begin(), samples.end(), buffer.getWritePointer (0));
    return buffer;
}

/** The take's samples inside the intervals, silence elsewhere. */
inline std::vector<float> partOf (const BreathTakes::Take& take, const std::vector<BreathTakes::Interval>& intervals)
{
    std::vector<float> part (take.samples.size(), 0.0f);
    for (const auto& interval : intervals)
        std::copy (take.samples.begin() + interval.start, take.samples.begin() + interval.end, part.begin() + interval.start);
    return part;
}

/** What the recorded gains make of one part of a signal (input sample i leaves at i + delay): the main gain on
    everything and the high gain on what lies above the tool's 2 kHz split. With every high gain at 1 that is the
    main gain alone. */
inline std::vector<float> applyGains (const std::vector<float>& part, const Gains& gains, int delay, double sampleRate = rate)
{
    juce::dsp::StateVariableTPTFilter<float> split;
    split.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    split.setCutoffFrequency (2000.0f);
    split.prepare ({ sampleRate, 1, 1 });

    std::vector<float> output (part.size(), 0.0f);
    for (size_t n = (size_t) delay; n < part.size() && n < gains.main.size(); ++n)
    {
        const auto d = part[n - (size_t) delay];
        const auto low = split.processSample (0, d);
        output[n] = gains.main[n] * (low + gains.high[n] * (d - low));
    }
    return output;
}

/** The energy ratio in dB of the output over the input inside one interval of the input (output shifted by the delay). */
inline double changeDb (const std::vector<float>& input, const std::vector<float>& output, const BreathTakes::Interval& interval, int delay)
{
    double in = 0.0, out = 0.0;
    for (auto i = interval.start; i < interval.end && i + delay < (int64_t) output.size(); ++i)
    {
        in += (double) input[(size_t) i] * input[(size_t) i];
        out += (double) output[(size_t) (i + delay)] * output[(size_t) (i + delay)];
    }
    return 10.0 * std::log10 ((out + 1.0e-30) / (in + 1.0e-30));
}
} // namespace DebreathFixture
