#include "processor/PluginProcessor.h"

#include "diagnostics/LoadLog.h"
#include "dsp/clean/breath/BreathForest.h"
#include "parameters/ParameterIds.h"
#include "parameters/Parameters.h"
#include "processor/TrackName.h"
#include "processor/settings/TailSettings.h"

namespace
{
// The parameters whose changes the processor hears through its listener, in the order they are registered.
// The Clean switch and the suite modules' switches are heard so that switching one on brings the timer's fast pace
// back at once: its next tick hands the track analyzers their captures, or the module its memory.
const char* const listenedParameters[] = { ParameterIds::cleanAuditionDelta, ParameterIds::eqCleanupDelta, ParameterIds::deesserDelta,
                                           ParameterIds::outputAutoLevel, ParameterIds::oversampling, ParameterIds::cleanOn,
                                           ParameterIds::effectHarmonyOn, ParameterIds::effectCharacterOn,
                                           ParameterIds::effectDelayOn, ParameterIds::effectReverbOn };

bool isMonoOrStereo (const juce::AudioChannelSet& set)
{
    return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
}
} // namespace

CorvaneAudioProcessor::CorvaneAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "Parameters", Parameters::createParameterLayout()),
      bypassParameter (parameters.getParameter (ParameterIds::globalBypass)),
      presetManager (parameters),
      rawParams (parameters)
{
    cvAppendLoadLog ("Processor ctor: begin");

    auto state = parameters.state;
    state.setProperty ("stateVersion", 4, nullptr);
    if (! state.hasProperty ("analyzerOpen"))
        state.setProperty ("analyzerOpen", false, nullptr);
    if (! state.hasProperty ("outputAutoTrim"))
        state.setProperty ("outputAutoTrim", 1.0, nullptr);

    breathAnalyzer.selfTestOk = breathforest::selfTest();
    engine.router.effectsTrace.setEnabled (EffectsTrace::requestedByEnvironment());

    for (const auto* identifier : listenedParameters)
        parameters.addParameterListener (identifier, this);

    startHousekeeping();
    cvAppendLoadLog ("Processor ctor: end");
}

CorvaneAudioProcessor::~CorvaneAudioProcessor()
{
    // A host may destroy the processor on a thread of its own while the message thread ticks: this waits for a tick
    // under way, and none starts after it.
    housekeeping.stop();
    stopWorkers();
    for (const auto* identifier : listenedParameters)
        parameters.removeParameterListener (identifier, this);
}

const juce::String CorvaneAudioProcessor::getName() const { return "Corvane"; }

void CorvaneAudioProcessor::releaseResources() { prepared.store (false); }

double CorvaneAudioProcessor::getTailLengthSeconds() const
{
    return tailLengthSeconds (TailSettings::read (rawParams));
}

bool CorvaneAudioProcessor::acceptsMidi() const { return false; }
bool CorvaneAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorParameter* CorvaneAudioProcessor::getBypassParameter() const
{
    // The LV2 wrapper writes a bypass parameter from the host's enable port in every run, notifying its listeners
    // (a lock on the audio thread) and overriding the plug-in's own switch. Without one it calls
    // processBlockBypassed while the host disables the plug-in, and the two bypasses stay apart.
    return wrapperType == wrapperType_LV2 ? nullptr : bypassParameter;
}

EditorContext CorvaneAudioProcessor::editorContext()
{
    // An editor reads these rings from now on; the other taps' rings stay closed, as nothing reads them.
    for (auto* fifo : { &inputFifoA, &outputFifo, &inputFifoB, &micPreInputFifo, &micPreOutputFifo })
        fifo->open();
    return { parameters,
             meterBus,
             meters,
             { inputFifoA, outputFifo, inputFifoB, micPreInputFifo, micPreOutputFifo },
             { breathAnalyzer,
               roomAnalyzer,
               noiseAnalyzer,
               clickAnalyzer,
               { { roomAnalyzer.suggestedAmount, roomAnalyzer.suggestedTailMs, roomAnalyzer.avgRT60 },
                 { noiseAnalyzer.suggestedAmount, noiseAnalyzer.suggestedPresence, noiseAnalyzer.suggestedSmoothMs, noiseAnalyzer.snrDb },
                 { clickAnalyzer.suggestedSensitivity } } },
             { hostBpm, hostPpqPosition, hostIsPlaying, hostInfoTimeMs },
             { engine.router.currentMode, engine.router.targetMode, engine.router.modeSwitch.fading },
             engine.tuningProcessor.findKeyRequest,
             engine.detectionReaders,
             eqAutoDetect,
             *this,
             presetManager,
             autoLevelTrim,
             { engine.router.liveCore.eqStage.readings, engine.router.postCore.eqStage.readings },
             { engine.router.liveCore.deesserDisplay, engine.router.postCore.deesserDisplay },
             breathAnalyzer.selfTestOk };
}

bool CorvaneAudioProcessor::hasEditor() const { return true; }

int CorvaneAudioProcessor::getNumPrograms() { return 1; }
int CorvaneAudioProcessor::getCurrentProgram() { return 0; }
void CorvaneAudioProcessor::setCurrentProgram (int) { requestFullSettingsPush(); }
const juce::String CorvaneAudioProcessor::getProgramName (int index) { return index == 0 ? "Default" : ""; }
void CorvaneAudioProcessor::changeProgramName (int, const juce::String&) {}

void CorvaneAudioProcessor::updateTrackProperties (const TrackProperties& properties)
{
    setTrackName (trackNameOf (properties));
}

void CorvaneAudioProcessor::setTrackName (const std::optional<juce::String>& name)
{
    if (! name)
        return;
    const juce::ScopedLock lock (trackNameLock);
    trackName = *name;
}

juce::String CorvaneAudioProcessor::getTrackName() const
{
    const juce::ScopedLock lock (trackNameLock);
    return trackName;
}

bool CorvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return isMonoOrStereo (layouts.getMainOutputChannelSet()) && isMonoOrStereo (layouts.getMainInputChannelSet());
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CorvaneAudioProcessor();
}
