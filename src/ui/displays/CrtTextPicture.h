#pragma once

#include "ui/render/PictureCache.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

/** One line of a CRT display's text kept as a picture: drawn again only when its text, place, size, colour or kind
    changed, so that a paint that finds the line as it was copies it instead of drawing its text again (a glowing line
    draws it 26 times). The pictures of the last lines shown are kept too, enough of them for every tenth of a dB
    over a level's usual swing of a couple of dozen dB: a level moving up and down within it copies each text once it
    has been drawn. A picture is the line's area at the pixel density, a few kB; they are made as lines are first
    shown. It shows what CvCrt::drawTextLine or CvCrt::drawValueText shows. Message thread only. */
class CrtTextPicture
{
public:
    /** What CvCrt::drawTextLine draws. */
    void drawLine (juce::Graphics&, juce::Rectangle<float> bounds, const juce::String& text, float fontSize, juce::Justification, juce::Colour, bool glow);
    /** What CvCrt::drawValueText draws. */
    void drawValue (juce::Graphics&, juce::Rectangle<float> bounds, const juce::String& text, float fontSize, juce::Colour, bool glow);

    /** How many lines' pictures are kept at once. */
    static constexpr size_t keptLines = 256;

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

    /** A line and its picture, with when it was last shown (0: never). */
    struct Kept
    {
        Line line;
        juce::int64 textHash = 0; ///< compared first: most kept lines differ from another in their text alone
        PictureCache picture;
        std::uint64_t lastShown = 0;
    };

    void draw (juce::Graphics&, const Line&);
    /** The kept line that is this one, or else the one shown longest ago, made this one and to be painted again. */
    Kept& keptFor (const Line&);

    std::array<Kept, keptLines> kept;
    std::uint64_t shows = 0;
};
