#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** A run of glyphs drawn frame after frame at one place in solid colours: the software renderer lays each glyph from
    the edge table its glyph cache keeps, but copies that table, moves it, raises its levels for a bright colour and
    clips it at every glyph of every draw. Here the tables are kept as the renderer lays them (moved, with the raised
    levels) for the last place, transform and brightness, and laid as they are: the same pixels as
    g.setColour (colour) and glyphs.draw (g, translation (offset)).

    Only on a premultiplied ARGB target of the software renderer under a transform that does not turn; anywhere else
    the glyphs are drawn through g. Message thread only. */
class KeptGlyphRun
{
public:
    void draw (juce::Graphics& g, const juce::GlyphArrangement& glyphs, juce::Point<float> offset, juce::Colour colour);

    int builds = 0; ///< how often the tables were made

private:
    /** What the kept tables were made for. */
    struct Key
    {
        std::vector<juce::PositionedGlyph> glyphs;
        juce::Point<float> offset;
        juce::AffineTransform placement;
        float levelScale = 0.0f;
    };

    bool holds (const juce::GlyphArrangement& glyphs, juce::Point<float> offset, const juce::AffineTransform& placement, float levelScale) const;

    Key key;
    std::vector<juce::EdgeTable> tables;
};
