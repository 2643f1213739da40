#pragma once

#include "ui/render/PictureCache.h"

#include <juce_graphics/juce_graphics.h>

/** How the mascot speaks: the setting of its words and the speech bubble they are drawn in, shared by its comment
    bubble and by the tooltips that take the same shape. */
namespace catspeech
{
/** The width the words wrap at. */
inline constexpr float wrapWidth = 230.0f;

/** The bubble's paper. */
inline const juce::Colour paper { 0xfffefbf3 };

/** The whole text in bold interface text of 13.56 px (horizontal scale 0.98), dark ink at alpha 0xEB, wrapped by word,
    vertically centred and left aligned, with no extra line spacing: the one string both measured and drawn. */
juce::AttributedString makeText (const juce::String& text);

/** The text set by makeText in the given colour and laid out at the wrap width. */
juce::TextLayout layOut (const juce::String& text, juce::Colour colour);

/** A bubble's body and the tail that leaves its top or bottom edge for the tip. Where along the edge the tail's base
    is centred is the caller's choice: lowestTailBase and highestTailBase give the places that keep it 1 px clear of
    the corners, and each kind of bubble has its own rule for a tip beyond them or a body too narrow for both. */
struct BubbleShape
{
    juce::Rectangle<float> body;
    juce::Point<float> tailTip;
    float tailBaseX = 0.0f;
    float tailHalfWidth = 3.5f;
    bool tailBelow = true;

    float lowestTailBase() const noexcept;
    float highestTailBase() const noexcept;

    bool operator== (const BubbleShape&) const = default;
};

/** The outline, clockwise from the top left: corners of radius 9 drawn as quadratic curves and the tail, its base
    tailHalfWidth either side of tailBaseX. */
juce::Path outline (const BubbleShape& shape);

/** Paints the bubble at the opacity (0..1): the outline's shadow moved by (1, 2) in black at 0.16, the body in
    paper, the outline 1.6 px wide in the outline colour at 0.9, and the text in the text colour at 0.92, inset
    12 px left, 9 px at the top and 12 and 9 px at the right and bottom of the body. */
void paint (juce::Graphics& g, const juce::String& text, const BubbleShape& shape, juce::Colour outlineColour, juce::Colour textColour, float opacity);

/** A bubble of a given size kept as a picture: drawn from it while the text, shape, colours and opacity stay as they
    were, and painted anew (as paint does, over nothing) when any of them changes. A bubble over something that
    repaints often is then copied rather than laid out and filled again; over a background its pixels are a direct
    paint's to within a level of rounding. Message thread only. */
class KeptBubble
{
public:
    void draw (juce::Graphics& g, int width, int height, const juce::String& text, const BubbleShape& shape, juce::Colour outlineColour, juce::Colour textColour, float opacity);

    /** How many times the picture has been painted anew. */
    int getPaints() const noexcept { return paints; }

private:
    struct Look
    {
        juce::String text;
        int width = 0, height = 0;
        BubbleShape shape;
        juce::Colour outlineColour, textColour;
        float opacity = 0.0f;

        bool operator== (const Look&) const = default;
    };

    Look shown;
    PictureCache picture;
    int paints = 0;
};
} // namespace catspeech
