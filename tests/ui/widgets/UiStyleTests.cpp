/*
 * Checks the layout and styling helpers that header and knob panels share. Expected rectangles are
 * written out in tables, so each case shows the complete outcome of one call. The layout helpers
 * work in whole pixels and place real components, whose bounds and visibility are then read back.
 * The last test applies the header style to a dropdown and then tries to change its selection with
 * the wheel.
 */
#include <gtest/gtest.h>

#include "ui/rig/SyntheticMouse.h"
#include "ui/theme/HeaderLook.h"
#include "ui/widgets/DetentRotarySlider.h"
#include "ui/widgets/SectionDropdown.h"
#include "ui/widgets/UiStyle.h"

namespace
{
using Rect = juce::Rectangle<int>;

/** A component placed by a header row, or hidden by it. */
struct Item
{
    juce::Component component;
    // A juce::Component starts invisible, which placed() would report as hidden by the row.
    Item() { component.setVisible (true); }
    // A hidden component may keep old bounds, so it is reported as an empty rectangle, which is
    // how the tables write it.
    Rect placed() const { return component.isVisible() ? component.getBounds() : Rect(); }
};
} // namespace

TEST (UiStyle, KnobLanesShareTheAreaAndAreCentredWhenLimited)
{
    struct Case
    {
        const char* what;
        Rect area;
        int count, gap, maximum;
        std::vector<Rect> lanes;
    };
    // The lanes keep 8 px free at each side, 4 px above and 10 px below. In 300 px that leaves
    // 284, less two gaps of 10 makes 264, so 88 for each lane. Limited to 60, the row takes 200 px
    // and starts (284 - 200) / 2 = 42 px further right, at 70. A maximum of 0 means no limit. In
    // the tiny area the two gaps remain and are centred on x = 8, so the first lane starts at -2.
    const Case cases[] = {
        { "three lanes in 300", { 20, 30, 300, 120 }, 3, 10, 0, { { 28, 34, 88, 106 }, { 126, 34, 88, 106 }, { 224, 34, 88, 106 } } },
        { "at most 60 wide: centred", { 20, 30, 300, 120 }, 3, 10, 60, { { 70, 34, 60, 106 }, { 140, 34, 60, 106 }, { 210, 34, 60, 106 } } },
        { "a maximum wider than the lanes changes nothing", { 0, 0, 300, 120 }, 3, 10, 100, { { 8, 4, 88, 106 }, { 106, 4, 88, 106 }, { 204, 4, 88, 106 } } },
        { "one lane", { 0, 0, 100, 50 }, 1, 10, 0, { { 8, 4, 84, 36 } } },
        { "a tiny area: zero sizes", { 0, 0, 10, 5 }, 3, 10, 0, { { -2, 4, 0, 0 }, { 8, 4, 0, 0 }, { 18, 4, 0, 0 } } },
        { "no lanes asked for", { 0, 0, 300, 120 }, 0, 10, 0, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (UiStyle::makeKnobLanes (c.area, c.count, c.gap, c.maximum), c.lanes);
    }
}

TEST (UiStyle, AKnobLaneStacksCaptionKnobAndValueBoxCentred)
{
    const Rect lane (100, 50, 88, 140);
    for (const auto transient : { false, true })
    {
        SCOPED_TRACE (transient ? "transient value" : "value box");
        juce::Label caption;
        DetentRotarySlider knob;
        const UiStyle::KnobLaneMetrics metrics { 14, 4, 2, 16, 6, 6, transient };
        UiStyle::layoutKnobLane (lane, caption, knob, 56, 60, metrics);

        // The block is caption 14 + gap 4 + knob 56 (+ value 2 + 16 when it stays): centred in 140.
        const auto top = 50 + (transient ? (140 - 74) / 2 : (140 - 92) / 2);
        // The lane's centre is x = 144. The width of 68 is the knob's 56 plus the two margins of
        // 6.
        EXPECT_EQ (caption.getBounds(), Rect (144 - 34, top, 68, 14));
        EXPECT_EQ (knob.getBounds(), Rect (144 - 34, top + 18, 68, 74)) << "tall enough for the value box either way";
        EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_EQ (knob.getTextBoxWidth(), 60);
        EXPECT_EQ (knob.getTextBoxHeight(), 16);
        EXPECT_FALSE (knob.isTextBoxEditable() == false);
        EXPECT_EQ ((bool) knob.getProperties()[DetentRotarySlider::transientValueText], transient);
        // A transient value box stays a child of the knob and is only made fully transparent. The
        // null check has to stop the test, as the next line uses the pointer.
        auto* valueBox = knob.getChildComponent (0);
        ASSERT_NE (valueBox, nullptr);
        EXPECT_FLOAT_EQ (valueBox->getAlpha(), transient ? 0.0f : 1.0f);
    }

    // A lane too short for the block starts at its top; a narrow lane narrows the caption.
    juce::Label caption;
    juce::Slider knob;
    // Centring 92 px in 20 would put the top at -26; it stays at 10 instead. The caption is cut to
    // the lane's 40 px, while the knob keeps its 56 px and so starts at 20 - 28 = -8.
    UiStyle::layoutKnobLane ({ 0, 10, 40, 20 }, caption, knob, 56, 60, { 14, 4, 2, 16, 0, 0, false });
    EXPECT_EQ (caption.getBounds(), Rect (0, 10, 40, 14));
    EXPECT_EQ (knob.getBounds(), Rect (-8, 28, 56, 74));
}

TEST (UiStyle, AHeaderRowPlacesTheRightItemsFromTheRightAndShrinksThemToFit)
{
    struct Case
    {
        const char* what;
        int rowWidth;
        std::vector<int> leftWidths, rightWidths;
        std::vector<Rect> left, right; ///< empty: hidden
    };
    // Right items are set from the right edge with gaps of 4. In 201 px, two of 100 need 204, so 3
    // px have to go: the first gives one, the second one, then the first again, which ends at 98
    // and 99. In 100 px even two of 56 need 116, so the second is hidden and the first keeps its
    // shrunken 56. Left items keep their widths; the one of 100 would reach 304, past the right
    // item at 240.
    const Case cases[] = {
        { "room for all, widths limited to 56..120", 400, {}, { 30, 200, 80 }, {}, { { 344, 5, 56, 20 }, { 220, 5, 120, 20 }, { 136, 5, 80, 20 } } },
        { "the widest shrinks first, the first of equals before the other", 201, {}, { 100, 100 }, {}, { { 103, 5, 98, 20 }, { 0, 5, 99, 20 } } },
        { "too narrow for both at 56: only the first", 100, {}, { 80, 80 }, {}, { { 44, 5, 56, 20 }, {} } },
        { "narrower than 56: the first in what there is", 40, {}, { 80 }, {}, { { 0, 5, 40, 20 } } },
        { "a left item that reaches into the reserve is hidden, a later narrower one placed", 300, { 200, 100, 30 }, { 60 }, { { 0, 5, 200, 20 }, {}, { 204, 5, 30, 20 } }, { { 240, 5, 60, 20 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The items are held by pointer because a component can't be copied or moved, and the
        // addresses given to the layout must survive the growth of the vector.
        std::vector<std::unique_ptr<Item>> left, right;
        std::vector<UiStyle::HeaderControlsItem> leftItems, rightItems;
        for (const auto width : c.leftWidths)
            leftItems.push_back ({ &left.emplace_back (std::make_unique<Item>())->component, width });
        for (const auto width : c.rightWidths)
            rightItems.push_back ({ &right.emplace_back (std::make_unique<Item>())->component, width });

        UiStyle::layoutHeaderControlsBar ({ 0, 5, c.rowWidth, 20 }, leftItems, rightItems, 4);
        for (size_t i = 0; i < left.size(); ++i)
            EXPECT_EQ (left[i]->placed(), c.left[i]) << "left " << i;
        for (size_t i = 0; i < right.size(); ++i)
            EXPECT_EQ (right[i]->placed(), c.right[i]) << "right " << i;
    }

    // Items without a component keep their place in the row but are never placed.
    Item first, third;
    // The empty item still takes its 70 px: it would start at 266, so the third goes to 266 - 4 -
    // 80 = 182.
    UiStyle::layoutHeaderControlsBar ({ 0, 0, 400, 20 }, { { nullptr, 100 } }, { { &first.component, 60 }, { nullptr, 70 }, { &third.component, 80 } }, 4);
    EXPECT_EQ (first.placed(), Rect (340, 0, 60, 20));
    EXPECT_EQ (third.placed(), Rect (182, 0, 80, 20));
}

TEST (UiStyle, AHeaderComboIsQuietAndTakesTheHeaderColours)
{
    SectionDropdown combo;
    combo.addItemList ({ "Gentle", "Firm" }, 1);
    UiStyle::applyHeaderComboStyle (combo);
    EXPECT_EQ (combo.getJustificationType().getFlags(), juce::Justification::centredLeft);
    EXPECT_EQ (combo.getTextWhenNothingSelected(), "");
    combo.setSelectedId (1, juce::dontSendNotification);
    juce::MouseWheelDetails turn {};
    turn.deltaY = -1.0f;
    // The second entry is there to move to, so a combo that followed the wheel could change here.
    combo.mouseWheelMove (SyntheticMouse::at (combo, { 5.0f, 5.0f }, {}, {}), turn);
    EXPECT_EQ (combo.getSelectedId(), 1) << "the wheel does not change it";
    EXPECT_FALSE (combo.getWantsKeyboardFocus());
    // The alphas are about 88 % for the text, 65 % for the background, 35 % for the outline and 70
    // % for the arrow.
    EXPECT_EQ (combo.findColour (juce::ComboBox::textColourId), HeaderLook::inkDark.withAlpha ((juce::uint8) 0xe0));
    EXPECT_EQ (combo.findColour (juce::ComboBox::backgroundColourId), HeaderLook::metalBaseTop.withAlpha ((juce::uint8) 0xa6));
    EXPECT_EQ (combo.findColour (juce::ComboBox::outlineColourId), HeaderLook::seamDark.withAlpha ((juce::uint8) 0x59));
    EXPECT_EQ (combo.findColour (juce::ComboBox::arrowColourId), HeaderLook::inkDark.withAlpha ((juce::uint8) 0xb2));
}
