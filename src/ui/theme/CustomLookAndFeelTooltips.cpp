#include "ui/theme/CustomLookAndFeel.h"

#include "ui/theme/CvFonts.h"

#include <limits>

namespace
{
constexpr float tipWrapWidth = 230.0f;
constexpr int anchoredTailLength = 80;
constexpr int ordinaryTailLength = 12;
const juce::Point<int> ordinaryTailTip { 16, 0 };
const juce::Colour bubblePaper { 0xfffefbf3 };
} // namespace

juce::TextLayout makeTipLayout (const juce::String& text, juce::Colour colour)
{
    juce::AttributedString string;
    string.setJustification (juce::Justification::centredLeft);
    string.setWordWrap (juce::AttributedString::byWord);
    string.setLineSpacing (0.0f);
    string.append (text, CvFonts::interfaceText (13.56f, true), colour);

    juce::TextLayout layout;
    layout.createLayout (string, tipWrapWidth);
    return layout;
}

juce::Rectangle<int> CustomLookAndFeel::getTooltipBounds (const juce::String& text, juce::Point<int> mousePosition, juce::Rectangle<int> parentArea)
{
    const auto layout = makeTipLayout (text, theme.ink);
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
    constexpr float left = 7.6f;
    constexpr float corner = 9.0f;
    const auto right = left + bw;
    const auto top = tipAnchored ? 2.0f : tail + 2.0f;
    const auto bottom = top + bh;
    const auto half = tipAnchored ? 3.5f : 7.0f;
    const auto tipX = (float) tipPoint.x;
    // Where limits conflict, the lower one wins.
    const auto base = juce::jmax (16.6f + half + 1.0f, juce::jmin (tipX, right - corner - half - 1.0f));
    const juce::Point<float> tip (tipX, tipAnchored ? juce::jmax (bottom + 4.0f, juce::jmin ((float) tipPoint.y, (float) height - 2.0f)) : 2.0f);

    juce::Path bubble;
    bubble.startNewSubPath (16.6f, top);
    if (! tipAnchored)
    {
        bubble.lineTo (base - half, top);
        bubble.lineTo (tip);
        bubble.lineTo (base + half, top);
    }
    bubble.lineTo (right - corner, top);
    bubble.quadraticTo (right, top, right, top + corner);
    bubble.lineTo (right, bottom - corner);
    bubble.quadraticTo (right, bottom, right - corner, bottom);
    if (tipAnchored)
    {
        bubble.lineTo (base + half, bottom);
        bubble.lineTo (tip);
        bubble.lineTo (base - half, bottom);
    }
    bubble.lineTo (16.6f, bottom);
    bubble.quadraticTo (left, bottom, left, bottom - corner);
    bubble.lineTo (left, top + corner);
    bubble.quadraticTo (left, top, 16.6f, top);
    bubble.closeSubPath();

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x29));
    g.fillPath (bubble, juce::AffineTransform::translation (1.0f, 2.0f));
    g.setColour (bubblePaper);
    g.fillPath (bubble);
    g.setColour (theme.accentAlt.withAlpha ((juce::uint8) 0xe6));
    g.strokePath (bubble, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    makeTipLayout (text, theme.ink.withAlpha ((juce::uint8) 0xeb))
        .draw (g, { 19.6f, top + 9.0f, juce::jmax (bw - 24.0f, 0.0f), juce::jmax (bh - 18.0f, 0.0f) });
}
