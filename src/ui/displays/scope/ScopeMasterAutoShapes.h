#pragma once

#include "ui/render/KeptPart.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The outlines and glyph runs of the Master AUTO working screen that change only with the plot's size: the word
    "AUTO" with its strokes and the caption's glyphs, laid out once at the origin and drawn moved to where a frame
    puts them. Laying out and stroking them anew on every frame gave the same shapes at many times the cost. */
namespace ScopeMasterAutoShapes
{
/** How the word's font is made: a size and a bold flag, as CvFonts::mono takes them. */
using WordFont = juce::Font (*) (float size, bool bold);

/** The thicknesses the word is stroked at, glow first, then the two edges. */
inline constexpr std::array<float, 5> strokeThicknesses { 10.0f, 6.0f, 3.0f, 1.4f, 1.1f };

/** The word "AUTO" laid out in a box whose top-left corner is at the origin, as line segments, each shape with the
    outline stroked at each thickness. */
struct Word
{
    juce::Path outline;                                       ///< empty when the font has no glyphs for the word
    std::array<juce::Path, strokeThicknesses.size()> strokes; ///< the outline stroked at each thickness, curved and rounded
};

/** The word laid out in a box of that size at the word size `big`, its curves flattened to the precision a context
    with that pixel scale would flatten them to, and stroked at each thickness. */
Word wordFor (juce::Point<float> boxSize, float big, WordFont font, float pixelScale);

/** The caption "working..." as a centred line in a box of that size at the origin, in its font at the size `mid`. */
juce::GlyphArrangement captionFor (juce::Point<float> boxSize, float mid);

/** The shapes of the last size drawn, made again only when the size, the font or the pixel scale changes. */
class Kept
{
public:
    Word& word (juce::Point<float> boxSize, float big, WordFont font, float pixelScale);
    const juce::GlyphArrangement& caption (juce::Point<float> boxSize, float mid);

    int wordBuilds() const noexcept { return keptWord.builds; }       ///< how often the word was laid out and stroked
    int captionBuilds() const noexcept { return keptCaption.builds; } ///< how often the caption was laid out

private:
    struct WordKey
    {
        juce::Point<float> boxSize;
        float big = 0.0f;
        WordFont font = nullptr;
        float pixelScale = 0.0f;
        bool operator== (const WordKey& other) const noexcept
        {
            return boxSize == other.boxSize && big == other.big && font == other.font && pixelScale == other.pixelScale;
        }
    };
    struct CaptionKey
    {
        juce::Point<float> boxSize;
        float mid = 0.0f;
        bool operator== (const CaptionKey& other) const noexcept { return boxSize == other.boxSize && mid == other.mid; }
    };

    KeptMade<WordKey, Word> keptWord;
    KeptMade<CaptionKey, juce::GlyphArrangement> keptCaption;
};
} // namespace ScopeMasterAutoShapes
