#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
// A host that announces no usable block size still gets whole chunks, not one-sample ones.
constexpr int fallbackBlockSize = 512;

void sizeBuffer (juce::AudioBuffer<float>& buffer, int channels, int samples)
{
    if (buffer.getNumChannels() != channels || buffer.getNumSamples() != samples)
        buffer.setSize (channels, samples);
}
} // namespace

void CorvaneAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    prepared.exchange (false);

    preparedSampleRate = sampleRate;
    preparedMaxBlockSize = maximumExpectedSamplesPerBlock > 0 ? maximumExpectedSamplesPerBlock : fallbackBlockSize;
    const int scratchChannels = std::max ({ 1, getTotalNumInputChannels(), getTotalNumOutputChannels() });

    meterBus.resetForPreparation();

    inputFifoA.tryClear();
    outputFifo.tryClear();
    cleanInputFifo.tryClear();
    cleanOutputFifo.tryClear();
    micPreTapRing.tryClear();
    micPreInputFifo.tryClear();
    micPreOutputFifo.tryClear();

    bypassSwitch.prepare (sampleRate);
    bypassFlag = rawParams.globalBypass->load() >= 0.5f;
    bypassSwitch.selectImmediately (! bypassFlag);

    sizeBuffer (dryBuffer, scratchChannels, preparedMaxBlockSize);
    sizeBuffer (cleanBuffer, scratchChannels, preparedMaxBlockSize);
    sizeBuffer (dryDelayBuffer, scratchChannels, std::max (1, (int) std::ceil (sampleRate)));
    dryDelayBuffer.clear();
    dryDelayWritePos = 0;

    setLatencySamples (0);
    reportedHostLatency.store (0);
    pendingHostLatency.store (-1);

    meters.prepare (sampleRate);
    meters.prepareLufs (sampleRate);
    inputUtility.prepare (sampleRate);
    autoLevelLearner.prepare (sampleRate);

    prepared.exchange (true);
}

void CorvaneAudioProcessor::timerCallback()
{
    if (autoLevelLearner.takeFinished())
        if (auto* autoLevel = parameters.getParameter ("outputAutoLevel"); autoLevel != nullptr && autoLevel->getValue() >= 0.5f)
        {
            autoLevel->beginChangeGesture();
            autoLevel->setValueNotifyingHost (0.0f);
            autoLevel->endChangeGesture();
        }

    const float trim = autoLevelTrim.load();
    if (std::abs (trim - mirroredAutoTrim) > 1e-6f)
    {
        mirroredAutoTrim = trim;
        parameters.state.setProperty ("outputAutoTrim", (double) trim, nullptr);
    }
}
