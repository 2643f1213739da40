#pragma once

#include "ui/common/CoverageLevels.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>

/** A path filled with solid colours at many places, frame after frame: the software renderer makes an edge table of
    the path at every fill, which for a large outline costs most of the fill. Here the place on the target is rounded
    to a quarter pixel, and the table of the path at each of the sixteen quarter-pixel phases is made once, kept, and
    laid moved by whole pixels, from the levels it lays where the clip leaves it whole (a place a quarter pixel off
    shifts the antialiased edges by less than a level's worth of coverage at most pixels, up to a few levels along an
    edge). Fills at one phase give the pixels the renderer's fill of the path at that rounded place gives, clipped as
    its clip clips it.

    Only on a premultiplied ARGB target of the software renderer under a transform that moves and scales alike in
    both directions; anywhere else the path is filled through g exactly where asked. Message thread only. */
class KeptPathFill
{
public:
    KeptPathFill() = default;
    explicit KeptPathFill (juce::Path pathToFill) : path (std::move (pathToFill)) {}

    const juce::Path& getPath() const noexcept { return path; }

    /** As g.setColour (colour) and g.fillPath (path, translation (offset)), at the place rounded as above. */
    void fill (juce::Graphics& g, juce::Point<float> offset, juce::Colour colour);

    int tableBuilds = 0; ///< how often an edge table was made
    int levelBuilds = 0; ///< how often a table's coverage levels were made

private:
    static constexpr int phasesPerPixel = 4;

    /** The path's table at one phase, and the levels its fill lays, which are laid in its place where the clip
        leaves it whole: made when a fill first reaches a clip of rectangles (2 bytes a pixel of the table's bounds,
        which no fill under another clip needs). */
    struct Phase
    {
        juce::EdgeTable table;
        juce::Point<int> shift; ///< the whole pixels the table lies moved by, right of and below the origin
        std::optional<CoverageLevels> levels;
    };

    const CoverageLevels& levelsOf (Phase&);

    Phase& phaseAt (float scale, int phaseX, int phaseY);

    juce::Path path;
    float tablesScale = 0.0f;
    std::array<std::optional<Phase>, phasesPerPixel * phasesPerPixel> phases;
};
