/*
 * Checks when the clip comment speaks and which line it picks. The script advances its own clock
 * by 33 ms a tick and feeds in peaks and scripted draws, so the edge latch, the 12 s interval and
 * the choice of line can be tested without waiting or real chance. A result of -1 means silence.
 */
#include "editor/ClipComment.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Ticks at 33 ms with the output peaks a script gives; records which ticks spoke and which line.
struct ClipScript
{
    ClipComment comment;
    double nowMs = 100000.0;
    std::vector<int> draws; // what the chance draws, in turn (0 once used up)
    size_t nextDraw = 0;

    int tick (float peak, bool mayComment = true)
    {
        nowMs += 33.0;
        return comment.tick (peak, 0.0f, mayComment, nowMs, [this]
                             { return nextDraw < draws.size() ? draws[nextDraw++] : 0; });
    }
};
} // namespace

TEST (ClipComment, SpeaksOnARisingEdgeAtMostEveryTwelveSeconds)
{
    ClipScript s;
    s.draws = { 2 };
    EXPECT_EQ (s.tick (0.5f), -1);
    EXPECT_EQ (s.tick (0.99f), 2) << "the first edge";
    // 1000 ticks are 33 s, well past the 12 s interval, so it is the latch that keeps this silent.
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (s.tick (1.2f), -1) << "continuous clipping says nothing more";

    ClipScript soon;
    soon.draws = { 1, 3 };
    EXPECT_EQ (soon.tick (0.989f), 1) << "0.989 is clipping";
    soon.tick (0.5f);
    // With the ticks around it this edge comes 11.066 s after the first comment; the one below
    // comes at 12.132 s. The 0.5 between them releases the latch, without which there would be no
    // second edge.
    soon.nowMs += 11000.0;
    EXPECT_EQ (soon.tick (0.995f), -1) << "an edge within 12 s";
    soon.tick (0.5f);
    soon.nowMs += 1000.0;
    EXPECT_EQ (soon.tick (0.995f), 3) << "the next edge after 12 s";

    ClipScript right;
    EXPECT_EQ (right.comment.tick (0.1f, 0.99f, true, 200000.0, []
                                   { return 4; }),
               4)
        << "either channel";
}

TEST (ClipComment, NeverRepeatsTheLineBeforeIt)
{
    ClipScript s;
    // The first 3 is spoken, the next two are rejected as repeats and 0 is taken, which uses all
    // four draws.
    s.draws = { 3, 3, 3, 0 };
    EXPECT_EQ (s.tick (0.99f), 3);
    s.tick (0.1f);
    s.nowMs += 12000.0;
    EXPECT_EQ (s.tick (0.99f), 0) << "drawn again until it differs";
    EXPECT_EQ (s.nextDraw, 4u);
    EXPECT_EQ (ClipComment::lines.size(), 5);
    EXPECT_EQ (ClipComment::lines[3], "Clipping detected! Your future self will thank you for backing off.");
}

TEST (ClipComment, CommentsSwitchedOnDuringClippingWaitForTheNextEdge)
{
    ClipScript s;
    s.draws = { 1 };
    EXPECT_EQ (s.tick (0.99f, false), -1) << "comments off";
    EXPECT_TRUE (s.comment.isLatched()) << "the edge follows the peaks whatever the preference";
    EXPECT_EQ (s.tick (0.99f, true), -1) << "switched on while clipping";
    s.tick (0.5f, true);
    EXPECT_FALSE (s.comment.isLatched());
    EXPECT_EQ (s.tick (0.99f, true), 1);
}
