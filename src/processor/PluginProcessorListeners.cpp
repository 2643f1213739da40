#include "processor/PluginProcessor.h"

#include "parameters/ParameterIds.h"
#include "processor/RawParamReading.h"

#include <algorithm>
#include <cmath>

// The parameter listener and the delta-listen rule. The listener may run on any thread, the audio thread
// included: it only stores atomics and posts requests, and leaves calls to the host to the timer.

namespace
{
struct DeltaSwitch
{
    const char* identifier;
    int listen;                               // the value of activeDelta while this delta listen is in force
    std::atomic<float>* RawParamCache::*slot; // the switch in the raw parameter cache
};

// In the order of precedence when a state brings several switches on: the de-esser's first.
constexpr DeltaSwitch deltaSwitches[] = {
    { ParameterIds::deesserDelta, CorvaneAudioProcessor::deesserListen, &RawParamCache::deesserDelta },
    { ParameterIds::eqCleanupDelta, CorvaneAudioProcessor::eqCleanupListen, &RawParamCache::eqCleanupDelta },
    { ParameterIds::cleanAuditionDelta, CorvaneAudioProcessor::cleanAuditionListen, &RawParamCache::cleanAuditionDelta },
};

int listenOf (const juce::String& parameterID) noexcept
{
    for (const auto& delta : deltaSwitches)
        if (parameterID == delta.identifier)
            return delta.listen;
    return CorvaneAudioProcessor::noDeltaListen;
}
} // namespace

void CorvaneAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    hurryHousekeeping();

    if (parameterID == ParameterIds::oversampling)
    {
        oversamplingChangePending.store (true);
        return;
    }

    if (parameterID == ParameterIds::outputAutoLevel)
    {
        if (newValue >= 0.5f)
            autoLevelLearner.requestStart (autoLevelTrim.load());
        else
            autoLevelLearner.requestStop();
    }

    enforceDeltaExclusivity (parameterID, newValue >= 0.5f);
}

void CorvaneAudioProcessor::enforceDeltaExclusivity (const juce::String& parameterID, bool isOn) noexcept
{
    const int listen = listenOf (parameterID);
    if (listen == 0)
        return;

    if (isOn)
    {
        // The newest delta switched on wins at once; the timer switches the others off in the host.
        activeDelta.exchange (listen);
        deltaSwitchOffsPending.store (true);
        return;
    }

    // Switching off a delta that is not the active one leaves the active one alone.
    int expected = listen;
    activeDelta.compare_exchange_strong (expected, 0);
}

void CorvaneAudioProcessor::applyDeltaSwitchOffs()
{
    if (! deltaSwitchOffsPending.exchange (false))
        return;

    for (const auto& delta : deltaSwitches)
        if (delta.listen != activeDelta.load())
            switchParameterOff (delta.identifier, false);
}

int CorvaneAudioProcessor::deltaListenInForce() const noexcept
{
    const int active = activeDelta.load();
    for (const auto& delta : deltaSwitches)
        if (delta.listen == active)
            return isOn (rawParams.*delta.slot) ? active : noDeltaListen;
    return noDeltaListen;
}

int CorvaneAudioProcessor::deltaListenOfSwitches() const noexcept
{
    for (const auto& delta : deltaSwitches)
        if (isOn (rawParams.*delta.slot))
            return delta.listen;
    return noDeltaListen;
}

void CorvaneAudioProcessor::switchParameterOff (const char* identifier, bool withGesture)
{
    auto* parameter = parameters.getParameter (identifier);
    if (parameter == nullptr || parameter->getValue() < 0.5f)
        return;

    if (withGesture)
        parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (0.0f);
    if (withGesture)
        parameter->endChangeGesture();
}

void CorvaneAudioProcessor::restoreAutoLevelTrim (float trim)
{
    if (std::isnan (trim))
        return;

    parameters.state.setProperty ("outputAutoTrim", (double) putTrimInForce (trim), nullptr);
    switchParameterOff (ParameterIds::outputAutoLevel, true);
}

float CorvaneAudioProcessor::putTrimInForce (float trim) noexcept
{
    const float limited = OutputAutoLevelLearner::clampTrim (trim);
    autoLevelTrim.exchange (limited);
    mirroredAutoTrim = limited;
    return limited;
}
