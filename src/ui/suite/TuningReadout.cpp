#include "ui/suite/EffectsWindowContent.h"

#include "ui/theme/HeaderLook.h"

#include <cmath>

EffectsWindowContent::TuningReadout::TuningReadout (const juce::String& cellCaption, const juce::String& initialValueText)
    : caption (cellCaption),
      valueText (initialValueText),
      accent (HeaderLook::accentTeal)
{
}

EffectsWindowContent::TuningReadout::~TuningReadout() = default;

void EffectsWindowContent::TuningReadout::setValueText (const juce::String& text)
{
    valueText = text;
    repaint();
}

void EffectsWindowContent::TuningReadout::setLevel (float newLevel)
{
    const auto limited = std::isfinite (newLevel) ? juce::jlimit (0.0f, 1.0f, newLevel) : 0.0f;
    if (limited == level)
        return;
    level = limited;
    repaint();
}

void EffectsWindowContent::TuningReadout::setDimmed (bool shouldBeDimmed)
{
    if (shouldBeDimmed == dimmed)
        return;
    dimmed = shouldBeDimmed;
    repaint();
}
