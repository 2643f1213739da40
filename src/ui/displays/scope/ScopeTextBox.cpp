/*
 * Sizes a text's box from its measured width and then shifts it to stay within the plot's margins.
 */
#include "ui/displays/scope/ScopeTextBox.h"

#include <algorithm>
#include <cmath>

namespace ScopeTextBox
{
juce::Rectangle<float> place (float textWidth, juce::Point<float> anchor, bool rightAnchored, const Rule& rule, juce::Rectangle<int> plot) noexcept
{
    // With a pad of 10, a text of 30.2 px takes 41. The minimum is not held to the plot's width;
    // only wider boxes are.
    auto w = std::ceil (textWidth + rule.pad);
    if (w < rule.minWidth)
        w = rule.minWidth;
    else
        w = std::min (w, (float) plot.getWidth() - 12.0f);

    const auto keep = [] (float v, float lo, float hi)
    { return std::max (lo, std::min (v, hi)); };
    const auto x = keep (rightAnchored ? anchor.x - w : anchor.x, (float) plot.getX() + 6.0f, (float) plot.getRight() - w - 6.0f);
    const auto y = keep (anchor.y, (float) plot.getY() + 6.0f, (float) plot.getBottom() - rule.bottomLimit);
    return { x, y, w, rule.height };
}
} // namespace ScopeTextBox
