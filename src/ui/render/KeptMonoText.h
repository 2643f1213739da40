#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

/** Lines of text in one monospaced font, each centred in its box, whose texts change from frame to frame (a reading's
    figures): the same pixels as g.setFont (font), g.setColour (colour) and g.drawText (text, box, centred, false).

    In a monospaced font a glyph's place depends only on its column and on how many the line has, so each glyph is
    kept at its place, and a new text is laid from the glyphs already kept there: once each character has been shown
    in a column, a text is laid out no more, and drawing allocates nothing of ours. What is kept is bounded: past a limit it is made afresh. Message thread only. */
class KeptMonoText
{
public:
    explicit KeptMonoText (juce::Font monospaced);

    void draw (juce::Graphics& g, const char* text, juce::Rectangle<int> box, juce::Colour colour);

    /** How often anything was made: a text's layout and a kept glyph. */
    int builds() const noexcept;

    static constexpr size_t mostCharacters = 24; ///< longer texts are drawn through g

private:
    /** Where a line of that many characters in that box puts each glyph (its left edge on the baseline). */
    struct Line
    {
        int length = 0;
        juce::Rectangle<int> box;
        int glyphCount = 0; ///< as many as the box's width leaves
        std::array<juce::Point<float>, mostCharacters> at {};
    };

    /** A character's glyph kept at one place. */
    struct Glyph
    {
        char character = 0;
        juce::Point<float> at;
        juce::PositionedGlyph run;
    };

    const Line* lineFor (int length, juce::Rectangle<int> box) const noexcept;
    const juce::PositionedGlyph* glyphAt (char character, juce::Point<float> at) noexcept;

    /** Lays the text out in the box and keeps its line and those of its glyphs not kept yet. */
    void keep (const char* text, int length, juce::Rectangle<int> box);

    static constexpr size_t mostLines = 16;
    static constexpr size_t mostGlyphs = 512;

    juce::Font font;
    std::vector<Line> lines;
    std::vector<Glyph> glyphs;
    int layouts = 0;
    int earlierBuilds = 0; ///< the glyphs' builds before they were last made afresh
};
