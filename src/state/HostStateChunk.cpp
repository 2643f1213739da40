#include "processor/PluginProcessor.h"

#include "processor/LoadLog.h"
#include "processor/RawParamReading.h"
#include "state/AnalysisMapState.h"
#include "state/HostStateBlock.h"
#include "state/StateProperties.h"
#include "state/StateSecurity.h"

#include <cmath>

namespace
{
namespace Props = StateProperties;

struct RestoredSlots
{
    juce::ValueTree a, b;
    bool malformed = false;
};

// Decodes the A/B snapshots that a validated state carries; one bad snapshot empties both slots.
RestoredSlots decodeSlots (const juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    RestoredSlots slots;
    for (auto [name, slot] : { std::pair { Props::abStateA, &slots.a }, std::pair { Props::abStateB, &slots.b } })
    {
        const auto text = state.getProperty (name).toString();
        if (text.isEmpty())
            continue;

        auto decoded = StateSecurity::decodeAndValidateTreeBase64 (text, parameters);
        if (! decoded.ok)
            return { {}, {}, true };

        *slot = decoded.tree;
        Props::removeEmbeddedData (*slot);
    }
    return slots;
}

// A trim that does not read as a finite number is refused and unity gain used instead.
float restoredTrim (const juce::ValueTree& state)
{
    if (! state.hasProperty (Props::outputAutoTrim))
        return 1.0f;

    const auto trim = static_cast<double> (state.getProperty (Props::outputAutoTrim));
    if (! std::isfinite (trim))
        return 1.0f;

    return static_cast<float> (juce::jlimit (1.0e-6, 1024.0, trim));
}

int activeDeltaOf (const RawParamCache& params)
{
    if (isOn (params.deesserDelta))
        return 3;
    if (isOn (params.eqCleanupDelta))
        return 2;
    if (isOn (params.cleanAuditionDelta))
        return 1;
    return 0;
}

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
    auto state = parameters.copyState();
    Props::stampVersion (state);
    state.setProperty (Props::gainBypass, gainBypass.load() ? 1 : 0, nullptr);
    state.setProperty (Props::outputAutoTrim, (double) autoLevelTrim.load(), nullptr);
    AnalysisMapState::save (state, { breathAnalyzer, roomAnalyzer, noiseAnalyzer });

    juce::ValueTree slotA, slotB;
    bool showingA = true;
    {
        const juce::ScopedLock lock (abStateLock);
        slotA = abStateA.createCopy();
        slotB = abStateB.createCopy();
        showingA = abShowingA;
    }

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
        syncLatencyRelevantDspState();
        return;
    }

    const int mode = juce::jlimit (0, 1, choiceOf (rawParams.mode));
    const bool live = mode == ModeRouter::LIVE;
    engine.router.setModeImmediate (mode);
    engine.tuningProcessor.live = live;
    engine.limiter.live = live;
    engine.gainBypass = engine.outputGain.bypassed = gainBypass.load();
    bypassFlag = isOn (rawParams.globalBypass);
    bypassSwitch.selectImmediately (! bypassFlag);
}

void CorvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreState (data, sizeInBytes);
}

bool CorvaneAudioProcessor::restoreState (const void* data, int sizeInBytes)
{
    cvAppendLoadLog ("setStateInformation: begin bytes=" + juce::String (sizeInBytes));

    const auto reject = [this] (const juce::String& message)
    {
        {
            const juce::ScopedLock lock (stateStatusLock);
            stateStatus = message;
        }
        cvAppendLoadLog ("setStateInformation: " + message);
        return false;
    };

    if (data == nullptr)
        return reject ("Rejected null state data");
    if (sizeInBytes <= 0)
        return reject ("Rejected empty state data");
    if (sizeInBytes > HostStateBlock::maxBlockBytes)
        return reject ("Rejected oversized state data");

    const auto xml = HostStateBlock::read (data, sizeInBytes);
    if (xml == nullptr)
        return reject ("Rejected malformed state data");

    const auto validated = StateSecurity::validateTree (juce::ValueTree::fromXml (*xml), parameters);
    if (! validated.ok)
        return reject (validated.message);

    const auto slots = decodeSlots (validated.tree, parameters);

    // The maps live in the analyzers; the live tree does not carry their texts on into slot copies and saves.
    auto installed = validated.tree.createCopy();
    Props::removeAnalysisMaps (installed);
    parameters.replaceState (installed);

    {
        const juce::ScopedLock lock (abStateLock);
        abStateA = slots.a;
        abStateB = slots.b;
        abShowingA = validated.tree.getProperty (Props::abShowingA, true);
    }

    // Maps are published as whole snapshots, so the audio thread may keep running while they change.
    const bool isPrepared = prepared.load();
    AnalysisMapState::restore (validated.tree, { breathAnalyzer, roomAnalyzer, noiseAnalyzer },
                               isPrepared ? preparedSampleRate : 0.0, restoredMapRecords);

    const auto trim = restoredTrim (validated.tree);
    autoLevelTrim.store (trim);
    mirroredAutoTrim = trim;

    gainBypass.store ((int) validated.tree.getProperty (Props::gainBypass, 0) != 0);
    applyRestoredEngineState (isPrepared);

    oversamplingChangePending.store (true);
    activeDelta.store (activeDeltaOf (rawParams));

    cvAppendLoadLog ("setStateInformation: end");
    const juce::ScopedLock lock (stateStatusLock);
    stateStatus = juce::String ("State loaded.") + (slots.malformed ? " A/B data was malformed and was reset." : "");
    return true;
}
