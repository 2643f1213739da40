#include "processor/PluginProcessor.h"

#include "diagnostics/LoadLog.h"
#include "dsp/clean/analyzers/AnalyzerCapture.h"
#include "dsp/common/CodePages.h"
#include "dsp/common/PageTouch.h"
#include "parameters/ParameterIds.h"
#include "processor/RawParamReading.h"
#include "processor/settings/GlobalSettings.h"
#include "processor/settings/InputSettings.h"
#include "processor/settings/OutputSettings.h"
#include "processor/settings/SuiteSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Preparation, the latency hand-over and the 50 ms housekeeping timer. Only prepareToPlay, the timer and a replaced
// state call the host's setLatencySamples; every other thread posts the latency into pendingHostLatency.

namespace
{
// A host that announces no usable block size still gets whole chunks, not one-sample ones.
constexpr int fallbackBlockSize = 512;

// The housekeeping timer ticks every 50 ms while work waits for it or blocks run with a section on that its ticks serve;
// otherwise twice a second, so that an idle instance, or one a host feeds silent blocks, does not keep the host's timer
// and message threads awake.
constexpr int housekeepingIntervalMs = 50;
constexpr int idleHousekeepingIntervalMs = 500;

void sizeBuffer (juce::AudioBuffer<float>& buffer, int channels, int samples)
{
    if (buffer.getNumChannels() != channels || buffer.getNumSamples() != samples)
        buffer.setSize (channels, samples);
    PageTouch::touchChannels (buffer);
}
} // namespace

void CorvaneAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    cvAppendLoadLog ("prepareToPlay: begin sr=" + juce::String (sampleRate) + " spb=" + juce::String (maximumExpectedSamplesPerBlock)
                     + " inCh=" + juce::String (getTotalNumInputChannels()) + " outCh=" + juce::String (getTotalNumOutputChannels()));
    // A host may restore a state on another thread while it prepares: the restore's latency settle would prepare
    // the engine for a new oversampling factor in the middle of this preparation.
    const juce::ScopedLock holdLatency (hostLatencyLock);
    prepared.exchange (false);

    preparedSampleRate = sampleRate;
    preparedMaxBlockSize = maximumExpectedSamplesPerBlock > 0 ? maximumExpectedSamplesPerBlock : fallbackBlockSize;
    const int channels = scratchChannels();

    meterBus.resetForPreparation();
    CodePages::mapOwnCode(); // a path first taken while playing, as the first switch to POST, takes no page fault

    const auto global = GlobalSettings::read (rawParams);
    preparedOversamplingFactor = global.oversamplingFactor;
    prepareEngine (preparedOversamplingFactor);
    writeLatencyRelevantState();
    pushOutputSettings (OutputSettings::read (rawParams), global.mode);

    prepareSampleFifos();

    bypassSwitch.prepare (sampleRate);
    bypassFlag = global.bypass;
    bypassSwitch.selectImmediately (! bypassFlag);

    sizeBuffer (dryBuffer, channels, preparedMaxBlockSize);
    sizeBuffer (cleanBuffer, channels, preparedMaxBlockSize);
    sizeBuffer (dryDelayBuffer, channels, std::max (1, (int) std::ceil (sampleRate)));
    dryDelayBuffer.clear();
    dryDelayWritePos = 0;

    const int latency = computeHostLatencySamples();
    setLatencySamples (latency);
    reportedHostLatency.store (latency);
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

    AnalysisMapState::rescaleRestoredMaps (restoredMapRecords, { breathAnalyzer, roomAnalyzer, noiseAnalyzer }, sampleRate);
    prepareAnalyzerCaptures();
    clean.proDeBreath.analyzer = &breathAnalyzer;
    clean.proDeroom.roomAnalyzer = &roomAnalyzer;
    clean.proDenoise.analyzer = &noiseAnalyzer;
    clean.proDeclick.clickAnalyzer = &clickAnalyzer;

    meters.prepare (sampleRate);
    meters.prepareLufs (sampleRate);
    inputUtility.prepare (sampleRate, InputSettings::read (rawParams));
    autoLevelLearner.prepare (sampleRate);

    prepared.exchange (true);
    hurryHousekeeping(); // its next tick makes EQ AUTO's rings
    cvAppendLoadLog ("prepareToPlay: end preparedMaxBlockSize=" + juce::String (preparedMaxBlockSize)
                     + " scratchChannels=" + juce::String (channels) + " latency=" + juce::String (getLatencySamples()));
}

void CorvaneAudioProcessor::prepareSampleFifos() noexcept
{
    // The rings bring their pages in when the editor's context opens them, so an instance whose editor never opens
    // holds none of them.
    for (auto* fifo : { &inputFifoA, &outputFifo, &cleanInputFifo, &cleanOutputFifo, &micPreInputFifo, &micPreOutputFifo })
        fifo->tryClear();
    micPreTapRing.tryClear();
}

int CorvaneAudioProcessor::scratchChannels() const noexcept
{
    return std::max ({ 1, getTotalNumInputChannels(), getTotalNumOutputChannels() });
}

std::array<ZuvovIvez::TrackAnalyzerBase*, 4> CorvaneAudioProcessor::trackAnalyzers() noexcept
{
    return { &breathAnalyzer, &roomAnalyzer, &noiseAnalyzer, &clickAnalyzer };
}

void CorvaneAudioProcessor::prepareAnalyzerCaptures()
{
    // An analysing analyzer keeps the rate, channels and capacity its analysis works with; it is sized for the
    // new preparation by the timer once the analysis has ended.
    const auto analyzers = trackAnalyzers();
    for (size_t i = 0; i < analyzers.size(); ++i)
    {
        auto& analyzer = *analyzers[i];
        const bool wasAnalysing = analyzer.state.load() == ZuvovIvez::AnalyzerState::Analysing;
        analyzer.prepareForCapture (preparedSampleRate, scratchChannels());
        if (wasAnalysing || analyzer.state.load() == ZuvovIvez::AnalyzerState::Analysing)
            analyzerCapturesOwed.fetch_or (1 << i);
        else
            analyzerCapturesOwed.fetch_and (~(1 << i));
    }
}

void CorvaneAudioProcessor::prepareOwedAnalyzerCaptures()
{
    // Sizing leaves a ready map with the cleanup tools, so it may run at whatever moment this timer ticks, also
    // while the host renders offline.
    if (analyzerCapturesOwed.load() == 0 || ! prepared.load())
        return;

    const auto analyzers = trackAnalyzers();
    for (size_t i = 0; i < analyzers.size(); ++i)
    {
        auto& analyzer = *analyzers[i];
        if ((analyzerCapturesOwed.load() & (1 << i)) == 0 || analyzer.state.load() == ZuvovIvez::AnalyzerState::Analysing)
            continue;
        analyzerCapturesOwed.fetch_and (~(1 << i));
        analyzer.prepareForCapture (preparedSampleRate, scratchChannels());
        if (analyzer.state.load() == ZuvovIvez::AnalyzerState::Analysing) // a new analysis took it in between
            analyzerCapturesOwed.fetch_or (1 << i);
    }
}

void CorvaneAudioProcessor::provideAnalyzerCaptures()
{
    // A capture holds a minute of audio (about 39 MB at 48 kHz on a stereo bus, shared by the analyzers that get it
    // together), so it is made only once the Clean section is on, never by preparation. The audio thread starts
    // appending at its first chunk after the hand-over.
    if (prepared.load() && isOn (rawParams.cleanOn))
        ZuvovIvez::provideCaptureStores (breathAnalyzer, roomAnalyzer, noiseAnalyzer, clickAnalyzer);
}

void CorvaneAudioProcessor::provideEqAutoRings()
{
    // EQ AUTO hears the last 5 s of each chain (about 1.9 MB for POST at 2x): preparation leaves the rings to this
    // tick, so that an instance loads faster. Capture starts with the chain's next block after the hand-over.
    if (! prepared.load())
        return;
    for (auto* core : { &engine.router.liveCore, &engine.router.postCore })
        core->eqStage.autoCapture.makeRing();
}

void CorvaneAudioProcessor::provideSuiteMemory()
{
    // The Vocal Suite modules' memory (Harmony's voices and rings, Character's with the POST chain's pitch worker, the
    // Delay's lines, the Reverb's tank: about 2.5 MB at 48 kHz) is made once a module is switched on: the chunk that
    // finds it on asks, this tick makes it, and the module starts with the chunk after. Offline, the block callback
    // makes it. The lock keeps a preparation on another thread (a host's) apart.
    const juce::ScopedLock holdPreparation (hostLatencyLock);
    if (prepared.load() && ! isNonRealtime())
        engine.router.makeWantedSuiteMemory();
}

void CorvaneAudioProcessor::askForSuiteMemory (const SuiteSettings& suite) noexcept
{
    for (auto* core : { &engine.router.liveCore, &engine.router.postCore })
        core->askForSuiteMemory ({ suite.harmonyOn, suite.characterOn, suite.delayOn, suite.reverbOn });
}

void CorvaneAudioProcessor::makeSuiteMemoryOfModulesOn()
{
    // A module that a preparation or a restored state finds on has its memory before the audio thread needs it.
    const juce::ScopedLock holdPreparation (hostLatencyLock);
    askForSuiteMemory (SuiteSettings::read (rawParams));
    engine.router.makeWantedSuiteMemory();
}

void CorvaneAudioProcessor::prepareEngine (int factor)
{
    // The cleanup detection reads the EQ stage that is about to be prepared: none runs or starts until it is.
    const auto detectionHeldOff = eqAutoDetectWorker.stopAndHoldOff();
    engine.router.suiteMemoryOnDemand = true;
    engine.prepare (preparedSampleRate, preparedMaxBlockSize, scratchChannels(), factor);
    makeSuiteMemoryOfModulesOn();
    engine.meterDataBus = &meterBus;
    engine.limiter.startAtCeiling (OutputSettings::read (rawParams).limiterCeilingDb); // not from a default: no over at the start
    roadSwitch.prepare (preparedSampleRate);
    requestFullSettingsPush(); // the stages start from their prepared state, whatever they were given before
}

//==============================================================================
int CorvaneAudioProcessor::computeHostLatencySamples() const noexcept
{
    const int stretcherTerm = engine.stretcherInRoad() ? engine.stretchLatency : 0;

    const auto& limiter = engine.limiter;
    const bool lookaheadInRoad = engine.outputOn && limiter.enabled && ! limiter.live;
    const int limiterTerm = lookaheadInRoad ? limiter.computeLookaheadSamples() : 0;

    return engine.router.getLatencySamples() + stretcherTerm + limiterTerm;
}

int CorvaneAudioProcessor::postHostLatency() noexcept
{
    // A waiting post is always replaced, even by the reported value, so the host never ends up with a stale one.
    // The pending value is read before the reported one: the timer stores the reported value before it clears
    // the post, so one of the two reads always shows that the host's value needs correcting.
    const int total = computeHostLatencySamples();
    if (pendingHostLatency.load() >= 0 || total != reportedHostLatency.load())
        pendingHostLatency.store (total);
    return total;
}

void CorvaneAudioProcessor::syncLatencyRelevantDspState()
{
    // The engine's settings belong to the audio thread while it runs: write them, and read them back for the
    // latency, only while it is held off.
    const bool holdAudio = ! isSuspended();
    if (holdAudio)
        suspendProcessing (true);
    writeLatencyRelevantState();
    postHostLatency();
    if (holdAudio)
        suspendProcessing (false);
    hurryHousekeeping();
}

void CorvaneAudioProcessor::setOversampling (int factor)
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter (ParameterIds::oversampling));
    if (choice == nullptr)
        return;
    choice->beginChangeGesture();
    choice->setValueNotifyingHost (choice->convertTo0to1 (factor == OversamplingManager::twoTimes ? 1.0f : 0.0f));
    choice->endChangeGesture();
}

//==============================================================================
void CorvaneAudioProcessor::timerCallback()
{
    housekeepingThread.store (juce::Thread::getCurrentThreadId());
    const bool workWaits = oversamplingChangePending.load() || deltaSwitchOffsPending.load() || pendingHostLatency.load() >= 0
                           || analyzerCapturesOwed.load() != 0;
    settleHostLatency();
    provideEqAutoRings();
    provideSuiteMemory();

    if (autoLevelLearner.takeFinished())
        switchParameterOff (ParameterIds::outputAutoLevel, true);

    mirrorAutoLevelTrim();
    applyDeltaSwitchOffs();
    prepareOwedAnalyzerCaptures();
    provideAnalyzerCaptures();
    printEffectsTrace();
    paceHousekeeping (workWaits);
}

void CorvaneAudioProcessor::startHousekeeping()
{
    housekeeping.start (housekeepingIntervalMs);
}

void CorvaneAudioProcessor::hurryHousekeeping()
{
    // The thread the ticks run on, told apart without a lock (the framework's own test takes one), restarts the timer
    // itself; any other, the audio thread among them (a host's automation reaches the listener there), has the
    // message loop restart it at its next turn, without a lock.
    if (housekeeping.interval() == housekeepingIntervalMs)
        return;
    if (juce::Thread::getCurrentThreadId() == housekeepingThread.load())
        startHousekeeping();
    else
        housekeeping.hurry (housekeepingIntervalMs);
}

bool CorvaneAudioProcessor::blocksNeedHousekeeping() const
{
    // What the ticks serve while blocks run: Clean's capture hand-over, the auto-level learner's end, the suite
    // modules' memory (asked for by the chunk that finds one on, in either chain), the effects trace, and the open
    // editor's switches.
    const bool suiteModuleOn = isOn (rawParams.effectHarmonyOn) || isOn (rawParams.effectCharacterOn)
                               || isOn (rawParams.effectDelayOn) || isOn (rawParams.effectReverbOn);
    return isOn (rawParams.cleanOn) || isOn (parameters.getRawParameterValue (ParameterIds::outputAutoLevel)) || suiteModuleOn
           || engine.router.effectsTrace.isEnabled() || getActiveEditor() != nullptr;
}

void CorvaneAudioProcessor::paceHousekeeping (bool workWaited)
{
    const bool blocksRan = blockRanSinceTick.exchange (false, std::memory_order_relaxed);
    const bool busy = workWaited || (blocksRan && blocksNeedHousekeeping());
    const int interval = busy ? housekeepingIntervalMs : idleHousekeepingIntervalMs;
    if (housekeeping.interval() != interval)
        housekeeping.start (interval);
}

void CorvaneAudioProcessor::printEffectsTrace()
{
    if (const auto snapshot = engine.router.effectsTrace.take())
    {
        std::fputs (EffectsTrace::format (*snapshot).c_str(), stderr);
        std::fflush (stderr);
    }

    const int shortfalls = engine.router.postCore.vocoderShifter.offlineShortfalls.load (std::memory_order_relaxed);
    if (engine.router.effectsTrace.isEnabled() && shortfalls != reportedCharacterShortfalls)
    {
        reportedCharacterShortfalls = shortfalls;
        std::fprintf (stderr, "[character] offline blocks without all of the pitch worker's output: %d\n", shortfalls);
        std::fflush (stderr);
    }
}

void CorvaneAudioProcessor::settleHostLatency()
{
    const juce::ScopedLock hold (hostLatencyLock);
    applyPendingOversamplingChange();
    reportPostedLatency();
}

void CorvaneAudioProcessor::applyPendingOversamplingChange()
{
    // A change that arrives while unprepared is dropped: the next prepareToPlay reads the parameter itself.
    if (! oversamplingChangePending.exchange (false) || ! prepared.load())
        return;

    const int factor = GlobalSettings::read (rawParams).oversamplingFactor;
    if (factor == preparedOversamplingFactor)
        return;

    suspendProcessing (true);
    preparedOversamplingFactor = factor;
    prepareEngine (factor);
    writeLatencyRelevantState();
    bypassSwitch.selectImmediately (! bypassFlag);
    pendingHostLatency.store (computeHostLatencySamples());
    suspendProcessing (false);
}

void CorvaneAudioProcessor::reportPostedLatency()
{
    // The post is cleared only after the reported value is stored, and only if no newer post replaced it.
    int posted = pendingHostLatency.load();
    if (posted < 0)
        return;

    if (posted != reportedHostLatency.load())
    {
        reportedHostLatency.store (posted);
        setLatencySamples (posted);
    }
    pendingHostLatency.compare_exchange_strong (posted, -1);
}

void CorvaneAudioProcessor::mirrorAutoLevelTrim()
{
    const float trim = autoLevelTrim.load();
    if (std::abs (trim - mirroredAutoTrim) > 1e-6f)
    {
        mirroredAutoTrim = trim;
        parameters.state.setProperty ("outputAutoTrim", (double) trim, nullptr);
    }
}
