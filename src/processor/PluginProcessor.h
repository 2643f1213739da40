#pragma once

#include "bridge/EditorContext.h"
#include "bridge/MeterDataBus.h"
#include "bridge/SpscSampleFifo.h"
#include "bridge/TrackMediaInfo.h"
#include "dsp/clean/analyzers/BreathAnalyzer.h"
#include "dsp/clean/analyzers/ClickAnalyzer.h"
#include "dsp/clean/analyzers/NoiseAnalyzer.h"
#include "dsp/clean/analyzers/RoomAnalyzer.h"
#include "dsp/common/ClickFreeSwitch.h"
#include "dsp/engine/DspEngine.h"
#include "dsp/engine/GlobalMeters.h"
#include "dsp/engine/OversamplingManager.h"
#include "processor/HousekeepingClock.h"
#include "processor/InputUtility.h"
#include "processor/OutputAutoLevelLearner.h"
#include "processor/ParameterChangeCount.h"
#include "processor/RawParamCache.h"
#include "processor/RoadSwitch.h"
#include "processor/RouterEqAutoDetect.h"
#include "processor/settings/SectionSettings.h"
#include "state/AnalysisMapState.h"
#include "state/PresetManager.h"
#include "util/OneOffWorker.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

/** The worker slots of the track analyses: at most one thread each, owned by the processor. */
enum class AnalysisWorkerSlot
{
    liveBreath,
    offlineBreath,
    room,
    noise,
    click
};

/** The object the host creates once per plug-in instance and drives for its whole life. Its members are reached
    directly by its own parts (block callback, settings, preparation, listeners, state, workers) and by the tests; the
    editor sees it only through its EditorContext and calls only its EditorActions. */
class CorvaneAudioProcessor : public juce::AudioProcessor,
                              public juce::AudioProcessorValueTreeState::Listener,
                              public EditorActions
{
public:
    using RawParamCache = ::RawParamCache;
    using InputUtility = ::InputUtility;

    CorvaneAudioProcessor();
    ~CorvaneAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    /** The block while the host bypasses the plug-in without a bypass parameter (the LV2 enable port): the
        processed voice fades to the dry input, as with globalBypass, and back once the host enables it again. */
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override; // made beside the editor (editor/EditorCreation.cpp)
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    /** Restores a host state chunk; false when it was refused (nothing changed then, the status says why). */
    bool restoreState (const void* data, int sizeInBytes);
    void updateTrackProperties (const TrackProperties& properties) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    /** The housekeeping tick, on the message thread: every 50 ms while work waits or blocks run with a section on that
        it serves, else every 500 ms. */
    void timerCallback();
    /** The housekeeping tick's interval in force (ms). */
    int housekeepingInterval() const noexcept { return housekeeping.interval(); }

    /** Applies a host track name: a name replaces the earlier one (an empty name too); no name keeps it. */
    void setTrackName (const std::optional<juce::String>& name);
    juce::String getTrackName() const override;

    // Preparation, latency and reconfiguration (PluginProcessorPreparation.cpp).
    /** The latency the host must know: the router's, plus the tuning stretcher's (POST with tuning on) and the POST
        limiter lookahead. */
    int computeHostLatencySamples() const noexcept;
    /** Posts the present latency for the timer to hand to the host, and returns it. It reads the engine's settings, so
        only the audio thread calls it, or another thread while processing is suspended or before preparation. */
    int postHostLatency() noexcept;
    /** Copies every parameter that decides the latency into the engine and posts the resulting latency, so the latency
        is right before the next block. While audio runs it suspends processing around both. */
    void syncLatencyRelevantDspState() override;
    /** Switches the "oversampling" parameter to an OversamplingManager::Factor (2x, any other value off); the timer
        re-prepares the engine at its next tick. */
    void setOversampling (int factor) override;

    // Parameter listeners (PluginProcessorListeners.cpp).
    /** Values of activeDelta: which delta listen is in force. */
    enum DeltaListen : int
    {
        noDeltaListen = 0,
        cleanAuditionListen = 1,
        eqCleanupListen = 2,
        deesserListen = 3
    };

    /** The delta listen the block callback runs: the active one, and only while its own switch is on (0 none). */
    int deltaListenInForce() const noexcept;
    /** The delta listen that the switches as they stand ask for: the de-esser's, else the EQ cleanup's, else the
        clean audition's (0 none). */
    int deltaListenOfSwitches() const noexcept;
    /** Puts an output trim back in force (clamped to 1e-6..1024) and ends any auto-level pass. */
    void restoreAutoLevelTrim (float trim) override;
    /** Stops an EQ auto-detection: the LIVE and the POST chain's EQ stage end their collection with an empty result
        (strengths 0, ready); their capture rings keep running. */
    void cancelEqAutoDetect() override;
    void startEqCleanupDetection (std::function<void()> detection) override;
    bool isEqCleanupDetectionRunning() const override;

    // Worker slots (PluginProcessorWorkers.cpp).
    /** Stops the worker that holds the slot (waiting for it to end), then puts the given worker there and starts it. */
    void startAnalysisWorker (AnalysisWorkerSlot slot, std::unique_ptr<juce::Thread> worker);
    /** Stops and deletes the worker that holds the slot; nothing when the slot is empty. */
    void stopAnalysisWorker (AnalysisWorkerSlot slot);

    // The track analyses' starters, stops and resets (PluginProcessorAnalyses.cpp).
    void startMediaAnalysis (TrackAnalysisKind kind, const std::vector<TrackMediaInfo>& media) override;
    void startCaptureAnalysis (TrackAnalysisKind kind) override;
    void stopAnalysis (TrackAnalysisKind kind) override;
    void resetAnalysis (TrackAnalysisKind kind) override;
    juce::String analysisStatusText (TrackAnalysisKind kind) const override;

    static constexpr const char* unpreparedMediaStatus = "The track's media can be analysed once playback has been "
                                                         "prepared: play the project, then analyse again";

    // The workers, one class per analysis kind (PluginProcessorAnalyses.cpp).
    class AnalysisThread;            // "BreathAnalysis": the played breath capture
    class OfflineAnalysisThread;     // "OfflineAnalysis": breath, from the track's media
    class RoomOfflineAnalysisThread; // "RoomOfflineAnalysis"
    class NoiseOfflineAnalysisThread;
    class ClickOfflineAnalysisThread;

    /** Has the block callback push every section into the engine at its next chunk, changed or not: after a
        preparation, a restored state, a program change or a reset. Any thread. */
    void requestFullSettingsPush() noexcept { fullSettingsPushOwed.store (true, std::memory_order_release); }

    // The A/B slots and the reset to defaults (PluginProcessorSlots.cpp).
    void storeAbSlot (bool slotA) override;
    bool swapAbSlots() override;
    AbSlotStatus abSlotStatus() const override;
    void resetToDefaults() override;

    /** The editor's view of this processor: what it reads, the tree it attaches to, and the calls it may make. Opens
        the sample rings it reads (message thread). */
    EditorContext editorContext();

    // Members, in the order of construction.
    juce::AudioProcessorValueTreeState parameters;
    juce::AudioProcessorParameter* const bypassParameter; // globalBypass, found once: hosts ask for it every block
    PresetManager presetManager;

    // Host transport as the block callback last saw it, for the editor's beat display.
    std::atomic<float> hostBpm { 120.0f };
    std::atomic<double> hostPpqPosition { 0.0 };
    std::atomic<bool> hostIsPlaying { false };
    std::atomic<juce::uint32> hostInfoTimeMs { 0 };

    std::atomic<bool> prepared { false };
    int preparedMaxBlockSize = 0;
    double preparedSampleRate = 0.0;
    int preparedOversamplingFactor = 1;
    std::atomic<bool> oversamplingChangePending { false };

    RawParamCache rawParams;
    ParameterChangeCount parameterChanges { parameters };
    DspEngine engine;
    RouterEqAutoDetect eqAutoDetect { engine.router }; // the editor's hold on EQ AUTO in both chains

    ClickFreeSwitch bypassSwitch;
    RoadSwitch roadSwitch; // the mode and POST's stretcher change the road, and the latency, under a short fade
    int cleanLatencyOfLastChunk = 0;
    juce::AudioBuffer<float> dryBuffer;
    juce::AudioBuffer<float> cleanBuffer;
    juce::AudioBuffer<float> dryDelayBuffer;
    int dryDelayWritePos = 0;

    GlobalMeters meters;
    // The sample rings take nothing, and hold no memory, until the editor's context opens the ones it reads.
    static constexpr auto ringClosed = SpscSampleFifo<32768>::Start::closed;
    SpscSampleFifo<32768> inputFifoA { ringClosed }, outputFifo { ringClosed }, inputFifoB { ringClosed };
    SpscSampleFifo<32768> cleanInputFifo { ringClosed }, cleanOutputFifo { ringClosed };
    SpscSampleFifo<16384> micPreTapRing { SpscSampleFifo<16384>::Start::closed };
    SpscSampleFifo<32768> micPreInputFifo { ringClosed }, micPreOutputFifo { ringClosed };
    InputUtility inputUtility; // also carries the input gain from one chunk to the next

    bool bypassFlag = false;
    int64_t expectedTimelinePos = -1;       // where the next chunk starts if the transport runs on; -1 when unknown
    std::atomic<bool> gainBypass { false }; // root property "gainBypass"; the block callback mirrors it into the engine
    MeterDataBus meterBus;

    OutputAutoLevelLearner autoLevelLearner; // its finished flag is taken by the timer
    std::atomic<float> autoLevelTrim { 1.0f };
    float mirroredAutoTrim = 1.0f;

    std::atomic<int> reportedHostLatency { 0 };
    std::atomic<int> pendingHostLatency { -1 };
    std::atomic<bool> blockRanSinceTick { false };                      // set by every block, taken by the timer to choose its pace
    std::atomic<juce::Thread::ThreadID> housekeepingThread { nullptr }; // where the timer's ticks run
    HousekeepingClock housekeeping { [this]
                                     { timerCallback(); } }; // the destructor stops it before any member goes
    juce::CriticalSection hostLatencyLock;                   // settleHostLatency runs on the timer's and on a host's restoring thread

    // Guards the A/B slots, and the live tree with the gain bypass and the trim while a state is restored, a slot is
    // stored or swapped in, or the defaults come back: hosts may ask for state off the message thread. A restore, a
    // swap and the reset hold it while the parameters' host notifications run. Never taken on the audio thread.
    juce::CriticalSection abStateLock;
    juce::ValueTree abStateA, abStateB;
    bool abShowingA = true;

    juce::CriticalSection stateStatusLock;
    juce::String stateStatus { "No state has been loaded" };

    std::atomic<int> activeDelta { 0 };
    std::atomic<bool> deltaSwitchOffsPending { false }; // switches to turn off for the active delta, applied by the timer

    // Track analyzers (the block callback captures played audio into them while they are idle), their
    // worker slots (the editor starts workers into them; the processor only stops and deletes them) and
    // the media items the offline analyses read.
    ZuvovIvez::BreathAnalyzer breathAnalyzer;
    std::unique_ptr<juce::Thread> breathWorker;
    ZuvovIvez::RoomAnalyzer roomAnalyzer;
    std::unique_ptr<juce::Thread> roomWorker;
    std::vector<TrackMediaInfo> roomMedia;
    ZuvovIvez::NoiseAnalyzer noiseAnalyzer;
    std::unique_ptr<juce::Thread> noiseWorker;
    std::vector<TrackMediaInfo> noiseMedia;
    ZuvovIvez::ClickAnalyzer clickAnalyzer;
    std::unique_ptr<juce::Thread> clickWorker;
    std::vector<TrackMediaInfo> clickMedia;
    OneOffWorker eqAutoDetectWorker; // the EQ cleanup detection's worker
    struct EqAutoDetectResult
    {
        juce::String label;
    };
    std::vector<EqAutoDetectResult> eqAutoDetectResults;
    bool eqAutoDetectResultReady = false;
    std::unique_ptr<juce::Thread> breathOfflineWorker;
    juce::String breathOfflineFilePath;
    std::vector<TrackMediaInfo> breathMedia;
    std::atomic<int> analyzerCapturesOwed { 0 };          // one bit per analyzer that was analysing through a preparation
    AnalysisMapState::RestoredRecords restoredMapRecords; // the maps' records as the last state restore installed them

    juce::CriticalSection trackNameLock;
    juce::String trackName;

    mutable juce::CriticalSection analysisStatusLock;
    std::array<juce::String, 4> analysisStatus; // by TrackAnalysisKind

private:
    ZuvovIvez::TrackAnalyzerBase& analyzerOf (TrackAnalysisKind kind) noexcept;
    std::vector<TrackMediaInfo>& mediaOf (TrackAnalysisKind kind) noexcept;
    std::unique_ptr<juce::Thread> makeMediaWorker (TrackAnalysisKind kind);
    void noteAnalysisStatus (TrackAnalysisKind kind, const juce::String& text);
    std::function<void (const juce::String&)> statusNoter (TrackAnalysisKind kind);
    void enableBreathClassifierAsSet() noexcept;
    void stopWorkers();
    std::unique_ptr<juce::Thread>& workerSlot (AnalysisWorkerSlot slot) noexcept;
    void applyRestoredEngineState (bool isPrepared); // PluginProcessorState.cpp
    void followReplacedState();                      // the engine, oversampling and delta listen after a new state
    juce::ValueTree liveStateForSlot();              // PluginProcessorSlots.cpp

    // The block callback's parts (PluginProcessorBlock.cpp).
    void processHostBlock (juce::AudioBuffer<float>& buffer, bool hostBypass) noexcept;
    void fixUpChannels (juce::AudioBuffer<float>& buffer) noexcept;
    void processChunk (juce::AudioBuffer<float>& chunk, int startInBlock, bool hostBypass) noexcept;
    struct PlayHeadReading
    {
        int64_t timelinePosition = -1; // -1 when stopped or unknown
        double tempoBpm = 0.0;         // 0 when the host gives none
    };
    PlayHeadReading readPlayHead() noexcept;
    void followTimeline (int64_t position, const juce::AudioBuffer<float>& dry, const CleanSettings& clean) noexcept;
    bool runChain (juce::AudioBuffer<float>& processed, bool deltaListen) noexcept; // true when the output stage follows
    void copyCleanStatsToBus() noexcept;
    void runOutputStage (juce::AudioBuffer<float>& processed) noexcept;
    /** How long the jump where the road changed takes to come out, from the chunk's host and cleanup latencies. */
    int latencyAfterRoadChange (int hostLatency, int cleanLatency, bool cleanupChanged) const noexcept;
    /** The chunk becomes the processed signal, the host input delayed by the reported latency, or a crossfade. */
    void crossfadeBypass (juce::AudioBuffer<float>& chunk, juce::AudioBuffer<float>& processed, bool bypass) noexcept;

    // How the parameters reach the engine (PluginProcessorSettings.cpp).
    /** Reads the sections into settingsInForce again once a parameter changed, and pushes the changed ones. */
    void followParameterChanges() noexcept;
    void pushChangedSections (const SectionSettings& now, bool everything) noexcept;
    // What every chunk writes from settingsInForce beside the road, the delta listen, the transport and the trim. True
    // when a delta listen ends the chunk's chain. The host tempo is 0 when the host gives none.
    bool pushChunkSettings (RoadSwitch::Road road, double hostTempoBpm) noexcept;
    void pushCleanSettings (const CleanSettings& settings) noexcept;                // the tools' amounts and times
    void pushCleanToolSwitches (const CleanSettings& settings, bool post) noexcept; // which cleanup tools run
    void pushLatencyRelevantChainSettings (const DeEsserSettings& deesser, const SuiteSettings& suite) noexcept;
    void pushTuningSettings (const TuningSettings& settings, RoadSwitch::Road road) noexcept; // every chunk and in the latency sync
    void pushOutputSettings (const OutputSettings& settings, int mode) noexcept;
    void pushLatencyRelevantOutputSettings (const OutputSettings& settings) noexcept;
    void writeLatencyRelevantState() noexcept;

    std::atomic<bool> fullSettingsPushOwed { true };
    std::uint32_t parameterChangesFollowed = 0;
    SectionSettings settingsInForce; // the audio thread's: the sections as the engine last received them

    // Preparation and listener parts.
    int scratchChannels() const noexcept;
    void prepareSampleFifos() noexcept; // emptied
    void prepareEngine (int factor);
    std::array<ZuvovIvez::TrackAnalyzerBase*, 4> trackAnalyzers() noexcept;
    void prepareAnalyzerCaptures();
    void prepareOwedAnalyzerCaptures();
    void provideAnalyzerCaptures(); // the analyzers' capture stores, once the Clean section is on
    void provideEqAutoRings();      // EQ AUTO's capture rings, after a preparation
    void provideSuiteMemory();      // the Vocal Suite modules' memory, once a chunk found them on
    /** Asks both chains for the memory of the suite modules that are on; any thread. */
    void askForSuiteMemory (const SuiteSettings& suite) noexcept;
    /** Off the audio thread: the memory of the suite modules the parameters have on, made at once. */
    void makeSuiteMemoryOfModulesOn();
    void startHousekeeping();
    /** On the thread of the timer's ticks: the timer ticks every 50 ms again at once (it slows down while nothing
        happens); on any other thread, nothing (the audio thread included: no lock is taken). */
    void hurryHousekeeping();
    bool blocksNeedHousekeeping() const;
    void paceHousekeeping (bool workWaited); // 50 ms after a tick that had work or followed blocks, else 500 ms
    /** Off the audio thread: applies a waiting oversampling change and tells the host a posted latency. The timer's
        ticks call it, and so does a replaced state, at once: a host that renders right after loading a session
        would otherwise compensate the latency of the state it replaced until the next tick. */
    void settleHostLatency();
    void applyPendingOversamplingChange();
    void reportPostedLatency();
    void mirrorAutoLevelTrim();
    // The Vocal Suite trace's latest lines, and how many offline blocks went on without all of Character's pitch
    // worker output, when CV_FX_DEBUG switched it on.
    void printEffectsTrace();
    int reportedCharacterShortfalls = 0;

    void enforceDeltaExclusivity (const juce::String& parameterID, bool isOn) noexcept;
    float putTrimInForce (float trim) noexcept; // limited to 1e-6 ... 1024, in force and mirrored; returns it
    void applyDeltaSwitchOffs();
    void switchParameterOff (const char* identifier, bool withGesture);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneAudioProcessor)
};
