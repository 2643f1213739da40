/*
 * Eases the knob's value pill toward its target opacity one step at a time and paints it over the
 * slider. The step writes the opacity and asks for a repaint; paint only reads it.
 */
#include "ui/widgets/DetentRotarySlider.h"

#include "ui/widgets/ValuePill.h"

namespace
{
constexpr float hoverOpacity = 0.82f;
} // namespace

bool DetentRotarySlider::updateTransientValueLabel()
{
    const auto transient = (bool) getProperties()[transientValueText];

    auto labelOpacity = 0.93f;
    auto pillTarget = 0.0f;
    if (isEnabled())
    {
        const auto pressed = isMouseButtonDown (false);
        const auto active = pressed || isMouseOver (true) || hasKeyboardFocus (false);
        if (transient && active)
            pillTarget = pressed ? 1.0f : hoverOpacity;
        else
            labelOpacity = active ? 1.0f : 0.93f;
    }
    if (transient)
        labelOpacity = 0.0f;

    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            if (std::abs (label->getAlpha() - labelOpacity) > 0.01f)
                label->setAlpha (labelOpacity);

    // Each step covers 38 % of the way left: from 0 toward 1 the pill goes 0.38, 0.62, 0.76. Once
    // a step would be 0.01 or less the pill lands on its target, so the easing ends.
    const auto step = (pillTarget - pillAlpha) * 0.38f;
    if (std::abs (step) > 0.01f)
    {
        pillAlpha += step;
        repaint();
    }
    else if (std::abs (pillAlpha - pillTarget) > 0.001f)
    {
        pillAlpha = pillTarget;
        repaint();
    }
    return std::abs (pillAlpha - pillTarget) > 0.001f;
}

void DetentRotarySlider::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);
    if (getProperties()[transientValueText])
        ValuePill::paint (g, *this, pillAlpha, isMouseButtonDown (false));
}
