#include "ui/common/EllipseGlowFill.h"

#include "ui/common/LanedColourFill.h"

#include <array>

namespace EllipseGlowFill
{
bool liesWithin (juce::Rectangle<float> rectangle, juce::Rectangle<float> ellipse, float margin) noexcept
{
    const auto semiX = ellipse.getWidth() / 2.0f - margin, semiY = ellipse.getHeight() / 2.0f - margin;
    if (semiX <= 0.0f || semiY <= 0.0f)
        return false;
    // The ellipse is convex: the rectangle lies within it when its corners do.
    const auto centre = ellipse.getCentre();
    const std::array corners { rectangle.getTopLeft(), rectangle.getTopRight(), rectangle.getBottomLeft(), rectangle.getBottomRight() };
    for (const auto& corner : corners)
    {
        const auto dx = (corner.x - centre.x) / semiX, dy = (corner.y - centre.y) / semiY;
        if (dx * dx + dy * dy > 1.0f)
            return false;
    }
    return true;
}

void fill (juce::Graphics& g, juce::Rectangle<float> ellipse, const juce::ColourGradient& gradient)
{
    const auto radius = gradient.point1.getDistanceFrom (gradient.point2);
    const auto square = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (gradient.point1).expanded (2.0f).getSmallestIntegerContainer();
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (square);
    // A pixel of the target that the square touches is at most a pixel beyond it: within the ellipse by that much
    // (in the drawing's units), it is covered whole, as the rectangle covers it (its pixels worked out in lanes).
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (scale > 0.0f && liesWithin (square.toFloat(), ellipse, 2.0f / scale))
    {
        LanedColourFill::fillRectWithGradient (g, square.toFloat(), gradient);
        return;
    }
    g.setGradientFill (gradient);
    g.fillEllipse (ellipse);
}
} // namespace EllipseGlowFill
