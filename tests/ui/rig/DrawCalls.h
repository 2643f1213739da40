#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>
#include <vector>

/** What drawing code asked the renderer for, in order: every rectangle and path fill with its bounds and its colour
    (the solid colour, or none for a gradient), and every glyph drawn. The drawing still lands in an image, so clips,
    transforms and saved states behave as on screen. */
struct DrawCalls
{
    enum class Kind
    {
        rectangle,
        path,
        glyph
    };

    struct Call
    {
        Kind kind;
        juce::Rectangle<float> bounds;      ///< in the drawing's coordinates, translations included; empty for glyphs
        std::optional<juce::Colour> colour; ///< the solid colour at its alpha; none for a gradient
        int glyph = -1;
    };

    std::vector<Call> calls;

    /** Runs the drawing into a transparent image of that size and records its calls. */
    static DrawCalls of (int width, int height, const std::function<void (juce::Graphics&)>& draw);

    /** The glyphs drawn, in order. */
    std::vector<int> glyphs() const;
};

/** The glyphs a font draws for a text, spaces left out (spaces draw nothing). */
std::vector<int> glyphsOf (const juce::Font& font, const juce::String& text);
