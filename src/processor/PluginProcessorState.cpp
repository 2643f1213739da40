#include "processor/PluginProcessor.h"

#include "diagnostics/LoadLog.h"
#include "processor/settings/GlobalSettings.h"
#include "state/AnalysisMapState.h"
#include "state/HostStateBlock.h"
#include "state/StateProperties.h"
#include "state/StateRestore.h"
#include "state/StateSecurity.h"

namespace
{
namespace Props = StateProperties;

juce::String describeDropped (bool slotsDropped, bool mapsDropped)
{
    const auto what = slotsDropped && mapsDropped ? "the A/B snapshots and the analysis maps"
                      : slotsDropped              ? "the A/B snapshots"
                                                  : "the analysis maps";
    return juce::String ("State saved without ") + what + ": the full state would exceed the host state size limit.";
}
} // namespace

void CorvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The live tree, the slots, the gain bypass and the trim are taken together: a state restored, a slot stored or
    // swapped in, or a reset meanwhile is seen whole or not at all.
    juce::ValueTree state, slotA, slotB;
    bool showingA = true;
    {
        const juce::ScopedLock lock (abStateLock);
        state = parameters.copyState();
        slotA = abStateA.createCopy();
        slotB = abStateB.createCopy();
        showingA = abShowingA;
        state.setProperty (Props::gainBypass, gainBypass.load() ? 1 : 0, nullptr);
        state.setProperty (Props::outputAutoTrim, (double) autoLevelTrim.load(), nullptr);
    }

    Props::stampVersion (state);
    AnalysisMapState::save (state, { breathAnalyzer, roomAnalyzer, noiseAnalyzer });

    Props::removeSlotSnapshots (state);
    for (auto [name, slot] : { std::pair { Props::abStateA, &slotA }, std::pair { Props::abStateB, &slotB } })
    {
        if (! slot->isValid())
            continue;
        Props::removeEmbeddedData (*slot);
        state.setProperty (name, StateSecurity::encodeTreeBase64 (*slot), nullptr);
    }
    state.setProperty (Props::abShowingA, showingA, nullptr);

    // A saved project must always load again: what does not fit the restore's size limit is left out,
    // the A/B snapshots first, then the analysis maps; parameters are always kept.
    auto block = HostStateBlock::write (*state.createXml());
    bool slotsDropped = false, mapsDropped = false;

    if (block.getSize() > (size_t) HostStateBlock::maxBlockBytes && (slotA.isValid() || slotB.isValid()))
    {
        Props::removeSlotSnapshots (state);
        slotsDropped = true;
        block = HostStateBlock::write (*state.createXml());
    }

    if (block.getSize() > (size_t) HostStateBlock::maxBlockBytes)
    {
        Props::removeAnalysisMaps (state);
        mapsDropped = true;
        block = HostStateBlock::write (*state.createXml());
    }

    if (slotsDropped || mapsDropped)
    {
        const auto message = describeDropped (slotsDropped, mapsDropped);
        cvAppendLoadLog ("getStateInformation: " + message);
        const juce::ScopedLock lock (stateStatusLock);
        stateStatus = message;
    }

    destData = std::move (block);
}

// While audio runs, the engine takes the restored state through its own safe paths: the latency-relevant
// settings and the mode while processing is held off, the bypass through the block callback's comparison
// with `globalBypass` and the gain bypass from the processor's flag. Before preparation nothing else runs,
// so the fields are set here.
void CorvaneAudioProcessor::applyRestoredEngineState (bool isPrepared)
{
    if (isPrepared)
    {
        makeSuiteMemoryOfModulesOn();
        syncLatencyRelevantDspState();
        return;
    }

    const auto global = GlobalSettings::read (rawParams);
    const bool live = global.mode == ModeRouter::LIVE;
    engine.router.setModeImmediate (global.mode);
    engine.tuningProcessor.live = live;
    engine.limiter.live = live;
    engine.gainBypass = engine.outputGain.bypassed = gainBypass.load();
    bypassFlag = global.bypass;
    bypassSwitch.selectImmediately (! bypassFlag);
}

void CorvaneAudioProcessor::followReplacedState()
{
    requestFullSettingsPush();
    applyRestoredEngineState (prepared.load());
    oversamplingChangePending.store (true);
    settleHostLatency();
    activeDelta.store (deltaListenOfSwitches());
    hurryHousekeeping();
}

void CorvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreState (data, sizeInBytes);
}

bool CorvaneAudioProcessor::restoreState (const void* data, int sizeInBytes)
{
    cvAppendLoadLog ("setStateInformation: begin bytes=" + juce::String (sizeInBytes));

    const bool isPrepared = prepared.load();
    StateRestore::Target target { parameters };
    target.slots.emplace (StateRestore::Slots { abStateLock, abStateA, abStateB, abShowingA });
    target.maps.emplace (StateRestore::Maps { { breathAnalyzer, roomAnalyzer, noiseAnalyzer },
                                              isPrepared ? preparedSampleRate : 0.0,
                                              restoredMapRecords });
    target.trim = [this] (float trim)
    { putTrimInForce (trim); };
    target.gainBypass = &gainBypass;

    const auto outcome = StateRestore::applyHostChunk (data, sizeInBytes, target);
    if (! outcome.ok)
    {
        {
            const juce::ScopedLock lock (stateStatusLock);
            stateStatus = outcome.message;
        }
        cvAppendLoadLog ("setStateInformation: " + outcome.message);
        return false;
    }

    followReplacedState();

    cvAppendLoadLog ("setStateInformation: end");
    const juce::ScopedLock lock (stateStatusLock);
    stateStatus = juce::String ("State loaded.") + (outcome.slotsReset ? " A/B data was malformed and was reset." : "")
                  + (outcome.trimReset ? " Output trim was malformed and was reset." : "");
    return true;
}
