#pragma once

#include "bridge/AnalyzerStatus.h"
#include "bridge/EqAutoDetectStages.h"
#include "bridge/MeterDataBus.h"
#include "bridge/MeterReadings.h"
#include "bridge/SpscSampleFifo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class PresetManager;

/** The worker slots of the track analyses: at most one thread each, owned by the processor. */
enum class AnalysisWorkerSlot
{
    liveBreath,
    offlineBreath,
    room,
    noise,
    click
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

    /** Stops the worker that holds the slot (waiting for it to end), then puts the given worker there and starts it. */
    virtual void startAnalysisWorker (AnalysisWorkerSlot slot, std::unique_ptr<juce::Thread> worker) = 0;

    /** Stops and deletes the worker that holds the slot; nothing when the slot is empty. */
    virtual void stopAnalysisWorker (AnalysisWorkerSlot slot) = 0;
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

    /** The status of the four track analyses. */
    struct Analyses
    {
        ZuvovIvez::AnalyzerStatus& breath;
        ZuvovIvez::AnalyzerStatus& room;
        ZuvovIvez::AnalyzerStatus& noise;
        ZuvovIvez::AnalyzerStatus& click;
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

    juce::AudioProcessorValueTreeState& parameters;
    MeterDataBus& meterBus;
    MeterReadings& meters;
    Fifos fifos;
    Analyses analyses;
    Transport transport;
    Modes modes;
    std::shared_ptr<std::atomic<bool>> findKeyRequest; // Find Key: store true; the next chunk takes it
    EqAutoDetectStages& eqAutoDetect;                  // EQ AUTO's cleanup collection and detection in both chains
    EditorActions& actions;
    PresetManager& presets; // the factory and user presets, and the settings export
};
