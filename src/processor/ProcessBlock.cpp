#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

// The block callback. It runs on the host's render thread: it allocates nothing, takes no lock,
// makes no system call and writes no log. Everything it needs is sized by prepareToPlay.

namespace
{
constexpr float safetyLimit = 4.0f;

float valueOf (const std::atomic<float>* slot) noexcept { return slot->load (std::memory_order_relaxed); }
bool isOn (const std::atomic<float>* slot) noexcept { return valueOf (slot) >= 0.5f; }

/** A view of the first channels and samples of a buffer; never allocates for up to 32 channels. */
juce::AudioBuffer<float> viewOf (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    return { buffer.getArrayOfWritePointers(), numChannels, numSamples };
}

/** Replaces the first channels of chunk by what the ring held `delay` frames ago and stores the
    chunk's samples in the ring. Every channel starts at the same write position; returns the
    position reached. With no delay the ring is written and the chunk keeps its samples. */
int delayThroughRing (juce::AudioBuffer<float>& chunk, int numChannels, juce::AudioBuffer<float>& ring,
                      int writePos, int delay) noexcept
{
    const int ringLength = ring.getNumSamples();
    if (ringLength <= 0)
        return writePos;

    delay = std::clamp (delay, 0, ringLength - 1);
    numChannels = std::min (numChannels, ring.getNumChannels());
    int pos = writePos;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* samples = chunk.getWritePointer (ch);
        float* line = ring.getWritePointer (ch);
        pos = writePos;

        for (int i = 0; i < chunk.getNumSamples(); ++i)
        {
            const float delayed = line[(pos - delay + ringLength) % ringLength];
            line[pos] = samples[i];
            if (delay > 0)
                samples[i] = delayed;
            pos = (pos + 1) % ringLength;
        }
    }
    return pos;
}

/** Non-finite samples become 0 and every sample is held within +-limit. */
void sanitise (juce::AudioBuffer<float>& buffer, int numChannels, float limit) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* samples = buffer.getWritePointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            samples[i] = std::isfinite (samples[i]) ? std::clamp (samples[i], -limit, limit) : 0.0f;
    }
}
} // namespace

void CorvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    if (! prepared.load())
    {
        buffer.clear();
        return;
    }

    const int numSamples = buffer.getNumSamples();
    if (buffer.getNumChannels() == 0 || numSamples == 0)
        return;

    fixUpChannels (buffer);

    const int chunkLength = std::max (preparedMaxBlockSize, 1);
    for (int start = 0; start < numSamples; start += chunkLength)
    {
        juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                        std::min (chunkLength, numSamples - start));
        processChunk (chunk);
    }
}

void CorvaneAudioProcessor::fixUpChannels (juce::AudioBuffer<float>& buffer) noexcept
{
    const int ins = getTotalNumInputChannels();
    const int outs = getTotalNumOutputChannels();
    const int channels = buffer.getNumChannels();
    const int n = std::min (channels, outs);

    if (channels > 1 && ins == 1 && outs > 1)
    {
        // Mono input on a stereo output: every output channel carries the voice.
        for (int ch = 1; ch < n; ++ch)
            buffer.copyFrom (ch, 0, buffer, 0, 0, buffer.getNumSamples());
        return;
    }

    if (channels > 1 && ins > 1 && outs == 1)
    {
        // Stereo input on a mono output: sum both sides into the one channel that is processed.
        buffer.addFrom (0, 0, buffer, 1, 0, buffer.getNumSamples());
        buffer.applyGain (0, 0, buffer.getNumSamples(), 0.5f);
    }

    for (int ch = ins; ch < n; ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());
}

InputUtility::Settings CorvaneAudioProcessor::readInputSettings() const noexcept
{
    const float gainDb = valueOf (rawParams.inputGainDb);

    InputUtility::Settings settings;
    settings.enabled = isOn (rawParams.inputEnabled);
    settings.gain = gainDb > -100.0f ? juce::Decibels::decibelsToGain (gainDb, -1000.0f) : 0.0f;
    settings.mono = isOn (rawParams.inputMono);
    settings.invertPolarity = isOn (rawParams.inputPolarity);
    settings.highPassOn = isOn (rawParams.inputHpfEnable);
    settings.highPassHz = valueOf (rawParams.inputHpfHz);
    settings.lowPassOn = isOn (rawParams.inputLpfEnable);
    settings.lowPassHz = valueOf (rawParams.inputLpfHz);
    return settings;
}

void CorvaneAudioProcessor::processChunk (juce::AudioBuffer<float>& chunk) noexcept
{
    const int len = chunk.getNumSamples();

    pushMonoSummedToFifo (inputFifoA, chunk);
    pushMonoSummedToFifo (inputFifoB, chunk);

    const int n = std::min (dryBuffer.getNumChannels(), chunk.getNumChannels());
    if (n == 0)
    {
        chunk.clear();
        return;
    }

    for (int ch = 0; ch < n; ++ch)
        dryBuffer.copyFrom (ch, 0, chunk, ch, 0, len);
    inputUtility.process (dryBuffer, n, len, readInputSettings());

    const bool learning = autoLevelLearner.beginChunk();
    if (learning)
        autoLevelLearner.measureInput (chunk, n, len);

    for (int ch = 0; ch < n; ++ch)
        cleanBuffer.copyFrom (ch, 0, dryBuffer, ch, 0, len);

    auto dry = viewOf (dryBuffer, n, len);
    auto processed = viewOf (cleanBuffer, n, len);

    measureMeters (dry, processed);
    crossfadeBypass (chunk, dry, processed);

    if (learning)
    {
        float learnedTrim = 1.0f;
        if (autoLevelLearner.endChunk (chunk, n, len, learnedTrim))
            autoLevelTrim.exchange (learnedTrim);
    }

    sanitise (chunk, n, safetyLimit);
    pushMonoSummedToFifo (outputFifo, chunk);
}

void CorvaneAudioProcessor::measureMeters (const juce::AudioBuffer<float>& dry, const juce::AudioBuffer<float>& processed) noexcept
{
    const bool meterInput = (int) valueOf (rawParams.meterSource) == 0;
    meters.process (dry, meterInput ? dry : processed);
}

void CorvaneAudioProcessor::crossfadeBypass (juce::AudioBuffer<float>& chunk, juce::AudioBuffer<float>& dry,
                                             juce::AudioBuffer<float>& processed) noexcept
{
    const bool bypass = isOn (rawParams.globalBypass);
    if (bypass != bypassFlag)
    {
        bypassSwitch.fadeTo (! bypass);
        bypassFlag = bypass;
    }

    // The dry side is the host input delayed by the latency the host knows, so both sides line up.
    const int n = dry.getNumChannels();
    dryDelayWritePos = delayThroughRing (chunk, n, dryDelayBuffer, dryDelayWritePos, reportedHostLatency.load());

    juce::dsp::AudioBlock<float> dryInput (chunk), processedBlock (processed), output (dry);
    bypassSwitch.processMix (dryInput, processedBlock, output);

    for (int ch = 0; ch < n; ++ch)
        chunk.copyFrom (ch, 0, dry, ch, 0, chunk.getNumSamples());
}
