/*
 * Sets the mascot's words, builds the bubble's outline and paints both. Measuring and painting go
 * through the same layOut, so a bubble sized from its result fits the words later drawn in it. The
 * caller supplies the finished shape, tail base included; nothing here moves or limits it.
 * KeptBubble wraps paint with a stored picture and compares the whole look on each draw to decide
 * whether that picture still holds.
 */
#include "ui/theme/CatSpeech.h"

#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"

namespace catspeech
{
namespace
{
// Shared by the outline and the tail limits, which must agree on where the straight edge begins.
constexpr float corner = 9.0f;
} // namespace

juce::AttributedString makeText (const juce::String& text)
{
    juce::AttributedString string;
    string.setJustification (juce::Justification::centredLeft);
    string.setWordWrap (juce::AttributedString::byWord);
    string.setReadingDirection (juce::AttributedString::natural);
    string.setLineSpacing (0.0f);
    string.append (text, CvFonts::interfaceText (13.56f, true), HeaderLook::inkDark.withAlpha ((juce::uint8) 0xeb));
    return string;
}

juce::TextLayout layOut (const juce::String& text, juce::Colour colour)
{
    auto string = makeText (text);
    // Recolours the whole string, replacing the ink from makeText; font and wrapping stay, so the
    // size does not depend on the colour.
    string.setColour (colour);
    juce::TextLayout layout;
    layout.createLayout (string, wrapWidth);
    return layout;
}

// For a body starting at x 10 this is 10 + 9 + 3.5 + 1 = 23.5: the tail's left foot stands at 20,
// 1 px past the corner's end at 19. With that tail, a body narrower than 27 px puts this limit
// above highestTailBase.
float BubbleShape::lowestTailBase() const noexcept { return body.getX() + corner + tailHalfWidth + 1.0f; }

float BubbleShape::highestTailBase() const noexcept { return body.getRight() - corner - tailHalfWidth - 1.0f; }

juce::Path outline (const BubbleShape& shape)
{
    const auto left = shape.body.getX();
    const auto top = shape.body.getY();
    const auto right = shape.body.getRight();
    const auto bottom = shape.body.getBottom();
    const auto half = shape.tailHalfWidth;
    const auto base = shape.tailBaseX;

    juce::Path path;
    path.startNewSubPath (left + corner, top);
    if (! shape.tailBelow)
    {
        path.lineTo (base - half, top);
        path.lineTo (shape.tailTip);
        path.lineTo (base + half, top);
    }
    path.lineTo (right - corner, top);
    path.quadraticTo (right, top, right, top + corner);
    path.lineTo (right, bottom - corner);
    path.quadraticTo (right, bottom, right - corner, bottom);
    // The bottom edge runs from right to left, so the tail's right foot comes first, the reverse
    // of the top edge; otherwise the outline would cross itself.
    if (shape.tailBelow)
    {
        path.lineTo (base + half, bottom);
        path.lineTo (shape.tailTip);
        path.lineTo (base - half, bottom);
    }
    path.lineTo (left + corner, bottom);
    path.quadraticTo (left, bottom, left, bottom - corner);
    path.lineTo (left, top + corner);
    path.quadraticTo (left, top, left + corner, top);
    path.closeSubPath();
    return path;
}

void paint (juce::Graphics& g, const juce::String& text, const BubbleShape& shape, juce::Colour outlineColour, juce::Colour textColour, float opacity)
{
    const auto path = outline (shape);
    g.setColour (juce::Colours::black.withAlpha (0.16f * opacity));
    g.fillPath (path, juce::AffineTransform::translation (1.0f, 2.0f));
    g.setColour (paper.withAlpha (opacity));
    g.fillPath (path);
    g.setColour (outlineColour.withAlpha (0.9f * opacity));
    g.strokePath (path, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const auto& body = shape.body;
    // draw places lines already broken at wrapWidth and does not wrap them again. Full lines need
    // a body of 230 + 24 = 254 px.
    layOut (text, textColour.withAlpha (0.92f * opacity))
        .draw (g, { body.getX() + 12.0f, body.getY() + 9.0f, juce::jmax (body.getWidth() - 24.0f, 0.0f), juce::jmax (body.getHeight() - 18.0f, 0.0f) });
}

void KeptBubble::draw (juce::Graphics& g, int width, int height, const juce::String& text, const BubbleShape& shape, juce::Colour outlineColour, juce::Colour textColour, float opacity)
{
    // Holds all that the painting below depends on. A new input to paint must be added to Look as
    // well, or a change in it would leave the old picture showing.
    Look look { text, width, height, shape, outlineColour, textColour, opacity };
    if (! (look == shown))
    {
        shown = std::move (look);
        picture.invalidate();
    }
    picture.draw (g, width, height, [&] (juce::Graphics& fresh)
                  {
                      // Counted inside the callback, so draws served from the kept picture do not
                      // add to it.
                      ++paints;
                      paint (fresh, text, shape, outlineColour, textColour, opacity); });
}
} // namespace catspeech
