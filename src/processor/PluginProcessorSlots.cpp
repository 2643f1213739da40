#include "processor/PluginProcessor.h"

#include "state/StateProperties.h"
#include "state/StateRestore.h"

namespace Props = StateProperties;

// The live state as a slot keeps it: with the output trim in force, without the slots' own texts and the maps.
juce::ValueTree CorvaneAudioProcessor::liveStateForSlot()
{
    auto slot = parameters.copyState();
    slot.setProperty (Props::outputAutoTrim, (double) autoLevelTrim.load(), nullptr);
    Props::removeEmbeddedData (slot);
    return slot;
}

void CorvaneAudioProcessor::storeAbSlot (bool slotA)
{
    const juce::ScopedLock lock (abStateLock);
    auto& slot = (slotA ? abStateA : abStateB) = liveStateForSlot();
    parameters.state.setProperty (Props::outputAutoTrim, slot.getProperty (Props::outputAutoTrim), nullptr);
    abShowingA = slotA;
}

bool CorvaneAudioProcessor::swapAbSlots()
{
    {
        const juce::ScopedLock lock (abStateLock);
        if (! abStateA.isValid() || ! abStateB.isValid())
            return false;

        // The state being left is taken before the target replaces it, and kept only once the target has gone in
        // through the one restore path: a target that is refused changes nothing.
        auto leaving = liveStateForSlot();
        StateRestore::Target restore { parameters };
        restore.trim = [this] (float trim)
        { parameters.state.setProperty (Props::outputAutoTrim, (double) putTrimInForce (trim), nullptr); };
        restore.gainBypass = &gainBypass;
        if (! StateRestore::apply (abShowingA ? abStateB : abStateA, restore).ok)
            return false;

        (abShowingA ? abStateA : abStateB) = std::move (leaving);
        abShowingA = ! abShowingA;
    }

    followReplacedState();
    return true;
}

AbSlotStatus CorvaneAudioProcessor::abSlotStatus() const
{
    const juce::ScopedLock lock (abStateLock);
    return { abStateA.isValid(), abStateB.isValid(), abShowingA };
}

// The reset holds the slots' lock, as a restore does: a save on another thread sees the state before the reset or
// after it, never some parameters at their defaults beside the old root properties and trim.
void CorvaneAudioProcessor::resetToDefaults()
{
    {
        const juce::ScopedLock lock (abStateLock);
        for (auto* parameter : getParameters())
        {
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            {
                ranged->beginChangeGesture();
                ranged->setValueNotifyingHost (ranged->getDefaultValue());
                ranged->endChangeGesture();
            }
        }

        parameters.state.setProperty (Props::gainBypass, 0, nullptr);
        parameters.state.setProperty (Props::analyzerOpen, false, nullptr);
        gainBypass.store (false);
        restoreAutoLevelTrim (1.0f);
    }
    followReplacedState();
}
