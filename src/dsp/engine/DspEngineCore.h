#pragma once

#include "bridge/DeEsserDisplay.h"
#include "bridge/MonoSumToFifo.h"
#include "dsp/clean/CleanupStageState.h"
#include "dsp/clean/CleanupTools.h"
#include "dsp/common/DelayedReference.h"
#include "dsp/common/LevelMatchFollower.h"
#include "dsp/effects/VocalSuiteState.h"
#include "dsp/engine/DeEsserProcessor.h"
#include "dsp/engine/DynamicsMakeup.h"
#include "dsp/engine/EqStage.h"
#include "dsp/engine/MicPreChannelState.h"
#include "dsp/engine/MicPreParameters.h"
#include "dsp/engine/TapeModel.h"
#include "dsp/engine/TapeParameters.h"
#include "dsp/engine/VocalDynamicsProcessor.h"
#include "dsp/pitch/VocoderPitchShifter.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>
#include <vector>

// One complete vocal chain: every module a voice passes through, with its settings and state.
// The mode router holds three: the clean chain (only its cleanup stage runs), the LIVE chain at the
// host rate and the POST chain at the host rate times the oversampling factor. LIVE and POST run
// the same code and differ only in their rate and in `liveChain`.
class DspEngineCore
{
public:
    DspEngineCore();

    // Prepares every module: chainSpec is the chain's own rate, block and channels, baseSpec the host
    // rate and block at which the Vocal Suite runs. Stops the pitch worker first and starts it again
    // with Character's memory, so nothing it uses is rebuilt while it runs. A chain marked liveChain
    // beforehand leaves out what only the POST chain runs (Harmony's and Character's voices, the pitch
    // worker): their memory stays unmade and the worker unstarted. With suiteMemoryOnDemand set, the
    // Vocal Suite modules' memory is left to makeWantedSuiteMemory. Allocates; never while a block is
    // processed.
    void prepare (const juce::dsp::ProcessSpec& chainSpec, const juce::dsp::ProcessSpec& baseSpec);

    // Runs the chain's stages on one block in place: mic pre, EQ, de-esser before or after the
    // dynamics, dynamics, tape, with click-free stage switching and level matching.
    void process (juce::AudioBuffer<float>& block) noexcept;

    // Sets the chain up for LIVE (no lookahead) or POST (the prepared lookaheads), with the gate and
    // de-esser lookahead buffers emptied.
    void setUpForMode (bool live) noexcept;

    // The EQ level hold around the detectors: the de-esser before the dynamics and the dynamics see
    // the voice at about its level before the EQ; the hold is undone after the dynamics.
    void measureEqInput (const juce::AudioBuffer<float>& eqInput) noexcept; // for the level matcher and hold
    float holdEqOutputLevel (juce::AudioBuffer<float>& eqOutput) noexcept;  // returns the hold gain applied
    static void releaseEqLevelHold (juce::AudioBuffer<float>& block, float holdGain) noexcept;
    // With neither detector running, the hold and its release in one pass: the samples both passes give.
    void holdAndReleaseEqOutputLevel (juce::AudioBuffer<float>& eqOutput) noexcept;
    float followEqOutputLevel (const juce::AudioBuffer<float>& eqOutput) noexcept; // moves the hold; the gain to apply

    // Cleanup stage of the clean chain: returns true when the clean audition replaced the buffer.
    void prepareCleanup (double sampleRate, int maxBlock, int channels);
    bool processClean (juce::AudioBuffer<float>& buffer) noexcept;
    void delayCleanDeltaBus (int lane, int delay, int numChannels, int numSamples) noexcept;

    // Pushes the mono sum of a block into a sample FIFO of any size; nothing for a null FIFO.
    template <int N>
    static void pushMonoSummedToFifo (SpscSampleFifo<N>* fifo, const juce::AudioBuffer<float>& block) noexcept
    {
        if (fifo != nullptr)
            ::pushMonoSummedToFifo (*fifo, block);
    }
    using CleanDeltaDelayLane = ::CleanDeltaDelayLane;

    // The chain's Vocal Suite at the host rate: sized by prepare, run once per chunk on the selected chain.
    void prepareEffects (const juce::dsp::ProcessSpec& baseSpec);
    void processEffects (juce::AudioBuffer<float>& buffer) noexcept;

    // The suite modules' memory on demand. The audio thread asks for the memory of the modules that are on; off the
    // audio thread, never while a preparation runs, makeWantedSuiteMemory makes what was asked for with every page
    // written and hands it over: each module starts with the next block, fading in as when it is switched on.
    // Until then a module is silent (Harmony and Character pass the voice on time). True when it made any.
    struct SuiteModules
    {
        bool harmony = false, character = false, delay = false, reverb = false;
    };
    void askForSuiteMemory (SuiteModules on) noexcept;
    bool makeWantedSuiteMemory();
    void clearEffects() noexcept; // every module's state and level back to silence

    // The Vocal Suite's voice modules, run by the frame on the POST chain only.
    // Each returns how many samples it held the voice back in this block (0 when it left the timing alone).
    int processHarmony (juce::AudioBuffer<float>& block) noexcept;
    void clearHarmonyEffectState() noexcept; // tracker, voices, rings, gains and level match as prepared

    // Harmony's pieces: the interval of a voice choice in semitones (fractional with IN KEY, which also corrects the
    // sung intonation), and the Double voice of the choices that ask for it, added to the block in place.
    float harmonyIntervalSemis (int voiceChoice) const noexcept;
    /** Whether Harmony runs IN KEY in this chain, or fades out so: then its intervals follow the detected pitch. */
    bool harmonyFollowsPitch() const noexcept;
    void processHarmonyDouble (juce::AudioBuffer<float>& block, const int* voiceChoices, const float* levels) noexcept;
    int processCharacter (juce::AudioBuffer<float>& block) noexcept;
    void clearCharacterEffectState() noexcept; // level match, engines, rings, body and sub-octave; the blend stays

    // One step of a channel's sub-octave generator (Character).
    float subOctaveSample (float x, int channel, float lowPass, float smoothing) noexcept;

    // The Dynamics section's settings, once per chunk: the style (0 Low, 1 Studio, 2 Hot), which stages have an
    // amount to work with, the amounts and the parallel mix (0 ... 1), the ratios and times as the host holds them
    // (clamped and snapped here), and the order of the stages.
    void setDynamicsParams (int style, bool peakActive, bool levelActive, float peakAmount, float levelAmount, float mix,
                            float peakRatio, float levelRatio, float peakAttackMs, float peakReleaseMs,
                            float levelAttackMs, float levelReleaseMs, bool peakFirst) noexcept;

    // Stage operations.
    void processMicPre (juce::AudioBuffer<float>& block) noexcept;
    void processDynamics (juce::AudioBuffer<float>& block) noexcept;
    void prepareTape (double sampleRate); // allocates the delay rings
    void processTape (juce::AudioBuffer<float>& block) noexcept;

    bool cleanEnabled = false;
    bool liveChain = false;
    bool suiteMemoryOnDemand = false; // set before a preparation: the suite modules' memory is made when asked for
    bool gateEnabled = false;
    bool deroomEnabled = false;
    bool denoiseEnabled = false;
    bool declickEnabled = false;
    bool debreathEnabled = false;
    bool cleanDelta = false; // the clean audition listen is on

    // Scope taps; they point at the processor's sample FIFOs and own nothing.
    SpscSampleFifo<32768>* cleanInputFifo = nullptr;
    SpscSampleFifo<32768>* cleanOutputFifo = nullptr;
    SpscSampleFifo<16384>* micPreTapRing = nullptr;
    SpscSampleFifo<32768>* micPreInputFifo = nullptr;
    SpscSampleFifo<32768>* micPreOutputFifo = nullptr;

    float micPreFade = 0.0f;
    float dynamicsFade = 0.0f;
    float eqFade = 0.0f;
    float deesserFade = 0.0f;
    bool eqOn = false;
    bool eqAutoGainOn = true;
    LevelMatchFollower eqLevelMatch;
    float stageFadeCoeff = 0.0f;
    juce::AudioBuffer<float> crossfadeDryBuffer;

    MicPreParameters micPre; // the section's settings, given whole once per block
    LevelMatchFollower micPreLevelMatch;
    double micPreSampleRate = 44100.0;
    std::array<MicPreChannelState, 2> micPreChannels {};
    std::array<std::uint32_t, 2> micPreNoiseStates { 2447445413u, 3266489909u };

    ZuvovIvez::ProDeclick proDeclick;
    ZuvovIvez::ProDenoise proDenoise;
    ZuvovIvez::ProDeroom proDeroom;
    ZuvovIvez::ProGate proGate;
    ZuvovIvez::ProDeBreath proDeBreath;
    CleanupStageState cleanupStage;

    bool dynamicsOn = false;
    bool dynAutoGainOn = true;
    bool dynPeakActive = true;
    bool dynLevelActive = true;
    int dynStyle = 1;
    float dynPeakAmount = 0.0f;
    float dynLevelAmount = 0.0f;
    float dynMix = 1.0f;
    double dynSampleRate = 44100.0;
    VocalDynamicsProcessor dynamics;
    DynamicsMakeup::State dynMakeup;
    float dynAppliedGain = 1.0f;
    std::array<float, 4> dynReadings { 0.0f, 0.0f, -100.0f, 0.0f };

    EqStage eqStage;
    bool eqCleanupDeltaListen = false;

    DeEsserProcessor deesser;
    bool deesserOn = false;
    int deesserPlacement = 1; // 0 before the dynamics, 1 after
    DeEsserDisplay deesserDisplay;

    // The de-esser runs while it is on or still fading out; the router counts its lookahead while it runs.
    void updateDeEsserRunning() noexcept;

    // Copies the de-esser's three readings into deesserDisplay.
    void publishDeEsserReadings() noexcept;

    TapeParameters tape; // the section's settings, given whole once per block
    LevelMatchFollower tapeLevelMatch;
    double tapeSampleRate = 44100.0;
    float tapeMix = 0.0f;              // the tape stage's own on/off mix
    float tapeModulationEnable = 0.0f; // fades the wow and flutter path in and out
    TapeControls tapeSmoothed;         // follows the knob values of `tape` with 5 ms smoothing
    TapeModel::LfoPhases tapeLfoPhases {};
    TapeDelayRing tapeDelayRing;
    std::array<TapeChannelState, 2> tapeChannels {};

    VocalSuiteState suite;
    VocoderPitchShifter vocoderShifter;

    float eqInputRms = 0.0f;
    float eqOutputRms = 0.0f;
    float eqLevelHold = 1.0f;
    LevelMatchFollower harmonyLevelMatch;
    LevelMatchFollower characterLevelMatch;
    DelayedReference harmonyReference;   // the input's power, as long as Harmony holds the voice back
    DelayedReference characterReference; // the same for Character

private:
    void writeCleanStats (const juce::AudioBuffer<float>& input) noexcept;
    void updateCleanupActivity (bool measured, int numChannels, int numSamples) noexcept;
    void outputEqCleanupDelta (juce::AudioBuffer<float>& block) noexcept;
    bool runDeEsser (juce::AudioBuffer<float>& block) noexcept; // true when its delta listen ends the chain

    // A module's level match: the follower and the input power it compares the module's output with.
    struct ModuleLevelMatch
    {
        LevelMatchFollower& follower;
        DelayedReference& reference;
    };

    // One module of the Vocal Suite under its switch: the 14 ms fade against its dry copy, the level match when it
    // has one (against the input that lines up with what the module put out: process returns its delay), and its
    // clearing once it is off and silent.
    template <typename Process, typename Clear>
    void runEffectModule (juce::AudioBuffer<float>& block, bool on, float& level, const ModuleLevelMatch* levelMatch,
                          Process&& process, Clear&& clear) noexcept;
    void prepareHarmony (double baseRate, int maxBlock);   // its memory, on the chain's rate and block
    void prepareCharacter (double baseRate, int maxBlock); // the same, with the pitch worker set up and started
    void restartCharacterShift() noexcept;                 // the shift path's engines and rings start afresh
    void restartHarmonyVoices() noexcept;                  // the pitched voices' engines and rings start afresh
    void mixHarmonyVoices (juce::AudioBuffer<float>& block, float mixScale) noexcept;
    void runTape (juce::AudioBuffer<float>& block) noexcept;
    TapeControls tapeTargets() const noexcept;

    JUCE_DECLARE_NON_COPYABLE (DspEngineCore)
};
