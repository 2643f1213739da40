#include "ui/sections/InputFilterShortcuts.h"

#include "parameters/ParameterIds.h"

namespace InputFilterShortcuts
{
namespace
{
// A cut-off travels to the parameter and back as a normalised float, which can move it by a few ten-thousandths
// of a hertz: a value set on the edge of a tolerance stays inside it.
constexpr float roundTripSlackHz = 0.002f;

bool near (const std::optional<float>& value, float target, float tolerance)
{
    return value.has_value() && std::abs (*value - target) <= tolerance + roundTripSlackHz;
}

// Read from the parameter itself: the tree's copy of the value is brought up to date only after the attachments
// that made the panel look have heard of the change.
std::optional<float> plainValue (juce::AudioProcessorValueTreeState& parameters, const char* id)
{
    if (const auto* parameter = parameters.getParameter (id))
        return parameter->convertFrom0to1 (parameter->getValue());
    return std::nullopt;
}
} // namespace

juce::String nameOf (Shortcut shortcut)
{
    switch (shortcut)
    {
        case Shortcut::lowCut: return "LOWCUT";
        case Shortcut::phone: return "PHONE";
        case Shortcut::flat: break;
    }
    return "FLAT";
}

Settings settingsOf (Shortcut shortcut)
{
    switch (shortcut)
    {
        case Shortcut::lowCut: return { true, 80.0f, false, 20000.0f };
        case Shortcut::phone: return { true, 150.0f, true, 5000.0f };
        case Shortcut::flat: break;
    }
    return {};
}

FilterState FilterState::read (juce::AudioProcessorValueTreeState& parameters)
{
    return { plainValue (parameters, ParameterIds::inputHpfEnable).value_or (0.0f) >= 0.5f,
             plainValue (parameters, ParameterIds::inputHpfHz),
             plainValue (parameters, ParameterIds::inputLpfEnable).value_or (0.0f) >= 0.5f,
             plainValue (parameters, ParameterIds::inputLpfHz) };
}

std::optional<Shortcut> matching (const FilterState& state)
{
    if (! state.highPassOn && ! state.lowPassOn)
        return Shortcut::flat;
    if (state.highPassOn && near (state.highPassHz, 80.0f, 4.0f) && ! state.lowPassOn)
        return Shortcut::lowCut;
    if (state.highPassOn && near (state.highPassHz, 150.0f, 5.0f) && state.lowPassOn && near (state.lowPassHz, 5000.0f, 250.0f))
        return Shortcut::phone;
    return std::nullopt;
}
} // namespace InputFilterShortcuts
