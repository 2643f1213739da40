#pragma once

#include "support/NullProcessor.h"
#include "ui/rig/SyntheticMouse.h"
#include "ui/widgets/DetentRotarySlider.h"
#include "ui/widgets/KnobMeta.h"

#include <memory>

/** A small parameter tree with one parameter for each kind of default the knobs treat differently. */
class KnobParameters : public NullProcessor
{
public:
    juce::AudioProcessorValueTreeState tree { *this, nullptr, "Parameters", layout() };

    float normalised (const juce::String& id) { return tree.getParameter (id)->getValue(); }

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        const auto unit = juce::NormalisableRange<float> (0.0f, 1.0f);
        auto skewed = [] (float low, float high)
        {
            juce::NormalisableRange<float> range (low, high);
            range.setSkewForCentre (std::sqrt (low * high));
            return range;
        };
        auto add = [] (auto& layout, const juce::String& id, juce::NormalisableRange<float> range, float defaultValue)
        {
            const auto attributes = juce::AudioParameterFloatAttributes().withStringFromValueFunction ([] (float value, int)
                                                                                                       { return juce::String (value, std::abs (value) < 100.0f ? 1 : 0); });
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id, range, defaultValue, attributes));
        };

        juce::AudioProcessorValueTreeState::ParameterLayout parameters;
        add (parameters, "centreMix", unit, 0.5f);
        add (parameters, "gainDb", { -24.0f, 24.0f }, 0.0f);
        add (parameters, "limiterCeilingDb", { -12.0f, 0.0f, 0.1f }, -1.0f);
        add (parameters, "wideLimiterCeiling", { -40.0f, 0.0f }, -2.0f);
        add (parameters, "inputHpfHz", skewed (20.0f, 200.0f), 20.0f);
        add (parameters, "inputLpfHz", skewed (2000.0f, 20000.0f), 20000.0f);
        add (parameters, "mixAmount", unit, 0.0f);
        add (parameters, "topAmount", unit, 1.0f);
        add (parameters, "offCentre", unit, 0.3f);
        return parameters;
    }
};

/** A knob tagged by the knob set-up and bound to a parameter of the tree as the panels bind theirs; an ID that the
    tree lacks gives a knob over 0..1 with no parameter behind it. */
struct BoundKnob
{
    BoundKnob (KnobParameters& parameters, const juce::String& id, juce::Rectangle<int> bounds = { 0, 0, 64, 64 })
    {
        knob.setBounds (bounds);
        knob.setMouseDragSensitivity (dragExtent);
        if (parameters.tree.getParameter (id) != nullptr)
            attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameters.tree, id, knob);
        else
            knob.setRange (0.0, 1.0);
        KnobMeta::setupKnobMeta (knob, parameters.tree, id, KnobMeta::plainScale, false, false, KnobMeta::accentAltRing, false);
    }

    double proportion() { return knob.valueToProportionOfLength (knob.getValue()); }

    /** Pixels of a drag over the knob's whole travel. */
    static constexpr int dragExtent = 1000;

    DetentRotarySlider knob;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
};

/** A mouse event on the component as the framework delivers it, from the main mouse source. */
inline juce::MouseEvent mouseEventOn (juce::Component& component, juce::Point<float> position, juce::ModifierKeys keys, juce::Point<float> downAt, int clicks = 1)
{
    return SyntheticMouse::at (component, position, downAt, keys, clicks);
}
