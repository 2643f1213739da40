/*
 * Makes the engine and the processor's buffers ready for playback, then passes changes on to the
 * host while audio runs. Preparation lowers the prepared flag first and raises it last; in between
 * it prepares the engine, writes the mode and the output settings, sums the latency and lends the
 * engine's stages the processor's queues and analyzers. The timer later reports a posted latency
 * and copies the trim into the parameter tree.
 */
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
// A host that announces no usable block size still gets whole chunks, not one-sample ones.
constexpr int fallbackBlockSize = 512;

void sizeBuffer (juce::AudioBuffer<float>& buffer, int channels, int samples)
{
    // A repeated preparation with the same shape keeps the memory, and with it the old samples.
    if (buffer.getNumChannels() != channels || buffer.getNumSamples() != samples)
        buffer.setSize (channels, samples);
}
} // namespace

void CorvaneAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // processBlock puts out silence while this is false, so a block that starts during the
    // resizing below touches none of the buffers.
    prepared.exchange (false);

    preparedSampleRate = sampleRate;
    preparedMaxBlockSize = maximumExpectedSamplesPerBlock > 0 ? maximumExpectedSamplesPerBlock : fallbackBlockSize;
    const int scratchChannels = std::max ({ 1, getTotalNumInputChannels(), getTotalNumOutputChannels() });

    meterBus.resetForPreparation();

    const int oversamplingFactor = (int) rawParams.oversampling->load() == 1 ? 2 : 1;
    preparedOversamplingFactor = oversamplingFactor;
    engine.prepare (sampleRate, preparedMaxBlockSize, scratchChannels, oversamplingFactor);
    engine.meterDataBus = &meterBus;
    const int mode = (int) rawParams.mode->load();
    engine.router.setModeImmediate (mode);
    pushOutputSettings (mode);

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
    // Holds one second, 48000 samples at 48 kHz. It is cleared explicitly because sizeBuffer may
    // have kept the old contents.
    sizeBuffer (dryDelayBuffer, scratchChannels, std::max (1, (int) std::ceil (sampleRate)));
    dryDelayBuffer.clear();
    dryDelayWritePos = 0;

    // The sum reads the mode and the output switches, so it has to come after both were written
    // above.
    const int latency = computeHostLatencySamples();
    setLatencySamples (latency);
    reportedHostLatency.store (latency);
    // -1 means nothing is posted: a latency from before this preparation must not reach the host
    // through the timer.
    pendingHostLatency.store (-1);

    auto& clean = engine.router.cleanCore;
    clean.cleanInputFifo = &cleanInputFifo;
    clean.cleanOutputFifo = &cleanOutputFifo;
    for (auto* core : { &engine.router.liveCore, &engine.router.postCore })
    {
        core->micPreTapRing = &micPreTapRing;
        core->micPreInputFifo = &micPreInputFifo;
        core->micPreOutputFifo = &micPreOutputFifo;
    }

    breathAnalyzer.prepareForCapture (sampleRate, scratchChannels);
    clean.proDeBreath.analyzer = &breathAnalyzer;
    roomAnalyzer.prepareForCapture (sampleRate, scratchChannels);
    clean.proDeroom.roomAnalyzer = &roomAnalyzer;
    noiseAnalyzer.prepareForCapture (sampleRate, scratchChannels);
    clean.proDenoise.analyzer = &noiseAnalyzer;
    clickAnalyzer.prepareForCapture (sampleRate, scratchChannels);
    clean.proDeclick.clickAnalyzer = &clickAnalyzer;

    meters.prepare (sampleRate);
    meters.prepareLufs (sampleRate);
    inputUtility.prepare (sampleRate);
    autoLevelLearner.prepare (sampleRate);

    prepared.exchange (true);
}

// Adds up the stages that are on. With 100 samples from the router, 2000 from the stretcher and
// 240 from the limiter, POST with tuning gives 2340 and LIVE gives 340.
int CorvaneAudioProcessor::computeHostLatencySamples() const noexcept
{
    const auto& limiter = engine.limiter;
    const bool post = engine.router.getModeInForce() == ModeRouter::POST;
    const int stretcherTerm = engine.tuningOn && post ? engine.stretchLatency : 0;
    const int limiterTerm = engine.outputOn && limiter.enabled ? limiter.computeLookaheadSamples() : 0;
    return engine.router.getLatencySamples() + stretcherTerm + limiterTerm;
}

void CorvaneAudioProcessor::timerCallback()
{
    if (const int posted = pendingHostLatency.exchange (-1); posted >= 0 && posted != reportedHostLatency.load())
    {
        setLatencySamples (posted);
        reportedHostLatency.store (posted);
    }

    if (autoLevelLearner.takeFinished())
        if (auto* autoLevel = parameters.getParameter ("outputAutoLevel"); autoLevel != nullptr && autoLevel->getValue() >= 0.5f)
        {
            autoLevel->beginChangeGesture();
            autoLevel->setValueNotifyingHost (0.0f);
            autoLevel->endChangeGesture();
        }

    // The block callback changes just the atomic; the tree property follows here, once the trim
    // has really moved.
    const float trim = autoLevelTrim.load();
    if (std::abs (trim - mirroredAutoTrim) > 1e-6f)
    {
        mirroredAutoTrim = trim;
        parameters.state.setProperty ("outputAutoTrim", (double) trim, nullptr);
    }
}
