/*
 * Turns the logo's area into the point that bubbles and tooltips aim at, with fixed or sentinel
 * fallbacks.
 */
#include "editor/MascotAnchor.h"

namespace MascotAnchor
{
juce::Point<int> at (std::optional<juce::Rectangle<int>> logoArea)
{
    if (! logoArea.has_value())
        return { 60, 60 };
    const auto& a = *logoArea;
    // An area of 100 x 42 at (10, 8) gives (70, 12).
    return { a.getX() + a.getWidth() / 2 + a.getWidth() / 10, a.getY() + juce::jmax (4, a.getHeight() / 14) };
}

juce::Point<int> forTooltip (const juce::Component& editor, const juce::Component* underPointer, std::optional<juce::Rectangle<int>> logoArea)
{
    if (underPointer == nullptr || (underPointer != &editor && ! editor.isParentOf (underPointer)))
        return none;
    return at (logoArea);
}
} // namespace MascotAnchor
