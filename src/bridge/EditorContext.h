#pragma once

#include "bridge/AnalysisResults.h"
#include "bridge/AnalyzerStatus.h"
#include "bridge/DeEsserDisplay.h"
#include "bridge/DetectionReaders.h"
#include "bridge/EqAutoDetectStages.h"
#include "bridge/EqStageReadings.h"
#include "bridge/MeterDataBus.h"
#include "bridge/MeterReadings.h"
#include "bridge/SpscSampleFifo.h"
#include "bridge/TrackMediaInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class PresetManager;

/** The four track analyses. */
enum class TrackAnalysisKind
{
    breath,
    room,
    noise,
    click
};

/** The A/B comparison slots as the gear menu shows them. */
struct AbSlotStatus
{
    bool aFilled = false;
    bool bFilled = false;
    bool showingA = true;
};

/** The processor's operations that the editor may call, and no others. Message thread only. */
class EditorActions
{
public:
    virtual ~EditorActions() = default;

    /** Switches the "oversampling" parameter: 2 for 2x, any other value off. The processor re-prepares its engine on
        its own timer. */
    virtual void setOversampling (int factor) = 0;

    /** Copies every parameter that decides the latency into the engine and posts the resulting latency. */
    virtual void syncLatencyRelevantDspState() = 0;

    /** Puts an output trim back in force (held within 1e-6 ... 1024) and ends any auto-level pass. */
    virtual void restoreAutoLevelTrim (float trim) = 0;

    /** Stops an EQ auto-detection: the LIVE and the POST chain's EQ stage end their collection with an empty result
        (strengths 0, ready); their capture rings keep running. */
    virtual void cancelEqAutoDetect() = 0;

    /** Runs an EQ cleanup detection on a worker thread of its own, away from the interface, after stopping one
        still running; cancelEqAutoDetect and a re-preparation of the chains stop it too. The work must reach nothing
        that the caller frees before the processor goes. */
    virtual void startEqCleanupDetection (std::function<void()> detection) = 0;

    /** Whether the detection last started is still running; once this reads false, whatever it wrote is visible to
        the caller. */
    virtual bool isEqCleanupDetectionRunning() const = 0;

    /** Analyses the track's media items, as the REAPER lookup found them: ends the kind's earlier run (for breath
        also the analysis of the played capture), keeps a copy of the list and starts a worker that reads the items
        at the processor's rate, places them on the timeline and analyses them (the played capture when no item can
        be read). Refused, with the reason in the kind's status text, before the processor has been prepared. */
    virtual void startMediaAnalysis (TrackAnalysisKind kind, const std::vector<TrackMediaInfo>& media) = 0;

    /** Analyses the audio captured during playback: ends the kind's earlier run and starts a worker (it reads the
        kind's media list if a stopped run left one). For breath, the analysis of the played capture, which starts
        only when the breath analyzer is Idle. */
    virtual void startCaptureAnalysis (TrackAnalysisKind kind) = 0;

    /** Ends the kind's run, waiting for its worker; the analyzer keeps a finished map, else it is Idle. */
    virtual void stopAnalysis (TrackAnalysisKind kind) = 0;

    /** Ends the kind's run and discards its map: Idle, no regions, progress 0. The audio played into its capture
        stays for the next start from capture, as does its media list; audio read from media goes. */
    virtual void resetAnalysis (TrackAnalysisKind kind) = 0;

    /** What the user should know about the kind's last start (empty when nothing): a refusal, or media cut short. */
    virtual juce::String analysisStatusText (TrackAnalysisKind kind) const = 0;

    /** The host's name for the plug-in's track (empty when it gave none), for the REAPER lookup. */
    virtual juce::String getTrackName() const = 0;

    /** Stores the live state, with the output trim in force, in slot A or B and makes that slot the shown one. A slot
        never holds the slots' own texts or analysis maps. */
    virtual void storeAbSlot (bool slotA) = 0;

    /** Stores the live state in the shown slot and puts the other one in force: its parameters, its output trim (1
        when it has none or none that is finite, else held within 1e-6 ... 1024) and its gain bypass. Does nothing and
        returns false unless both slots hold a state. */
    virtual bool swapAbSlots() = 0;

    virtual AbSlotStatus abSlotStatus() const = 0;

    /** Every ranged parameter back at its default, each in a change gesture of its own; gain bypass off, the analyzer
        closed, the output trim at 1 and any auto-level pass ended. */
    virtual void resetToDefaults() = 0;
};

/**
    The editor's whole view of the processor: what the audio thread publishes for it, the parameter tree its
    controls attach to, and the calls it may make. Every reference lives as long as the processor, which outlives
    its editor. The editor and its panels include this header, never the processor's.
*/
struct EditorContext
{
    /** The sample FIFOs the editor drains, each by its single reader. */
    struct Fifos
    {
        SpscSampleFifo<32768>& input;        // the scope's input spectrum
        SpscSampleFifo<32768>& output;       // the scope's output spectrum
        SpscSampleFifo<32768>& deesserInput; // the De-Esser panel's analysis
        SpscSampleFifo<32768>& micPreInput;  // before the Mic Pre stage of the running chain
        SpscSampleFifo<32768>& micPreOutput; // after it
    };

    /** The status of the four track analyses, and what the room, noise and click analyses found. */
    struct Analyses
    {
        ZuvovIvez::AnalyzerStatus& breath;
        ZuvovIvez::AnalyzerStatus& room;
        ZuvovIvez::AnalyzerStatus& noise;
        ZuvovIvez::AnalyzerStatus& click;
        ZuvovIvez::AnalysisResults results;
    };

    /** The host transport as the block callback last saw it, for the header's beat display. */
    struct Transport
    {
        const std::atomic<float>& bpm;
        const std::atomic<double>& ppqPosition;
        const std::atomic<bool>& playing;
        const std::atomic<juce::uint32>& infoTimeMs; // the millisecond counter when it was seen
    };

    /** The mode router's modes (0 LIVE, 1 POST) and its crossfade: while it runs, the target mode is in force. */
    struct Modes
    {
        const std::atomic<int>& current;
        const std::atomic<int>& target;
        const std::atomic<bool>& fading;
    };

    /** What the LIVE and the POST chain's EQ stage show the scope. */
    struct EqReadings
    {
        const EqStageReadings& live;
        const EqStageReadings& post;
    };

    /** What the LIVE and the POST chain's de-esser show the De-Esser view. */
    struct DeEsserReadings
    {
        const DeEsserDisplay& live;
        const DeEsserDisplay& post;
    };

    juce::AudioProcessorValueTreeState& parameters;
    MeterDataBus& meterBus;
    MeterReadings& meters;
    Fifos fifos;
    Analyses analyses;
    Transport transport;
    Modes modes;
    std::shared_ptr<std::atomic<bool>> findKeyRequest; // Find Key: store true; the next chunk takes it
    DetectionReaders& detectionReaders;                // a claim keeps the pitch detector running for a reader
    EqAutoDetectStages& eqAutoDetect;                  // EQ AUTO's cleanup collection and detection in both chains
    EditorActions& actions;
    PresetManager& presets;                      // the factory and user presets, and the settings export
    const std::atomic<float>& learnedOutputTrim; // the output trim Output Auto learned, a linear gain (1: none)
    EqReadings eqReadings;
    DeEsserReadings deEsserReadings;
    bool breathModelAvailable; // the compiled-in breath classifier passed its self-test
};
