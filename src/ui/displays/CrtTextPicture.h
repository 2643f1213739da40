#pragma once

#include "ui/common/PictureCache.h"

#include <juce_graphics/juce_graphics.h>

/** One line of a CRT display's text kept as a picture: drawn again only when its text, place, size, colour or kind
    changed, so that a paint that finds the line as it was copies it instead of drawing its text again (a glowing line
    draws it 26 times). It shows what CvCrt::drawTextLine or CvCrt::drawValueText shows. Message thread only. */
class CrtTextPicture
{
public:
    /** What CvCrt::drawTextLine draws. */
    void drawLine (juce::Graphics&, juce::Rectangle<float> bounds, const juce::String& text, float fontSize, juce::Justification, juce::Colour, bool glow);
    /** What CvCrt::drawValueText draws. */
    void drawValue (juce::Graphics&, juce::Rectangle<float> bounds, const juce::String& text, float fontSize, juce::Colour, bool glow);

private:
    struct Line
    {
        juce::Rectangle<float> bounds;
        juce::String text;
        float fontSize = 0.0f;
        int justification = 0;
        juce::Colour colour;
        bool glow = false, value = false;

        bool operator== (const Line&) const = default;
    };

    void draw (juce::Graphics&, const Line&);

    Line shown;
    PictureCache picture;
};
