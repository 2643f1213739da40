#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** What the software renderer's solid colour filler does to each pixel when it lays edge tables: the share of the
    colour each pixel takes, as the multiplier its blend scales the colour by (a lone pixel at coverage L by L, a run
    at L by L + 1, full coverage by 256), kept as rows of pixels. Laying them blends whole rows in vector lanes where
    the renderer walks each table's edges and blends its edge pixels one by one; the pixels come out the same.

    Tables that would touch one pixel twice cannot be told as one multiplier a pixel: such levels are unusable and
    the tables must be laid as they are. */
class CoverageLevels
{
public:
    CoverageLevels() = default;

    /** The levels of the tables laid one after the other, in the tables' pixels. */
    explicit CoverageLevels (const std::vector<const juce::EdgeTable*>& tables);

    bool isUsable() const noexcept { return usable; }

    /** The pixels the tables may touch. */
    juce::Rectangle<int> getBounds() const noexcept { return bounds; }

    /** The columns, from the first to the last, where any of those rows (of the bounds) takes any of the colour. */
    juce::Range<int> columnsTaking (juce::Range<int> rows) const noexcept;

    /** Blends the colour over the bitmap's pixels at each level of those rows, the levels moved by the offset, which
        must keep those rows' pixels within the bitmap. */
    void blendOver (const juce::Image::BitmapData& target, juce::Point<int> offset, juce::PixelARGB colour, juce::Range<int> rows) const noexcept;

private:
    /** The pixels of a row from its first to its last that takes any of the colour. */
    struct Reach
    {
        int from = 0, to = 0;
    };

    juce::Rectangle<int> bounds;
    std::vector<juce::uint16> multipliers; ///< bounds' rows, top to bottom
    std::vector<Reach> reaches;            ///< one a row
    bool usable = false;
};
