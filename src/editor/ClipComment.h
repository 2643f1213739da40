#pragma once

#include <juce_core/juce_core.h>

/**
    The mascot's remark on a clipping output: one on each rising edge of clipping (a block peak of 0.989 or more on
    either channel), at least 12 s after the previous one, with a line other than the previous one. The edge follows
    the peaks whatever the comment preference says; only the remark itself waits for comments to be on, so switching
    them on during clipping says nothing until the next edge. Message thread only.
*/
class ClipComment
{
public:
    static constexpr float clippingPeak = 0.989f;
    static constexpr double intervalMs = 12000.0;
    static constexpr int showMs = 7000;
    static const juce::StringArray lines;

    /** One tick: the output's block peaks and whether the mascot may speak now (comments on, bubble there). The
        line to show, or -1; `pick` draws a line index 0..4 uniformly and is called again until it differs from the
        line shown last. */
    template <typename Pick>
    int tick (float peakLeft, float peakRight, bool mayComment, double nowMs, Pick&& pick)
    {
        const auto clipping = std::max (peakLeft, peakRight) >= clippingPeak;
        const auto risingEdge = clipping && ! latched;
        latched = clipping;
        if (! (risingEdge && mayComment && nowMs - lastCommentMs >= intervalMs))
            return -1;

        lastCommentMs = nowMs;
        int index = pick();
        while (index == lastLine)
            index = pick();
        lastLine = index;
        return index;
    }

    bool isLatched() const noexcept { return latched; }

private:
    bool latched = false;
    double lastCommentMs = 0.0;
    int lastLine = -1;
};
