/*
 * These tests cover how long click marks stay in the scope's overlay and what bounds their number.
 * Marks go in through the panel or straight into a ScopeClickMarkers with an explicit current
 * time, and are read back from the list itself. Both a frame and an append drop marks more than
 * 1.2 s past their time, and an append also holds the list to its newest 64.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopeTestRig.h"

#include <vector>

namespace
{
using Marker = ScopePanel::ClickMarker;

// Reduces the list to levels in list order. The test gives each mark a level of its own, so one
// comparison checks both which marks are left and their order.
std::vector<float> levelsOf (const ScopePanel& scope)
{
    std::vector<float> levels;
    for (const auto& marker : scope.getOverlayAnimation().clickMarkers.items())
        levels.push_back (marker.level);
    return levels;
}
} // namespace

TEST (ScopeClickMarkers, EachStaysUntilOneAndAHalfSecondsAfterItsTimeAndMarksAddedTogetherGoTogether)
{
    const ScopeSwitches switches;
    ScopeFrames s;
    s.frameAt (0.0);
    // Three marks of one editor tick, then one more a tick later; the last is stamped ahead of its append.
    for (const float level : { 0.1f, 0.2f, 0.3f })
        s.scope.appendClickMarker ({ ScopeFrames::seconds (0.0), level, 0.5f });
    s.scope.appendClickMarker ({ ScopeFrames::seconds (0.033), 0.4f, 0.5f });

    struct Case
    {
        double frame;
        std::vector<float> left;
    };
    // Age counts from the stamp, not from the append: the mark stamped 0.033 is 1.189 s old at
    // 1.222 and stays, and 1.205 s old at 1.238 and goes.
    const Case cases[] = {
        { 0.016, { 0.1f, 0.2f, 0.3f, 0.4f } },
        { 1.19, { 0.1f, 0.2f, 0.3f, 0.4f } },
        { 1.206, { 0.4f } }, // the first tick past 1.2 s: all three gone, the later one stays
        { 1.222, { 0.4f } },
        { 1.238, {} },
    };
    for (const auto& c : cases)
    {
        s.frameAt (c.frame);
        EXPECT_EQ (levelsOf (s.scope), c.left) << "at " << c.frame << " s";
    }
}

TEST (ScopeClickMarkers, AppendingKeepsTheListBoundedWhenNoFrameRemovesMarks)
{
    struct Case
    {
        const char* name;
        const char* safeMode;
        const char* safeUi;
    };
    for (const auto& c : { Case { "safe mode", "1", nullptr }, Case { "timer stopped after the boot", nullptr, "1" } })
    {
        // The variables have to be set before the scope is constructed below, so the declaration
        // order matters.
        ScopeSwitches switches;
        const ScopedEnvironment safeMode ("CV_SAFE_MODE", c.safeMode == nullptr ? std::nullopt : std::optional<juce::String> (c.safeMode));
        const ScopedEnvironment safeUi ("CORVANE_SAFE_UI", c.safeUi == nullptr ? std::nullopt : std::optional<juce::String> (c.safeUi));
        ScopeInEditor s;

        // The editor's pattern: up to 8 marks every 33 ms, while the scope's own ticks run no frame.
        double ms = 0.0;
        for (int i = 0; i < 1000; ++i)
        {
            // 1000 marks at 8 a tick make 125 ticks. Age alone would let some 290 marks stay, so
            // the 64 counted below come from the cap.
            if (i % 8 == 0)
            {
                ms += 33.0;
                s.clock.setNow (ScopeInEditor::createdMs + ms);
                if (UiTick::isRunning (s.scope))
                    UiTick::run (s.scope);
            }
            s.scope.appendClickMarker ({ (ScopeInEditor::createdMs + ms) * 0.001, (float) i, 0.5f });
        }
        const auto now = (ScopeInEditor::createdMs + ms) * 0.001;
        const auto& marks = s.scope.getOverlayAnimation().clickMarkers.items();

        EXPECT_EQ (s.scope.getFramesRun(), 0) << c.name;
        EXPECT_EQ (marks.size(), 64u) << c.name;
        EXPECT_EQ (marks.front().level, 936.0f) << c.name << ": the newest 64 stay, in order";
        EXPECT_EQ (marks.back().level, 999.0f) << c.name;
        for (const auto& mark : marks)
            EXPECT_LE (now - mark.time, 1.2) << c.name;
    }
}

TEST (ScopeClickMarkers, AppendingDropsMarksOlderThanTheirLifetimeTheNewOneIncluded)
{
    ScopeClickMarkers marks;
    marks.append ({ 10.0, 0.1f, 0.0f }, 10.0);
    marks.append ({ 10.5, 0.2f, 0.0f }, 10.5);
    marks.append ({ 9.0, 0.3f, 0.0f }, 11.3); // already 2.3 s old: not added; the mark of 10.0 goes too
    // At 11.3 the mark of 10.5 is 0.8 s old, the only one of the three within 1.2 s.
    ASSERT_EQ (marks.items().size(), 1u);
    EXPECT_EQ (marks.items().front().level, 0.2f);
}
