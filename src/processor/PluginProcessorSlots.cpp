#include "processor/PluginProcessor.h"

#include "state/StateProperties.h"
#include "state/StateRestore.h"

#include <cmath>

namespace Props = StateProperties;

// The live state as a slot keeps it: with the output trim in force, without the slots' own texts and the maps.
juce::ValueTree CorvaneAudioProcessor::liveStateForSlot()
{
    parameters.state.setProperty (Props::outputAutoTrim, (double) autoLevelTrim.load(), nullptr);
    auto slot = parameters.copyState();
    Props::removeEmbeddedData (slot);
    return slot;
}

void CorvaneAudioProcessor::storeAbSlot (bool slotA)
{
    const juce::ScopedLock lock (abStateLock);
    (slotA ? abStateA : abStateB) = liveStateForSlot();
    abShowingA = slotA;
}

bool CorvaneAudioProcessor::swapAbSlots()
{
    {
        const juce::ScopedLock lock (abStateLock);
        if (! abStateA.isValid() || ! abStateB.isValid())
            return false;

        auto& shown = abShowingA ? abStateA : abStateB;
        auto target = (abShowingA ? abStateB : abStateA).createCopy();
        shown = liveStateForSlot();

        // A trim that is not a finite number costs the slot only its trim, which then restores as 1.
        if (target.hasProperty (Props::outputAutoTrim) && ! std::isfinite ((double) target.getProperty (Props::outputAutoTrim)))
            target.removeProperty (Props::outputAutoTrim, nullptr);

        // The slot goes in through the one restore path, so its trim is read as a host state's is: 1 when it is
        // absent or not finite, then held within the trim's limits.
        StateRestore::Target restore { parameters };
        restore.trim = [this] (float trim)
        { parameters.state.setProperty (Props::outputAutoTrim, (double) putTrimInForce (trim), nullptr); };
        restore.gainBypass = &gainBypass;
        if (! StateRestore::apply (target, restore).ok)
            return false;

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

void CorvaneAudioProcessor::resetToDefaults()
{
    for (auto* parameter : getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            ranged->beginChangeGesture();
            ranged->setValueNotifyingHost (ranged->getDefaultValue());
            ranged->endChangeGesture();
        }
    }

    {
        const juce::ScopedLock lock (abStateLock);
        parameters.state.setProperty (Props::gainBypass, 0, nullptr);
        parameters.state.setProperty (Props::analyzerOpen, false, nullptr);
    }
    gainBypass.store (false);
    restoreAutoLevelTrim (1.0f);
    followReplacedState();
}
