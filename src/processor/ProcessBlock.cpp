/*
 * Takes each host block through the whole signal path in chunks that fit the prepared buffers. A
 * chunk exists three times: the host's own samples stay in the chunk until the bypass needs them,
 * a copy behind the input utility is the dry reference, and a copy of that runs through the
 * cleanup, the router, the effects and the output stage. Parameters are read from their atomics
 * and written into the engine before the chain runs. The meters read both copies before the bypass
 * crossfade overwrites the dry one, and the result then replaces the host's samples.
 */
#include "processor/PluginProcessor.h"

#include "dsp/clean/analyzers/AnalyzerCapture.h"
#include "dsp/common/DecibelGain.h"
#include "dsp/common/RingDelay.h"
#include "processor/RawParamReading.h"
#include "processor/TransportJump.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The block callback. It runs on the host's render thread: it allocates nothing, takes no lock,
// makes no system call and writes no log. Everything it needs is sized by prepareToPlay.

namespace
{
// A gain of 4 is about 12 dB above full scale, so normal peaks pass untouched and a runaway signal
// is still held.
constexpr float safetyLimit = 4.0f;

/** A view of the first channels and samples of a buffer; never allocates for up to 32 channels. */
juce::AudioBuffer<float> viewOf (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    // The view shares the buffer's memory, so what a stage writes through it lands in the buffer
    // itself.
    return { buffer.getArrayOfWritePointers(), numChannels, numSamples };
}

/** Non-finite samples become 0 and every sample is held within +-limit. */
void sanitise (juce::AudioBuffer<float>& buffer, int numChannels, float limit) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* samples = buffer.getWritePointer (ch);
        // The finite test has to come first, since a NaN compares false with both bounds and would
        // pass through the clamp. With an infinite limit finite samples keep their value and just
        // the non-finite ones are replaced.
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            samples[i] = std::isfinite (samples[i]) ? std::clamp (samples[i], -limit, limit) : 0.0f;
    }
}
} // namespace

void CorvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // During a preparation the buffers may be changing size, so the block leaves as silence
    // instead of using them.
    if (! prepared.load())
    {
        buffer.clear();
        return;
    }

    const int numSamples = buffer.getNumSamples();
    if (buffer.getNumChannels() == 0 || numSamples == 0)
        return;

    fixUpChannels (buffer);

    // A host may send more than it announced: 1200 samples with 512 prepared run as 512, 512 and
    // 176. The lower bound of 1 keeps the loop advancing even if no size was ever set.
    const int chunkLength = std::max (preparedMaxBlockSize, 1);
    for (int start = 0; start < numSamples; start += chunkLength)
    {
        juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                        std::min (chunkLength, numSamples - start));
        processChunk (chunk, start);
    }
}

// Matches the host's channels to the bus layout in place, before the block is cut into chunks.
// Channels beyond the outputs are left alone.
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
        // Halving after the sum keeps the level of a centred voice: 0.8 and 0.4 become 1.2 and
        // then 0.6, and two equal sides keep their value.
        buffer.applyGain (0, 0, buffer.getNumSamples(), 0.5f);
    }

    // Outputs without a matching input may arrive with leftover samples, so they start as silence.
    // After the mono sum above nothing is left to clear, as n is then 1.
    for (int ch = ins; ch < n; ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());
}

// Read anew for each chunk, so a moved control takes effect with the next chunk at the latest.
InputUtility::Settings CorvaneAudioProcessor::readInputSettings() const noexcept
{
    InputUtility::Settings settings;
    settings.enabled = isOn (rawParams.inputEnabled);
    settings.gain = DecibelGain::toGain (valueOf (rawParams.inputGainDb));
    settings.mono = isOn (rawParams.inputMono);
    settings.invertPolarity = isOn (rawParams.inputPolarity);
    settings.highPassOn = isOn (rawParams.inputHpfEnable);
    settings.highPassHz = valueOf (rawParams.inputHpfHz);
    settings.lowPassOn = isOn (rawParams.inputLpfEnable);
    settings.lowPassHz = valueOf (rawParams.inputLpfHz);
    return settings;
}

// The order of the steps matters. The chunk keeps the host's input until crossfadeBypass, which
// needs it as the bypassed signal, and receives the finished output there.
void CorvaneAudioProcessor::processChunk (juce::AudioBuffer<float>& chunk, int startInBlock) noexcept
{
    const int len = chunk.getNumSamples();

    // One non-finite sample from the host would stay in every filter's state for good: it enters as silence.
    sanitise (chunk, chunk.getNumChannels(), std::numeric_limits<float>::infinity());

    pushMonoSummedToFifo (inputFifoA, chunk);
    pushMonoSummedToFifo (inputFifoB, chunk);

    // The dry buffer was sized at preparation, so a block with more channels than that is
    // processed just as far as the buffer reaches.
    const int n = std::min (dryBuffer.getNumChannels(), chunk.getNumChannels());
    if (n == 0)
    {
        chunk.clear();
        return;
    }

    // The input utility works on this copy, so a bypassed plugin passes the host's input without
    // its gain, filters or polarity change.
    for (int ch = 0; ch < n; ++ch)
        dryBuffer.copyFrom (ch, 0, chunk, ch, 0, len);
    inputUtility.process (dryBuffer, n, len, readInputSettings());

    // Asked once and kept for the whole chunk, so that the input measured here and the output
    // measured at the end belong to the same samples.
    const bool learning = autoLevelLearner.beginChunk();
    if (learning)
        autoLevelLearner.measureInput (chunk, n, len);

    for (int ch = 0; ch < n; ++ch)
        cleanBuffer.copyFrom (ch, 0, dryBuffer, ch, 0, len);

    // The last chunk of a block can be shorter than the buffers. The views end at its length and
    // keep the stages off old samples behind it.
    auto dry = viewOf (dryBuffer, n, len);
    auto processed = viewOf (cleanBuffer, n, len);

    const int mode = choiceOf (rawParams.mode);
    const bool deltaListen = pushChainSettings (mode);
    // The host gives the position of its block's start; a later chunk of the block starts further on.
    const int64_t blockPosition = readPlayHead();
    // An unknown position stays -1 instead of turning into a small valid one. A block at 48000
    // whose second chunk starts at 512 gives 48512.
    followTimeline (blockPosition >= 0 ? blockPosition + startInBlock : -1, dry);
    engine.router.requestMode (mode);
    postHostLatency();

    // runChain returns false when the listener hears a removed or isolated part; the output stage
    // is then skipped, so no output gain or limiter colours it.
    if (engine.prepared.load() && runChain (processed, deltaListen))
        runOutputStage (processed);

    // Has to run before the crossfade, which uses the dry buffer as its mixing target and so
    // destroys the reference.
    measureMeters (dry, processed);
    crossfadeBypass (chunk, dry, processed);

    // The chunk now holds what the listener gets, which the learner compares with the input taken
    // earlier. A finished trim first takes effect in the next chunk, when pushChainSettings reads
    // it.
    if (learning)
    {
        float learnedTrim = 1.0f;
        if (autoLevelLearner.endChunk (chunk, n, len, learnedTrim))
            autoLevelTrim.exchange (learnedTrim);
    }

    // Comes after the crossfade, so the limit also covers the bypassed signal, and the output
    // queue receives the same samples as the host.
    sanitise (chunk, n, safetyLimit);
    pushMonoSummedToFifo (outputFifo, chunk);
}

void CorvaneAudioProcessor::measureMeters (const juce::AudioBuffer<float>& dry, const juce::AudioBuffer<float>& processed) noexcept
{
    const bool meterInput = (int) valueOf (rawParams.meterSource) == 0;
    meters.process (dry, meterInput ? dry : processed);
}

// Fades between the delayed host input and the processed signal. The switch's true side is the
// processed one, hence the negated flag; bypassFlag remembers the last state so that a fade starts
// just once per change.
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
    juce::dsp::AudioBlock<float> dryInput (chunk), processedBlock (processed), output (dry);
    // Stays below the ring's length: with one second at 48 kHz the longest possible delay is 47999
    // samples.
    const int delay = std::clamp (reportedHostLatency.load(), 0, dryDelayBuffer.getNumSamples() - 1);
    // Runs in every chunk, bypassed or not, so the ring already holds the recent input when a fade
    // begins.
    dryDelayWritePos = RingDelay::process (dryInput, dryDelayBuffer, dryDelayWritePos, delay);

    bypassSwitch.processMix (dryInput, processedBlock, output);

    for (int ch = 0; ch < dry.getNumChannels(); ++ch)
        chunk.copyFrom (ch, 0, dry, ch, 0, chunk.getNumSamples());
}

// Writes the parameters into both cores, so a mode switch finds the other core up to date. Returns
// true when the EQ or the de-esser puts out its delta signal, which tells runChain to stop after
// the router.
bool CorvaneAudioProcessor::pushChainSettings (int mode) noexcept
{
    const auto& p = rawParams;
    const bool post = mode != 0;
    const int delta = deltaListenInForce();

    // The trim multiplies the linear gain: +6 dB is about 2.0, and with a trim of 0.5 the output
    // stays near unity.
    engine.outputGain.gain.setGainLinear (DecibelGain::toGain (valueOf (p.outputGainDb)) * autoLevelTrim.load());
    // The bounds equal -40 dB and +40 dB.
    engine.pushGain = std::clamp (DecibelGain::toGain (valueOf (p.outputLoudness)), 0.01f, 100.0f);

    pushCleanSettings (post, delta);

    // The listen choice is a single number, so at most one of the two delta listens is on, and
    // each also needs its own section switched on.
    const bool eqDeltaListen = delta == 2 && choiceOf (p.eqMode) == 1 && isOn (p.eqOn);
    const bool deesserDeltaListen = isOn (p.deesserOn) && isOn (p.deesserDelta) && delta == 3;

    for (auto* core : { &engine.router.liveCore, &engine.router.postCore })
    {
        core->micPreOn = isOn (p.micPreOn);
        core->micPreAutoGainOn = isOn (p.micPreAutoGain);
        core->micPreTypeIndex = choiceOf (p.micPreType);
        core->micPreModeIndex = choiceOf (p.micPreMode);
        core->micPreDriveAmount = clampedValueOf (p.micPreDrive, 0.0f, 1.0f);
        core->micPreMixAmount = clampedValueOf (p.micPreMix, 0.0f, 1.0f);

        core->dynamicsOn = isOn (p.dynamicsOn);
        core->dynAutoGainOn = isOn (p.dynAutoGain);

        core->eqOn = isOn (p.eqOn);
        core->eqAutoGainOn = isOn (p.eqAutoGain);
        core->eqStage.cleanupMode = choiceOf (p.eqMode) == 1;
        core->eqCleanupDeltaListen = eqDeltaListen;
        core->eqStage.cleanupDelta = eqDeltaListen;

        core->deesser.listenDelta = deesserDeltaListen;

        core->tapeOn = isOn (p.tapeOn);
        core->tapeAutoGainOn = isOn (p.tapeAutoGain);
        core->tapeSpeed = std::clamp (choiceOf (p.tapeMode), 0, 2);
        core->tapeSaturation = clampedValueOf (p.tapeSat, 0.0f, 1.0f);
        core->tapePushDb = clampedValueOf (p.tapePush, 0.0f, 18.0f);
        core->tapeToneAmount = clampedValueOf (p.tapeTone, -1.0f, 1.0f);
        core->tapeBiasAmount = clampedValueOf (p.tapeBias, -1.0f, 1.0f);
        core->tapeBumpAmount = clampedValueOf (p.tapeBump, 0.0f, 2.0f);
        core->tapeFlutterAmount = clampedValueOf (p.tapeVibe, 0.0f, 1.0f);
        core->tapeWowAmount = clampedValueOf (p.tapeWow, 0.0f, 1.0f);
    }

    pushLatencyRelevantChainSettings();
    engine.tuningOn = isOn (p.tuningOn);
    engine.tuningProcessor.on = engine.tuningOn;
    engine.tuningProcessor.live = mode == 0;
    pushOutputSettings (mode);
    return eqDeltaListen || deesserDeltaListen;
}

void CorvaneAudioProcessor::pushCleanSettings (bool post, int delta) noexcept
{
    const auto& p = rawParams;
    auto& clean = engine.router.cleanCore;

    // Must come first, because the next line reads the cleanEnabled it sets.
    pushCleanToolSwitches (post);
    clean.cleanDelta = clean.cleanEnabled && delta == 1;

    clean.proGate.setParameters (valueOf (p.cleanGateAmount), isOn (p.cleanGateAuto), valueOf (p.cleanGateAttackMs),
                                 valueOf (p.cleanGateReleaseMs));
    clean.proDeroom.amount.setTargetValue (clampedValueOf (p.cleanDeroomAmount, 0.0f, 1.0f));
    clean.proDeroom.tailMs.setTargetValue (clampedValueOf (p.cleanDeroomTailMs, 30.0f, 400.0f));
    clean.proDeroom.presence = clampedValueOf (p.cleanDeroomPresence, 0.0f, 1.0f);
    clean.proDenoise.amount.setTargetValue (clampedValueOf (p.cleanDenoiseAmount, 0.0f, 1.0f));
    clean.proDenoise.smoothMs.setTargetValue (clampedValueOf (p.cleanDenoiseSmoothMs, 10.0f, 150.0f));
    clean.proDenoise.presence = clampedValueOf (p.cleanDenoisePresence, 0.0f, 1.0f);
    clean.proDeclick.clickSensitivity.setTargetValue (clampedValueOf (p.cleanClickSensitivity, 0.0f, 1.0f));
    clean.proDeBreath.amount.setTargetValue (clampedValueOf (p.cleanDebreathAmount, 0.0f, 1.0f));
    clean.proDeBreath.sensitivity.setTargetValue (clampedValueOf (p.cleanDebreathSensitivity, 0.0f, 1.0f));

    breathAnalyzer.mlEnabled.store (isOn (p.cleanDebreathML) && breathAnalyzer.selfTestOk, std::memory_order_relaxed);
}

// Decides which cleanup tools run. The gate works in every mode, the others outside LIVE only, and
// the three that follow an analysis also wait until it is ready.
void CorvaneAudioProcessor::pushCleanToolSwitches (bool post) noexcept
{
    const auto& p = rawParams;
    auto& clean = engine.router.cleanCore;
    const bool cleanOn = isOn (p.cleanOn);
    // An amount up to 0.001 counts as off, so a control resting at zero costs no processing.
    auto toolOn = [cleanOn] (const std::atomic<float>* amount) { return cleanOn && valueOf (amount) > 0.001f; };

    clean.cleanEnabled = cleanOn;
    clean.gateEnabled = toolOn (p.cleanGateAmount);
    clean.deroomEnabled = post && roomAnalyzer.isReady() && toolOn (p.cleanDeroomAmount);
    clean.denoiseEnabled = post && noiseAnalyzer.isReady() && toolOn (p.cleanDenoiseAmount);
    clean.declickEnabled = post && toolOn (p.cleanClickSensitivity);
    clean.debreathEnabled = post && breathAnalyzer.isReady() && toolOn (p.cleanDebreathAmount);
}

void CorvaneAudioProcessor::pushLatencyRelevantChainSettings() noexcept
{
    const auto& p = rawParams;
    for (auto* core : { &engine.router.liveCore, &engine.router.postCore })
    {
        core->deesserOn = isOn (p.deesserOn);
        core->deesserPlacement = choiceOf (p.deesserPlacement) > 0 ? 1 : 0;

        auto& suite = core->suite;
        suite.effectOn = isOn (p.effectOn);
        suite.effectHarmonyOn = isOn (p.effectHarmonyOn);
        suite.effectHarmonyVoices = { std::clamp (choiceOf (p.effectHarmonyVoice1), 0, 7),
                                      std::clamp (choiceOf (p.effectHarmonyVoice2), 0, 7),
                                      std::clamp (choiceOf (p.effectHarmonyVoice3), 0, 7) };
        suite.effectHarmonyMix = clampedValueOf (p.effectHarmonyMix, 0.0f, 1.0f);
        suite.effectCharacterOn = isOn (p.effectCharacterOn);
        suite.effectCharacterShift = clampedValueOf (p.effectCharacterShift, -1.0f, 1.0f);
        suite.effectCharacterPitch = clampedValueOf (p.effectCharacterPitch, -12.0f, 12.0f);
        suite.effectCharacterMonster = clampedValueOf (p.effectCharacterMonster, -1.0f, 1.0f);
        suite.effectCharacterDrive = clampedValueOf (p.effectCharacterDrive, 0.0f, 1.0f);
        suite.effectCharacterMix = clampedValueOf (p.effectCharacterMix, 0.0f, 1.0f);
    }
}

// Tells the cleanup tools where this chunk lies on the host's timeline and offers its samples to
// the analyzers. Position -1 stands for stopped or unknown.
void CorvaneAudioProcessor::followTimeline (int64_t position, const juce::AudioBuffer<float>& dry) noexcept
{
    auto& clean = engine.router.cleanCore;
    clean.proDeBreath.timelinePos = position;
    // -1 is passed on unscaled, since multiplying it would turn the marker into some other
    // negative number.
    clean.proDeroom.roomPosition = position >= 0 ? position * ZuvovIvez::ProDeroom::positionFactor : position;

    auto& denoise = clean.proDenoise;
    // Compares the position with the one the previous chunk led to. After a jump the stored
    // history belongs to another place in the recording and would smear into this one.
    if (isTransportJump (expectedTimelinePos, position, denoise.sampleRate))
        denoise.resetHistory();
    denoise.timelinePos = position;
    // A chunk of 512 samples at 48000 expects the next one at 48512.
    expectedTimelinePos = position >= 0 ? position + dry.getNumSamples() : -1;
    clean.proDeclick.clickPosition = position;

    ZuvovIvez::captureChunkForIdleAnalyzers (breathAnalyzer, roomAnalyzer, noiseAnalyzer, clickAnalyzer,
                                             dry.getReadPointer (0), dry.getNumChannels() > 1 ? dry.getReadPointer (1) : nullptr,
                                             dry.getNumSamples(), position, isOn (rawParams.cleanOn));
    breathAnalyzer.sensitivity.store (valueOf (rawParams.cleanDebreathSensitivity), std::memory_order_relaxed);
}

void CorvaneAudioProcessor::pushOutputSettings (int mode) noexcept
{
    auto& limiter = engine.limiter;
    // Loaded once, so the engine and its output gain agree even if the flag changes meanwhile.
    engine.gainBypass = engine.outputGain.bypassed = gainBypass.load();
    engine.outputOn = isOn (rawParams.outputOn);
    limiter.enabled = isOn (rawParams.limiterOn);
    limiter.ceilingDb.setTargetValue (clampedValueOf (rawParams.limiterCeilingDb, -12.0f, 0.0f));
    limiter.releaseMs = clampedValueOf (rawParams.limiterReleaseMs, 20.0f, 500.0f);
    limiter.lookaheadMs = clampedValueOf (rawParams.limiterLookaheadMs, 0.0f, 5.0f);
    limiter.live = mode == 0;
}

// Stores tempo, beat position and play state, and returns the block's start in samples, or -1 when
// the host gives none or is stopped. A tempo or beat position the host leaves out keeps its last
// value.
int64_t CorvaneAudioProcessor::readPlayHead() noexcept
{
    auto* playHead = getPlayHead();
    const auto position = playHead != nullptr ? playHead->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();
    if (! position.hasValue())
        return -1;

    constexpr auto relaxed = std::memory_order_relaxed;
    if (const auto bpm = position->getBpm(); bpm.hasValue())
        hostBpm.store ((float) *bpm, relaxed);
    if (const auto ppq = position->getPpqPosition(); ppq.hasValue())
        hostPpqPosition.store (*ppq, relaxed);
    const bool playing = position->getIsPlaying();
    hostIsPlaying.store (playing, relaxed);
    hostInfoTimeMs.store (juce::Time::getMillisecondCounter(), relaxed);

    const auto samples = position->getTimeInSamples();
    return samples.hasValue() && playing ? *samples : -1;
}

// Runs the cleanup, the router and the effects in place. True means the full chain ran and the
// output stage may follow; false means a listen signal is already in the buffer.
bool CorvaneAudioProcessor::runChain (juce::AudioBuffer<float>& processed, bool deltaListen) noexcept
{
    auto& router = engine.router;
    const bool auditioning = router.cleanCore.processClean (processed);
    // Copied before the early return, so the cleanup meters keep moving during an audition.
    copyCleanStatsToBus();
    if (auditioning)
        return false; // the clean audition listen replaces the chain's output

    engine.tuningLevelMatch.measureReference (processed);
    engine.tuningLevelMatch.matchOutput (processed, engine.tuningOn);

    router.route (processed);

    if (engine.meterDataBus != nullptr)
    {
        // Read after route, so the values come from this chunk and from the core whose mode is in
        // force.
        const auto& readings = router.coreOfModeInForce().dynReadings;
        meterBus.dynPeakReductionDb.store (readings[0], std::memory_order_relaxed);
        meterBus.dynLevelReductionDb.store (readings[1], std::memory_order_relaxed);
        meterBus.dynInputDb.store (readings[2], std::memory_order_relaxed);
        meterBus.dynTotalReductionDb.store (readings[3], std::memory_order_relaxed);
    }

    if (deltaListen)
        return false; // the chain already produced the delta signal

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

        // Ramps from the gain last applied to the new one, as a step would click: going from 1.0
        // to 2.0 the middle of the chunk gets 1.5. Both ends are tested, so a return from 2.0 to
        // 1.0 still ramps.
        if (std::abs (engine.pushGainApplied - 1.0f) > 0.0001f || std::abs (engine.pushGain - 1.0f) > 0.0001f)
            for (int ch = 0; ch < numChannels; ++ch)
                processed.applyGainRamp (ch, 0, numSamples, engine.pushGainApplied, engine.pushGain);
        // Must follow the ramp, since it is the starting point for the next chunk.
        engine.pushGainApplied = engine.pushGain;

        if (engine.limiter.enabled)
            engine.limiter.process (processed, numSamples);
        else
            engine.limiter.reductionDb = 0.0f;
    }

    // With the output section on, the signal is held to full scale; with it off the level stays
    // free and just non-finite samples are removed.
    sanitise (processed, numChannels, engine.outputOn ? 1.0f : std::numeric_limits<float>::infinity());

    // With the output section off the limiter has not run and its reading would be an old one, so
    // the meter gets 0.
    if (engine.meterDataBus != nullptr)
        meterBus.limiterReductionDb.store (engine.outputOn ? engine.limiter.reductionDb : 0.0f, std::memory_order_relaxed);
}

// Copies the cleanup figures to the meter bus. Each value is its own relaxed atomic store, so a
// reader may see figures from two neighbouring chunks side by side.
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
