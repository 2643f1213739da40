#include "processor/PluginProcessor.h"

#include "bridge/MonoSumToFifo.h"
#include "dsp/clean/analyzers/AnalyzerCapture.h"
#include "dsp/common/FiniteOrZero.h"
#include "dsp/common/FloatLanes.h"
#include "dsp/common/RingDelay.h"
#include "processor/TransportJump.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The block callback. It runs on the host's render thread: it allocates nothing, takes no lock,
// makes no system call and writes no log. Everything it needs is sized by prepareToPlay.

namespace
{
constexpr float safetyLimit = 4.0f;

/** The largest input sample taken, +60 dBFS: 36 dB beyond the hottest overs a floating-point host carries between
    plug-ins, so no real signal meets it, while a sample beyond it (a gain fault upstream, a buffer never written) is
    held there. Every stage's squares and spectra of a signal this loud stay far inside the float range. */
constexpr float inputLimit = 1000.0f;

/** A view of the first channels and samples of a buffer; never allocates for up to 32 channels. */
juce::AudioBuffer<float> viewOf (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    return { buffer.getArrayOfWritePointers(), numChannels, numSamples };
}

/** A non-finite sample becomes 0 and any other is held within +-limit. */
float sanitised (float x, float limit) noexcept
{
    const float finite = finiteOrZero (x);
    const float aboveLow = finite > -limit ? finite : -limit;
    return aboveLow < limit ? aboveLow : limit;
}

/** Every sample as `sanitised` gives it, four at a time: the bounds are the vector unit's maximum and minimum. */
void sanitise (juce::AudioBuffer<float>& buffer, int numChannels, float limit) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const auto zero = FloatLanes4::all (0.0f), low = FloatLanes4::all (-limit), high = FloatLanes4::all (limit);
    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* samples = buffer.getWritePointer (ch);
        int i = 0;
        for (; i + 4 <= numSamples; i += 4)
        {
            const auto x = FloatLanes4::loadFrom (samples + i);
            select (x - x == zero, smaller (larger (x, low), high), zero).storeTo (samples + i);
        }
        for (; i < numSamples; ++i)
            samples[i] = sanitised (samples[i], limit);
    }
}
} // namespace

void CorvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processHostBlock (buffer, false);
}

void CorvaneAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processHostBlock (buffer, true);
}

void CorvaneAudioProcessor::processHostBlock (juce::AudioBuffer<float>& buffer, bool hostBypass) noexcept
{
    juce::ScopedNoDenormals noDenormals;
    blockRanSinceTick.store (true, std::memory_order_relaxed);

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
    if (numSamples <= chunkLength)
    {
        processChunk (buffer, 0, hostBypass); // the usual block: one chunk, the host's buffer itself
        return;
    }

    for (int start = 0; start < numSamples; start += chunkLength)
    {
        juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                        std::min (chunkLength, numSamples - start));
        processChunk (chunk, start, hostBypass);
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

void CorvaneAudioProcessor::processChunk (juce::AudioBuffer<float>& chunk, int startInBlock, bool hostBypass) noexcept
{
    const int len = chunk.getNumSamples();

    // One non-finite sample from the host would stay in every filter's state for good: it enters as silence. One
    // beyond any signal enters at the input limit.
    sanitise (chunk, chunk.getNumChannels(), inputLimit);

    pushMonoSummedToFifos ({ &inputFifoA, &inputFifoB }, chunk);

    const int n = std::min (dryBuffer.getNumChannels(), chunk.getNumChannels());
    if (n == 0)
    {
        chunk.clear();
        return;
    }

    followParameterChanges();
    const auto& settings = settingsInForce;

    for (int ch = 0; ch < n; ++ch)
        dryBuffer.copyFrom (ch, 0, chunk, ch, 0, len);
    inputUtility.process (dryBuffer, n, len, settings.input);

    const bool learning = autoLevelLearner.beginChunk();
    if (learning)
        autoLevelLearner.measureInput (chunk, n, len);

    for (int ch = 0; ch < n; ++ch)
        cleanBuffer.copyFrom (ch, 0, dryBuffer, ch, 0, len);

    auto dry = viewOf (dryBuffer, n, len);
    auto processed = viewOf (cleanBuffer, n, len);

    const auto& global = settings.global;
    const auto transport = readPlayHead();
    const auto asked = RoadSwitch::of (global.mode, settings.tuning.on);
    const auto road = roadSwitch.begin (asked, asked.stretched ? engine.stretchLatency : 0, len);
    engine.feedStretcher = roadSwitch.feedingStretcher();
    const bool deltaListen = pushChunkSettings (road, transport.tempoBpm);
    if (isNonRealtime())
        engine.router.makeWantedSuiteMemory(); // what the timer's tick makes in real time, before this chunk runs
    // The host gives the position of its block's start; a later chunk of the block starts further on.
    const int64_t blockPosition = transport.timelinePosition;
    followTimeline (blockPosition >= 0 ? blockPosition + startInBlock : -1, dry, settings.clean);
    engine.router.requestMode (road.mode);
    const int hostLatency = postHostLatency();
    const int cleanLatency = engine.router.cleanLatencySamples();
    if (roadSwitch.switched())
        roadSwitch.holdSilence (latencyAfterRoadChange (hostLatency, cleanLatency, cleanLatency != cleanLatencyOfLastChunk));
    cleanLatencyOfLastChunk = cleanLatency;

    if (engine.prepared.load() && runChain (processed, deltaListen))
        runOutputStage (processed);
    roadSwitch.fade (processed);

    meters.process (dry, global.meterInput ? dry : processed, processed);
    crossfadeBypass (chunk, processed, global.bypass || hostBypass);

    if (learning)
    {
        float learnedTrim = 1.0f;
        if (autoLevelLearner.endChunk (chunk, n, len, learnedTrim))
            autoLevelTrim.exchange (learnedTrim);
    }

    sanitise (chunk, n, safetyLimit);
    pushMonoSummedToFifo (outputFifo, chunk);
}

int CorvaneAudioProcessor::latencyAfterRoadChange (int hostLatency, int cleanLatency, bool cleanupChanged) const noexcept
{
    // The road changes from the cleanup's output on when its lookahead tools changed, else from the tuning road's.
    const int total = hostLatency - cleanLatency;
    return cleanupChanged || ! engine.stretcherInRoad() ? total : total - engine.stretchLatency;
}

void CorvaneAudioProcessor::crossfadeBypass (juce::AudioBuffer<float>& chunk, juce::AudioBuffer<float>& processed,
                                             bool bypass) noexcept
{
    if (bypass != bypassFlag)
    {
        bypassSwitch.fadeTo (! bypass);
        bypassFlag = bypass;
    }

    // The dry side is the host input delayed by the latency the host knows, so both sides line up. The mix is
    // written over it in place, on the processed chunk's channels. While only the processed side is heard, the ring
    // still takes the input, so the dry side is ready the moment bypass engages, but nothing is read out of it.
    juce::dsp::AudioBlock<float> dryInput (chunk), processedBlock (processed);
    if (bypassSwitch.settledOnB())
    {
        dryDelayWritePos = RingDelay::store (dryInput, dryDelayBuffer, dryDelayWritePos);
    }
    else
    {
        const int delay = std::clamp (reportedHostLatency.load(), 0, dryDelayBuffer.getNumSamples() - 1);
        dryDelayWritePos = RingDelay::process (dryInput, dryDelayBuffer, dryDelayWritePos, delay);
    }

    bypassSwitch.processMix (dryInput, processedBlock, dryInput);
}

void CorvaneAudioProcessor::followTimeline (int64_t position, const juce::AudioBuffer<float>& dry, const CleanSettings& settings) noexcept
{
    auto& clean = engine.router.cleanCore;
    clean.proDeBreath.timelinePos = position;
    clean.proDeroom.roomPosition = position >= 0 ? position * ZuvovIvez::ProDeroom::positionFactor : position;

    auto& denoise = clean.proDenoise;
    if (isTransportJump (expectedTimelinePos, position, denoise.sampleRate))
        denoise.resetHistory();
    denoise.timelinePos = position;
    expectedTimelinePos = position >= 0 ? position + dry.getNumSamples() : -1;
    clean.proDeclick.clickPosition = position;

    ZuvovIvez::captureChunkForIdleAnalyzers (breathAnalyzer, roomAnalyzer, noiseAnalyzer, clickAnalyzer,
                                             dry.getReadPointer (0), dry.getNumChannels() > 1 ? dry.getReadPointer (1) : nullptr,
                                             dry.getNumSamples(), position, settings.on);
    breathAnalyzer.sensitivity.store (settings.debreathSensitivity, std::memory_order_relaxed);
}

CorvaneAudioProcessor::PlayHeadReading CorvaneAudioProcessor::readPlayHead() noexcept
{
    auto* host = getPlayHead();
    const auto position = host != nullptr ? host->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();
    if (! position.hasValue())
        return {};

    PlayHeadReading reading;
    constexpr auto relaxed = std::memory_order_relaxed;
    if (const auto bpm = position->getBpm(); bpm.hasValue())
    {
        hostBpm.store ((float) *bpm, relaxed);
        reading.tempoBpm = *bpm;
    }
    if (const auto ppq = position->getPpqPosition(); ppq.hasValue())
        hostPpqPosition.store (*ppq, relaxed);
    const bool playing = position->getIsPlaying();
    hostIsPlaying.store (playing, relaxed);
    hostInfoTimeMs.store (juce::Time::getMillisecondCounter(), relaxed);

    const auto samples = position->getTimeInSamples();
    reading.timelinePosition = samples.hasValue() && playing ? *samples : -1;
    return reading;
}

bool CorvaneAudioProcessor::runChain (juce::AudioBuffer<float>& processed, bool deltaListen) noexcept
{
    auto& router = engine.router;
    const bool auditioning = router.cleanCore.processClean (processed);
    copyCleanStatsToBus();
    if (auditioning)
        return false; // the clean audition listen replaces the chain's output

    // The tuning step leaves the level match its reference while tuning is on; switched off, the level match only
    // glides back to unity, and is let go there.
    engine.processTuningChunk (processed);
    if (engine.tuningLevelMatch.runsWith (engine.tuningOn))
        engine.tuningLevelMatch.matchOutput (processed, engine.tuningOn);

    router.route (processed);

    if (engine.meterDataBus != nullptr)
    {
        auto& selected = router.coreOfModeInForce();
        const auto& readings = selected.dynReadings;
        meterBus.dynPeakReductionDb.store (readings[0], std::memory_order_relaxed);
        meterBus.dynLevelReductionDb.store (readings[1], std::memory_order_relaxed);
        meterBus.dynInputDb.store (readings[2], std::memory_order_relaxed);
        meterBus.dynTotalReductionDb.store (readings[3], std::memory_order_relaxed);

        selected.publishDeEsserReadings();
        meterBus.deesserReductionDb.store (selected.deesser.reductionReading, std::memory_order_relaxed);
        engine.publishTuningReadout();
    }

    if (deltaListen)
        return false; // the chain already produced the delta signal

    engine.feedInKey();
    router.applyEffects (processed);
    return true;
}

void CorvaneAudioProcessor::runOutputStage (juce::AudioBuffer<float>& processed) noexcept
{
    const int numChannels = processed.getNumChannels();
    const int numSamples = processed.getNumSamples();

    if (engine.outputOn)
    {
        juce::dsp::AudioBlock<float> block (processed);
        engine.outputGain.process (block);

        if (std::abs (engine.pushGainApplied - 1.0f) > 0.0001f || std::abs (engine.pushGain - 1.0f) > 0.0001f)
            for (int ch = 0; ch < numChannels; ++ch)
                processed.applyGainRamp (ch, 0, numSamples, engine.pushGainApplied, engine.pushGain);
        engine.pushGainApplied = engine.pushGain;

        if (engine.limiter.enabled)
            engine.limiter.process (processed, numSamples);
        else
            engine.limiter.reductionDb = 0.0f;
    }

    sanitise (processed, numChannels, engine.outputOn ? 1.0f : std::numeric_limits<float>::infinity());

    if (engine.meterDataBus != nullptr)
        meterBus.limiterReductionDb.store (engine.outputOn ? engine.limiter.reductionDb : 0.0f, std::memory_order_relaxed);
}

void CorvaneAudioProcessor::copyCleanStatsToBus() noexcept
{
    if (engine.meterDataBus == nullptr)
        return;

    constexpr auto relaxed = std::memory_order_relaxed;
    const auto& stats = engine.router.cleanCore.cleanupStage.stats;
    meterBus.cleanGateGainDb.store (stats.gateGainDb, relaxed);
    meterBus.cleanInputDb.store (stats.inputLevelDb, relaxed);
    meterBus.cleanGateThresholdDb.store (stats.gateThresholdDb, relaxed);
    meterBus.cleanGateGain.store (stats.gateGain, relaxed);
    meterBus.cleanDenoiseReading.store (stats.denoiseReductionDb, relaxed);
    meterBus.cleanDeroomReading.store (stats.deroomReductionDb, relaxed);
    meterBus.cleanDebreathReading.store (stats.debreathGainDb, relaxed);
    meterBus.breathMapActive.store (stats.debreathMapActive, relaxed);
    meterBus.breathLookupPosition.store (stats.debreathPosition, relaxed);
    meterBus.breathRegionCount.store (stats.breathRegionCount, relaxed);
    meterBus.breathFirstRegionStart.store (stats.firstBreathStart, relaxed);
    meterBus.breathLastRegionEnd.store (stats.lastBreathEnd, relaxed);
    meterBus.breathPeakReading.store (stats.debreathPeakDepth, relaxed);
    meterBus.breathAnalyzerIndex.store (stats.breathVerifiedCount, relaxed);
    meterBus.cleanLevelReading.store (stats.cleanupActivity, relaxed);
    meterBus.clickActivity.store (stats.clickActivity, relaxed);
    meterBus.addRepairedClicks (stats.clicksRepaired);
}
