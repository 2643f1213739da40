#pragma once

#include "ui/common/RepaintBatch.h"
#include "ui/displays/scope/ScopeCleanToolView.h"
#include "ui/displays/scope/ScopeDynamicsMotion.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopePanel.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

/** What a tick asks to repaint of the plot. While nothing but the spectrum trace and the dynamics layer's readings
    move, only the bands of columns where the trace lay in the last frame or lies now are repainted (the area beneath
    the trace changes only between the two), with the parts of the dynamics layer that moved (ScopeDynamicsMotion),
    and nothing when nothing moved; anything else moving, or a change in what the still parts show (the Clean tool
    view, the EQ view and the dynamics layer's stages among them, while what they draw from stays), repaints the whole
    plot. Message thread only. */
struct ScopeFrameRepaint
{
    /** What the still parts of the plot show (face, grid, filters' overlay, source label, glass): frames with the
        same look the same there. */
    struct Still
    {
        juce::Rectangle<int> plot;
        ScopePanel::ScopeMode mode = ScopePanel::ScopeMode::output;
        double sampleRate = 0.0;
        float highPassHz = 0.0f, lowPassHz = 0.0f;
        std::array<float, ScopeOverlayAnimation::numLayers> emphasis {};
        ScopeCleanView::Look clean;      ///< what the Clean tool view shows (all of it stays while its readings do)
        ScopeFeed::EqOverlayState eq {}; ///< what the EQ view shows, its curve built from it

        bool operator== (const Still&) const = default;
    };

    static constexpr int bandColumns = 16;
    /** How far the trace's strokes and the edge of the area beneath it reach from its segments, in the plot's pixels,
        with room for rounding to the display's pixels. */
    static constexpr int reach = 6;

    /** How many bands of bandColumns columns the plot holds, from its left edge. */
    static int numBandsOf (juce::Rectangle<int> plot) noexcept;

    /** The first and last band within reach of the columns from x = left to right. */
    static std::pair<int, int> bandsAround (float left, float right, juce::Rectangle<int> plot) noexcept;

    /** Per band of bandColumns columns of the plot, from its left edge, the rows reached by the trace through these
        points (x and y in turn); empty where it does not come. */
    static void measure (const std::vector<float>& points, juce::Rectangle<int> plot, std::vector<juce::Range<int>>& rowsPerBand);

    /** Per band, whether the trace can look different there between two frames' points (x and y in turn): a
        band within reach of a point that moved, along both of its segments as they were and as they are; every band
        when the two frames differ in their number of points. */
    static void markMovedBands (const std::vector<float>& before, const std::vector<float>& now, juce::Rectangle<int> plot, std::vector<char>& moved);

    /** Each rectangle repainted costs the window a request and its answer, whatever its size: neighbouring bands are
        repainted as one rectangle while it holds at most this many pixels besides theirs. */
    static constexpr int wastedPerRectangle = 2048;

    /** The plot's moved bands where either of two frames' traces reaches, neighbours merged while that wastes at most
        wastedPerRectangle pixels per rectangle, into `area` (emptied first). */
    static void changedArea (const std::vector<juce::Range<int>>& before, const std::vector<juce::Range<int>>& now, const std::vector<char>& moved, juce::Rectangle<int> plot, juce::RectangleList<int>& area);

    /** Sizes the lists for a plot, so that ticks on it allocate nothing. */
    void prepare (juce::Rectangle<int> plot);

    /** The last frame's still parts while only its trace moved; none after anything else moved. */
    std::optional<Still> lastStill;
    std::vector<juce::Range<int>> lastBands, bands;
    std::vector<float> lastPoints, points;
    std::vector<char> movedBands;
    juce::RectangleList<int> changed;
    ScopeDynamicsMotion dynamics;
    RepaintAreas asked; ///< what a frame that repaints parts of the plot asks for, merged

    int wholeRepaints = 0; ///< ticks that repainted the whole plot
    int traceRepaints = 0; ///< ticks that repainted only where the trace or the dynamics layer moved
    int stillFrames = 0;   ///< ticks that repainted nothing: nothing moved
};
