/*
 * Records a knob's drawing choices and parameter ID as properties on the slider itself, so drawing
 * code can read them back without a reference to the parameter tree.
 */
#include "ui/widgets/KnobMeta.h"

namespace KnobMeta
{
void setupKnobMeta (juce::Slider& slider,
                    juce::AudioProcessorValueTreeState& parameters,
                    const juce::String& parameterId,
                    Scale scaleToDraw,
                    bool bipolar,
                    bool macroRing,
                    RingColour,
                    bool inverted)
{
    auto& properties = slider.getProperties();
    properties.set (paramId, parameterId);
    properties.set (scale, (int) scaleToDraw);
    properties.set (isBipolar, bipolar);
    properties.set (hasMacroRing, macroRing);
    // Every knob draws its ring in the second accent, whatever the caller asks.
    properties.set (ringColour, (int) accentAltRing);
    properties.set (isInverted, inverted);

    // An ID the tree does not know yields null; the tags above stay, but no default or reset
    // gesture is set.
    if (auto* parameter = parameters.getParameter (parameterId))
    {
        const auto normalisedDefault = (double) parameter->getDefaultValue();
        properties.set (defaultNorm, normalisedDefault);
        // The slider works in the parameter's own units, so a linear -12..12 range with normalised
        // default 0.5 resets to 0.
        slider.setDoubleClickReturnValue (true, (double) parameter->convertFrom0to1 ((float) normalisedDefault), juce::ModifierKeys::altModifier);
    }
}
} // namespace KnobMeta
