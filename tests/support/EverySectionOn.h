#pragma once

#include "parameters/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>

// Every section of the chain switched on, as a vocal is finished in POST: 2x oversampling, the whole input stage,
// every cleanup tool, every chain stage, tuning, the four Vocal Suite modules (harmony with all three voices), the output section and the limiter.
// The map-following cleanup tools run once their analyses are ready. The tests and the benchmarks of the block
// callback's worst case share this one list.
namespace EverySectionOn
{
inline constexpr std::pair<const char*, float> plainValues[] {
    { ParameterIds::mode, 1.0f },
    { ParameterIds::oversampling, 1.0f },
    { ParameterIds::inputEnabled, 1.0f },
    { ParameterIds::inputHpfEnable, 1.0f },
    { ParameterIds::inputHpfHz, 80.0f },
    { ParameterIds::inputLpfEnable, 1.0f },
    { ParameterIds::inputLpfHz, 16000.0f },
    { ParameterIds::inputPolarity, 1.0f },
    { ParameterIds::inputMono, 1.0f },
    { ParameterIds::cleanOn, 1.0f },
    { ParameterIds::cleanGateAmount, 0.5f },
    { ParameterIds::cleanGateAuto, 1.0f },
    { ParameterIds::cleanClickSensitivity, 0.5f },
    { ParameterIds::cleanDenoiseAmount, 0.5f },
    { ParameterIds::cleanDeroomAmount, 0.5f },
    { ParameterIds::cleanDebreathAmount, 0.5f },
    { ParameterIds::micPreOn, 1.0f },
    { ParameterIds::eqOn, 1.0f },
    { ParameterIds::deesserOn, 1.0f },
    { ParameterIds::dynamicsOn, 1.0f },
    { ParameterIds::tapeOn, 1.0f },
    { ParameterIds::tuningOn, 1.0f },
    { ParameterIds::effectOn, 1.0f },
    { ParameterIds::effectHarmonyOn, 1.0f },
    { ParameterIds::effectHarmonyVoice2, 5.0f }, // 5th Up, beside voice 1's 3rd Up
    { ParameterIds::effectHarmonyVoice3, 7.0f }, // Double
    { ParameterIds::effectCharacterOn, 1.0f },
    { ParameterIds::effectDelayOn, 1.0f },
    { ParameterIds::effectReverbOn, 1.0f },
    { ParameterIds::outputOn, 1.0f },
    { ParameterIds::limiterOn, 1.0f },
};

/** Sets every value of the list through the host's path (before preparation, so preparation sees them). */
inline void apply (juce::AudioProcessorValueTreeState& parameters)
{
    for (const auto& [identifier, plainValue] : plainValues)
    {
        auto* parameter = parameters.getParameter (identifier);
        jassert (parameter != nullptr);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }
}
} // namespace EverySectionOn
