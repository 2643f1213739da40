#include "ui/theme/CustomLookAndFeel.h"

#include "ui/theme/CatSpeech.h"

#include <limits>

namespace
{
constexpr int anchoredTailLength = 80;
constexpr int ordinaryTailLength = 12;
const juce::Point<int> ordinaryTailTip { 16, 0 };
} // namespace

juce::Rectangle<int> CustomLookAndFeel::getTooltipBounds (const juce::String& text, juce::Point<int> mousePosition, juce::Rectangle<int> parentArea)
{
    const auto layout = catspeech::layOut (text, theme.ink);
    const auto tw = (int) std::ceil (layout.getWidth());
    const auto th = (int) std::ceil (layout.getHeight());

    const auto anchor = tooltipAnchor != nullptr ? tooltipAnchor() : juce::Point<int> { std::numeric_limits<int>::min(), 0 };
    if (anchor.x != std::numeric_limits<int>::min())
    {
        // The bubble sits above the anchor with its tail hanging down to it; where the parent is too narrow the
        // left edge wins, and where the anchor is too high the bubble stays at the top and the tail reaches down.
        const auto x = juce::jmax (parentArea.getX() + 2, juce::jmin (anchor.x - 18, parentArea.getRight() - tw - 44));
        const auto y = anchor.y - (th + 102) < parentArea.getY()
                           ? parentArea.getY() + 2
                           : juce::jmin (parentArea.getBottom() - th - 104, anchor.y - th - 100);
        tipAnchored = true;
        tipTailLength = anchoredTailLength;
        tipPoint = anchor - juce::Point<int> (x, y);
        return { x, y, tw + 42, th + 102 };
    }

    const auto w = juce::jmin (tw + 42, parentArea.getWidth());
    const auto h = juce::jmin (th + 34, parentArea.getHeight());
    const auto x = juce::jlimit (parentArea.getX(), parentArea.getX() + juce::jmax (0, parentArea.getWidth() - w), mousePosition.x + 4);
    const auto y = juce::jlimit (parentArea.getY(), parentArea.getY() + juce::jmax (0, parentArea.getHeight() - h), mousePosition.y + 8);
    tipAnchored = false;
    tipTailLength = ordinaryTailLength;
    tipPoint = ordinaryTailTip;
    return { x, y, w, h };
}

void CustomLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto tail = (float) juce::jmax (tipTailLength, 1);
    const auto bw = juce::jmax (juce::jmax ((float) width - 5.6f, 0.0f) - 4.0f, 0.0f);
    const auto bh = juce::jmax (juce::jmax ((float) height - 4.0f, 0.0f) - tail, 0.0f);
    const auto top = tipAnchored ? 2.0f : tail + 2.0f;
    const juce::Rectangle<float> body (7.6f, top, bw, bh);
    const auto tipX = (float) tipPoint.x;
    const juce::Point<float> tip (tipX, tipAnchored ? juce::jmax (body.getBottom() + 4.0f, juce::jmin ((float) tipPoint.y, (float) height - 2.0f)) : 2.0f);

    catspeech::BubbleShape shape { body, tip, 0.0f, tipAnchored ? 3.5f : 7.0f, tipAnchored };
    // The base follows the tip between the places clear of the corners; on a body too narrow for both the lower wins.
    shape.tailBaseX = juce::jmax (shape.lowestTailBase(), juce::jmin (tipX, shape.highestTailBase()));
    tipBubble.draw (g, width, height, text, shape, theme.accentAlt, theme.ink, 1.0f);
}
