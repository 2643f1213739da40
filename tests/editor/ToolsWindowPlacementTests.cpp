#include <gtest/gtest.h>

#include "editor/ToolsWindowPlacement.h"

namespace
{
EditorScale::DisplayArea display (juce::Rectangle<int> total, juce::Rectangle<int> user = {}, juce::BorderSize<int> insets = {})
{
    return { total, user.isEmpty() ? total : user, insets };
}
} // namespace

TEST (ToolsWindowPlacement, CentredOnTheEditorAndKeptInsideTheUsableAreaOfItsDisplay)
{
    const struct
    {
        const char* name;
        juce::Rectangle<int> editor;
        std::vector<EditorScale::DisplayArea> displays;
        juce::Rectangle<int> expected;
    } cases[] = {
        // 100 + 841 / 2 - 410 = 110; 50 + 1141 / 2 - 325 = 295 (halves truncated)
        { "one large display", { 100, 50, 841, 1141 }, { display ({ 0, 0, 2560, 1440 }) }, { 110, 295, 820, 650 } },
        // the centre lies left of the usable area: held 12 px inside it
        { "editor near the left edge", { -300, 40, 546, 741 }, { display ({ 0, 0, 1920, 1080 }) }, { 12, 85, 820, 650 } },
        // user area 824 wide less 12 px insets on the left: 800 usable after the margins
        { "usable width 800", { 0, 0, 546, 741 }, { display ({ 0, 0, 836, 1000 }, { 0, 0, 836, 1000 }, { 0, 12, 0, 0 }) }, { 24, 45, 800, 650 } },
        { "usable height 640", { 0, 0, 546, 741 }, { display ({ 0, 0, 1280, 664 }) }, { 12, 12, 820, 640 } },
        { "usable area held right and below", { 1200, 600, 546, 741 }, { display ({ 0, 0, 1600, 1200 }) }, { 768, 538, 820, 650 } },
        { "a display smaller than the margins", { 0, 0, 546, 741 }, { display ({ 0, 0, 20, 20 }) }, { 12, 12, 0, 0 } },
        // the editor straddles two displays equally: the later one in the list holds the window
        { "equal overlap", { 900, 0, 200, 400 }, { display ({ 0, 0, 1000, 1000 }), display ({ 1000, 0, 1000, 1000 }) }, { 1012, 12, 820, 650 } },
        { "more on the first", { 700, 0, 400, 400 }, { display ({ 0, 0, 1000, 1000 }), display ({ 1000, 0, 1000, 1000 }) }, { 168, 12, 820, 650 } },
        // off every display: still a display, the last one
        { "no overlap", { 5000, 5000, 546, 741 }, { display ({ 0, 0, 1000, 1000 }), display ({ 1000, 0, 1000, 1000 }) }, { 1168, 338, 820, 650 } },
        { "no display", { 5000, 5000, 546, 741 }, {}, { 4863, 5045, 820, 650 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ToolsWindowPlacement::boundsFor (c.editor, { c.displays, 0 }), c.expected) << c.name;
}
