#pragma once

#include "ui/common/CoverageLevels.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** A run of glyphs drawn frame after frame at a few fixed places in solid colours. The software renderer lays each
    glyph from the edge table its glyph cache keeps, but copies that table, moves it, raises its levels for a bright
    colour and clips it, at every glyph of every draw. Here the tables of each place are kept as the renderer lays
    them (moved, the levels raised) for the target's transform and the colour's brightness, and laid as they are (or
    as the levels they lay, where the clip leaves their rows whole): the same pixels as g.setColour (colour) and
    getGlyphs().draw (g, translation (offset)).

    Only on a premultiplied ARGB target of the software renderer under a transform that does not turn; anywhere else
    the glyphs are drawn through g. Message thread only. */
class KeptGlyphRun
{
public:
    KeptGlyphRun() = default;
    explicit KeptGlyphRun (juce::GlyphArrangement glyphsToDraw);

    const juce::GlyphArrangement& getGlyphs() const noexcept { return glyphs; }

    void draw (juce::Graphics& g, juce::Point<float> offset, juce::Colour colour);

    int tableBuilds = 0; ///< how often a place's tables were made

private:
    /** A glyph as the arrangement hands it to the renderer: its font, its number and where it goes. */
    struct Glyph
    {
        juce::Font font;
        int number = 0;
        juce::AffineTransform at;
    };

    /** The glyphs' tables laid at one place, for a transform and a level scale. */
    struct Place
    {
        juce::Point<float> offset;
        juce::AffineTransform placement;
        float levelScale = 1.0f;
        std::vector<juce::EdgeTable> tables;
        CoverageLevels levels; ///< what the tables lay, laid in their place where the clip leaves them whole
    };

    /** The tables at that offset under the target's transform (onlyMoved: the renderer keeps it as a whole-pixel
        shift). */
    const Place& placeFor (juce::Point<float> offset, const juce::AffineTransform& placement, bool onlyMoved, float levelScale);

    static constexpr size_t mostPlaces = 32; ///< beyond these the places are made afresh

    juce::GlyphArrangement glyphs;
    std::vector<Glyph> handed; ///< the glyphs as drawing them at the origin hands them to the renderer
    std::vector<Place> places;
};
