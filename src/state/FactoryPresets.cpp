/*
 * Builds the list of factory presets and writes a preset's settings into the parameter tree. all
 * pairs each name with a function that owns its settings and hands them to apply, which goes
 * through them in order: switches are set straight to 1, other values are first converted from
 * plain units to the 0 to 1 scale. Only the parameters a preset names are written, and nothing
 * here returns the others to their defaults. The same preset therefore gives the same result each
 * time only if the tree is in a known state before its function runs.
 */
#include "state/FactoryPresets.h"

#include "parameters/ParameterIds.h"

namespace FactoryPresets
{
namespace
{
namespace Ids = ParameterIds;

// Clamps a plain value into the parameter's range and sets it through the range's own normalisation.
void setParam (juce::AudioProcessorValueTreeState& state, const juce::String& id, float plain)
{
    // getParameter returns null for an ID the tree does not hold. Such a setting is skipped
    // without any report and the rest of the preset still applies, so a wrong ID shows only as a
    // parameter that does not move.
    if (auto* parameter = state.getParameter (id))
    {
        // The tables hold values in the parameter's own units, such as hertz, milliseconds or a
        // choice index, while the parameter is set on a 0 to 1 scale. Taking the range from the
        // parameter itself keeps the tables valid when its limits or its skew change.
        const auto& range = parameter->getNormalisableRange();
        // Limiting in plain units puts a value beyond either end exactly on that end. On a linear
        // range from 0 to 3, a plain 2 becomes about 0.667, and a plain 5 is held at 3 and becomes
        // 1.
        const auto normalised = range.convertTo0to1 (juce::jlimit (range.start, range.end, plain));
        // The second limit catches a conversion that ends slightly outside 0 to 1, for instance
        // through rounding. The notifying call also informs the host and the parameter's
        // listeners; setValue alone would change the sound without telling the host.
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
    }
}

// Writes the top of the normalised scale without asking for the range, which fits parameters with
// two states. On a choice it would select the last entry and on a continuous control the maximum,
// so those need a plain value instead. Turning something off has no counterpart here; a plain 0
// through setParam does that.
void switchOn (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    if (auto* parameter = state.getParameter (id))
        parameter->setValueNotifyingHost (1.0f);
}

// Takes the list by value and moves it into the returned function, which then owns it. The
// function can therefore run long after the table it was made from is gone.
PresetManager::FactoryPreset preset (const char* name, std::vector<Setting> settings)
{
    // The capture has to own the list, since the parameter settings ends with this call and a
    // reference to it would dangle. The lambda is not mutable, so the list stays constant and the
    // preset can be applied any number of times.
    return { name, [settings = std::move (settings)] (juce::AudioProcessorValueTreeState& state)
             { apply (state, settings); } };
}

} // namespace

// Sets one parameter after another, each with its own notification, so a listener can run while
// the preset is only partly applied. If an ID appears twice, the later entry wins. An empty list
// changes nothing.
void apply (juce::AudioProcessorValueTreeState& state, const std::vector<Setting>& settings)
{
    for (const auto& setting : settings)
    {
        // For a switch the plain value is not looked at. A limiterCeilingDb of -1, by contrast,
        // goes through the range: on a linear one from -12 to 0 it becomes 11 / 12, about 0.917.
        if (setting.switchOn)
            switchOn (state, setting.id);
        else
            setParam (state, setting.id, setting.plain);
    }
}

// `body`, `clarity` and `air` take their gain in dB divided by 12; choices take their index.
// clang-format off
std::vector<PresetManager::FactoryPreset> all()
{
    // The list is built anew on each call. Init has no settings, so its function alone leaves the
    // tree as it is. The other presets all switch on the input with a high-pass between 70 and 90
    // Hz, both auto gains, and the output with its limiter at -1 dB. A section that a preset does
    // not name is not switched off: Vocal Suite sets eqAutoGain but not eqOn, so whether the EQ
    // runs depends on the state before. Choice indices rely on the order of each parameter's
    // choices, so reordering those changes what the presets select.
    return {
        preset ("Init", {}),
        preset ("Clean Voice", {
            { Ids::inputEnabled, on }, { Ids::inputHpfHz, 80.0f }, { Ids::inputHpfEnable, on },
            { Ids::cleanOn, on }, { Ids::cleanGateAmount, 0.28f }, { Ids::cleanGateAuto, on },
            { Ids::eqOn, on }, { Ids::eqAutoGain, on },
            { Ids::body, 0.8f / 12 }, { Ids::clarity, 1.0f / 12 }, { Ids::air, 0.6f / 12 },
            { Ids::dynamicsOn, on }, { Ids::dynAutoGain, on },
            { Ids::peak, 0.24f }, { Ids::level, 0.16f }, { Ids::dynMix, 0.85f },
            { Ids::outputOn, on }, { Ids::limiterOn, on }, { Ids::limiterCeilingDb, -1.0f } }),
        preset ("Warm Broadcast", {
            { Ids::inputEnabled, on }, { Ids::inputHpfHz, 75.0f }, { Ids::inputHpfEnable, on },
            { Ids::cleanOn, on }, { Ids::cleanGateAmount, 0.36f }, { Ids::cleanGateAuto, on },
            { Ids::micPreOn, on }, { Ids::micPreAutoGain, on }, { Ids::micPreType, 1.0f }, // TRANSFORMER
            { Ids::micPreDrive, 0.11f }, { Ids::micPreMix, 0.42f },
            { Ids::eqOn, on }, { Ids::eqAutoGain, on },
            { Ids::body, 1.4f / 12 }, { Ids::clarity, 1.5f / 12 }, { Ids::air, 0.8f / 12 },
            { Ids::deesserOn, on }, { Ids::deesserAmount, 0.18f }, { Ids::deesserWidth, 0.62f },
            { Ids::deesserReleaseMs, 92.0f },
            { Ids::dynamicsOn, on }, { Ids::dynAutoGain, on },
            { Ids::peak, 0.34f }, { Ids::level, 0.26f }, { Ids::dynMix, 0.9f },
            { Ids::outputOn, on }, { Ids::limiterOn, on }, { Ids::limiterCeilingDb, -1.0f } }),
        preset ("Natural Singer", {
            { Ids::inputEnabled, on }, { Ids::inputHpfHz, 70.0f }, { Ids::inputHpfEnable, on },
            { Ids::tuningOn, on }, { Ids::tuningMode, 0.0f }, // Auto
            { Ids::tuningAmount, 0.48f }, { Ids::tuningAttack, 0.85f }, { Ids::tuningSmoothing, 0.9f },
            { Ids::tuningHumanize, 0.8f }, { Ids::tuningFormant, 0.5f }, { Ids::tuningRange, 2.0f },
            { Ids::tuningAutoRelease, 0.72f }, { Ids::tuningStyle, 3.0f }, // Manual
            { Ids::eqOn, on }, { Ids::eqAutoGain, on },
            { Ids::body, 0.6f / 12 }, { Ids::clarity, 1.5f / 12 }, { Ids::air, 1.6f / 12 },
            { Ids::deesserOn, on }, { Ids::deesserAmount, 0.16f }, { Ids::deesserWidth, 0.58f },
            { Ids::deesserReleaseMs, 108.0f },
            { Ids::dynamicsOn, on }, { Ids::dynAutoGain, on },
            { Ids::peak, 0.22f }, { Ids::level, 0.16f }, { Ids::dynMix, 0.78f },
            { Ids::outputOn, on }, { Ids::limiterOn, on }, { Ids::limiterCeilingDb, -1.0f } }),
        preset ("Vocal Suite", {
            { Ids::inputEnabled, on }, { Ids::inputHpfEnable, on }, { Ids::inputHpfHz, 75.0f },
            { Ids::eqAutoGain, on }, { Ids::dynAutoGain, on },
            { Ids::tuningOn, on }, { Ids::tuningMode, 0.0f }, // Auto
            { Ids::tuningAmount, 0.62f }, { Ids::tuningAttack, 0.62f }, { Ids::tuningSmoothing, 0.78f },
            { Ids::tuningHumanize, 0.55f }, { Ids::tuningFormant, 0.5f }, { Ids::tuningRange, 7.0f },
            { Ids::tuningAutoRelease, 0.56f }, { Ids::tuningStyle, 3.0f }, // Manual
            { Ids::effectOn, on }, { Ids::effectHarmonyOn, on },
            { Ids::effectHarmonyVoice1, 7.0f }, { Ids::effectHarmonyVoice2, 0.0f }, { Ids::effectHarmonyVoice3, 0.0f }, // Double, Off, Off
            { Ids::effectHarmonyLevel1, 0.18f }, { Ids::effectHarmonyLevel2, 0.0f }, { Ids::effectHarmonyLevel3, 0.0f },
            { Ids::effectHarmonyMix, 0.1f }, { Ids::effectHarmonyWidth, 0.34f },
            { Ids::effectReverbOn, on }, { Ids::effectReverbMode, 2.0f }, // Plate
            { Ids::effectReverbSize, 0.34f }, { Ids::effectReverbPredelay, 18.0f }, { Ids::effectReverbTone, 0.46f },
            { Ids::effectReverbDuck, 0.78f }, { Ids::effectReverbWidth, 0.68f }, { Ids::effectReverbMix, 0.11f },
            { Ids::outputOn, on }, { Ids::limiterOn, on }, { Ids::limiterCeilingDb, -1.0f } }),
        preset ("Broadcast Voiceover", {
            { Ids::inputEnabled, on }, { Ids::inputHpfHz, 80.0f }, { Ids::inputHpfEnable, on },
            { Ids::cleanOn, on }, { Ids::cleanGateAmount, 0.42f }, { Ids::cleanGateAuto, on },
            { Ids::micPreOn, on }, { Ids::micPreAutoGain, on }, { Ids::micPreType, 1.0f }, // TRANSFORMER
            { Ids::micPreDrive, 0.12f }, { Ids::micPreMix, 0.48f },
            { Ids::eqOn, on }, { Ids::eqAutoGain, on },
            { Ids::body, 1.2f / 12 }, { Ids::clarity, 2.4f / 12 }, { Ids::air, 1.5f / 12 },
            { Ids::deesserOn, on }, { Ids::deesserAmount, 0.18f }, { Ids::deesserFreqHz, 6800.0f },
            { Ids::deesserWidth, 0.66f }, { Ids::deesserReleaseMs, 96.0f },
            { Ids::dynamicsOn, on }, { Ids::dynAutoGain, on }, { Ids::dynStyle, 1.0f }, // Studio
            { Ids::peak, 0.46f }, { Ids::level, 0.34f }, { Ids::dynMix, 0.92f },
            { Ids::outputOn, on }, { Ids::limiterOn, on }, { Ids::limiterCeilingDb, -1.0f } }),
        preset ("Modern Lead Vocal", {
            { Ids::inputEnabled, on }, { Ids::inputHpfHz, 90.0f }, { Ids::inputHpfEnable, on },
            { Ids::cleanOn, on }, { Ids::cleanGateAmount, 0.34f }, { Ids::cleanGateAuto, on },
            { Ids::tuningOn, on }, { Ids::tuningMode, 0.0f }, // Auto
            { Ids::tuningAmount, 0.62f }, { Ids::tuningAttack, 0.26f }, { Ids::tuningSmoothing, 0.52f },
            { Ids::tuningHumanize, 0.34f }, { Ids::tuningFormant, 0.5f }, { Ids::tuningRange, 2.5f },
            { Ids::tuningAutoRelease, 0.62f }, { Ids::tuningStyle, 3.0f }, // Manual
            { Ids::micPreOn, on }, { Ids::micPreAutoGain, on }, { Ids::micPreType, 0.0f }, // TUBE
            { Ids::micPreDrive, 0.12f }, { Ids::micPreMix, 0.35f },
            { Ids::eqOn, on }, { Ids::eqAutoGain, on },
            { Ids::body, 0.8f / 12 }, { Ids::clarity, 2.2f / 12 }, { Ids::air, 2.4f / 12 },
            { Ids::deesserOn, on }, { Ids::deesserAmount, 0.2f }, { Ids::deesserFreqHz, 7200.0f },
            { Ids::deesserWidth, 0.64f }, { Ids::deesserReleaseMs, 88.0f },
            { Ids::dynamicsOn, on }, { Ids::dynAutoGain, on }, { Ids::dynStyle, 2.0f }, // Hot
            { Ids::peak, 0.4f }, { Ids::level, 0.24f }, { Ids::dynMix, 0.86f },
            { Ids::tapeOn, on }, { Ids::tapeAutoGain, on }, { Ids::tapeMode, 2.0f }, // 30 ips
            { Ids::tapeSat, 0.09f }, { Ids::tapeTone, 0.04f },
            { Ids::effectOn, on }, { Ids::effectType, 3.0f }, // Reverb
            { Ids::effectReverbOn, on }, { Ids::effectReverbMode, 2.0f }, // Plate
            { Ids::effectReverbSize, 0.42f }, { Ids::effectReverbPredelay, 38.0f }, { Ids::effectReverbTone, 0.58f },
            { Ids::effectReverbDuck, 0.78f }, { Ids::effectReverbMix, 0.12f },
            { Ids::outputOn, on }, { Ids::limiterOn, on }, { Ids::limiterCeilingDb, -1.0f } }),
        preset ("Pop Hard Tune", {
            { Ids::inputEnabled, on }, { Ids::inputHpfHz, 90.0f }, { Ids::inputHpfEnable, on },
            { Ids::cleanOn, on }, { Ids::cleanGateAmount, 0.34f }, { Ids::cleanGateAuto, on },
            { Ids::tuningOn, on }, { Ids::tuningMode, 2.0f }, // Chromatic
            { Ids::tuningAmount, 1.0f }, { Ids::tuningAttack, 0.0f }, { Ids::tuningSmoothing, 0.0f },
            { Ids::tuningHumanize, 0.0f }, { Ids::tuningFormant, 0.0f }, { Ids::tuningRange, 12.0f },
            { Ids::tuningAutoRelease, 0.2f }, { Ids::tuningStyle, 3.0f }, // Manual
            { Ids::eqOn, on }, { Ids::eqAutoGain, on },
            { Ids::body, 0.5f / 12 }, { Ids::clarity, 2.0f / 12 }, { Ids::air, 2.6f / 12 },
            { Ids::deesserOn, on }, { Ids::deesserAmount, 0.2f }, { Ids::deesserFreqHz, 7400.0f },
            { Ids::deesserWidth, 0.62f }, { Ids::deesserReleaseMs, 84.0f },
            { Ids::dynamicsOn, on }, { Ids::dynAutoGain, on }, { Ids::dynStyle, 2.0f }, // Hot
            { Ids::peak, 0.46f }, { Ids::level, 0.3f }, { Ids::dynMix, 0.9f },
            { Ids::effectOn, on }, { Ids::effectDelayOn, on }, { Ids::effectDelayMode, 0.0f }, // Digital
            { Ids::effectDelaySync, on }, { Ids::effectDelayDivision, 3.0f }, // 1/8.
            { Ids::effectDelayFeedback, 0.28f }, { Ids::effectDelayDuck, 0.8f }, { Ids::effectDelayWidth, 0.55f },
            { Ids::effectDelayMix, 0.14f },
            { Ids::effectReverbOn, on }, { Ids::effectReverbMode, 2.0f }, // Plate
            { Ids::effectReverbSize, 0.3f }, { Ids::effectReverbPredelay, 22.0f }, { Ids::effectReverbDuck, 0.76f },
            { Ids::effectReverbMix, 0.1f },
            { Ids::outputOn, on }, { Ids::limiterOn, on }, { Ids::limiterCeilingDb, -1.0f } }),
        preset ("Intimate Podcast", {
            { Ids::inputEnabled, on }, { Ids::inputHpfHz, 85.0f }, { Ids::inputHpfEnable, on },
            { Ids::cleanOn, on }, { Ids::cleanGateAmount, 0.4f }, { Ids::cleanGateAuto, on },
            { Ids::micPreOn, on }, { Ids::micPreAutoGain, on }, { Ids::micPreType, 0.0f }, // TUBE
            { Ids::micPreDrive, 0.08f }, { Ids::micPreMix, 0.4f },
            { Ids::eqOn, on }, { Ids::eqAutoGain, on },
            { Ids::body, 1.6f / 12 }, { Ids::clarity, 1.4f / 12 }, { Ids::air, 0.5f / 12 },
            { Ids::deesserOn, on }, { Ids::deesserAmount, 0.14f }, { Ids::deesserWidth, 0.6f },
            { Ids::deesserReleaseMs, 100.0f },
            { Ids::dynamicsOn, on }, { Ids::dynAutoGain, on }, { Ids::dynStyle, 0.0f }, // Low
            { Ids::peak, 0.3f }, { Ids::level, 0.34f }, { Ids::dynMix, 1.0f },
            { Ids::outputOn, on }, { Ids::limiterOn, on }, { Ids::limiterCeilingDb, -1.0f } }),
    };
}
// clang-format on
} // namespace FactoryPresets
