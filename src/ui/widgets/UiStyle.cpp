/*
 * Places knobs and header controls by integer arithmetic on rectangles and applies shared settings
 * to them. makeKnobLanes splits an area into equal lanes, and layoutKnobLane centres a caption and
 * knob in one such lane. layoutHeaderControlsBar fills a bar from both ends, hiding what does not
 * fit. Nothing is remembered between calls, so a caller lays out again after a resize.
 */
#include "ui/widgets/UiStyle.h"

#include "ui/theme/HeaderComboColours.h"
#include "ui/widgets/DetentRotarySlider.h"

#include <algorithm>
#include <numeric>

namespace UiStyle
{
namespace
{
constexpr int narrowestRightItem = 56;
constexpr int widestRightItem = 120;
} // namespace

std::vector<juce::Rectangle<int>> makeKnobLanes (juce::Rectangle<int> area, int count, int gap, int maximumWidth)
{
    if (count < 1)
        return {};

    const auto usable = juce::jmax (area.getWidth() - 16, 0) - gap * (count - 1);
    auto laneWidth = juce::jmax (usable, 0) / count;
    // A maximumWidth of 0 or less means no limit.
    if (maximumWidth > 0 && laneWidth >= maximumWidth)
        laneWidth = maximumWidth;
    const auto laneHeight = juce::jmax (area.getHeight() - 14, 0);
    // Width left over by the limit is split between both sides. An area 316 wide at x = 0 with 3
    // lanes, gap 10 and limit 80 has usable = 280, so the lanes start at 28, 118 and 208.
    const auto left = area.getX() + (usable - count * laneWidth) / 2 + 8;

    std::vector<juce::Rectangle<int>> lanes;
    for (int i = 0; i < count; ++i)
        lanes.emplace_back (left + i * (laneWidth + gap), area.getY() + 4, laneWidth, laneHeight);
    return lanes;
}

void layoutKnobLane (juce::Rectangle<int> lane, juce::Label& caption, juce::Slider& knob, int knobSize, int valueBoxWidth, const KnobLaneMetrics& metrics)
{
    const auto transient = metrics.transientValueText;
    const auto centreX = lane.getX() + lane.getWidth() / 2;
    const auto captionWidth = juce::jlimit (0, 68, lane.getWidth());
    const auto valueRoom = metrics.valueGap + metrics.valueHeight;
    // A transient value is left out of the centring, though the slider's bounds below still
    // include its room, which then hangs under the centred block.
    const auto block = metrics.labelHeight + metrics.labelGap + knobSize + (transient ? 0 : valueRoom);
    // A block taller than the lane starts at the lane's top and runs over the bottom, so the
    // caption stays in place.
    const auto top = lane.getY() + juce::jmax ((lane.getHeight() - block) / 2, 0);

    caption.setBounds (centreX - captionWidth / 2, top, captionWidth, metrics.labelHeight);
    // The slider repaints and refreshes its text box only when one of these changes.
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, valueBoxWidth, metrics.valueHeight);
    const auto knobWidth = metrics.paddingLeft + knobSize + metrics.paddingRight;
    knob.setBounds (centreX - knobWidth / 2, top + metrics.labelHeight + metrics.labelGap, knobWidth, knobSize + valueRoom);
    // Must follow setTextBoxStyle, which can build a new text box whose label would show at full
    // alpha.
    setTransientValueText (knob, transient);
}

void setTransientValueText (juce::Slider& knob, bool transient)
{
    knob.getProperties().set (DetentRotarySlider::transientValueText, transient);
    if (transient)
        for (auto* child : knob.getChildren())
            if (dynamic_cast<juce::Label*> (child) != nullptr)
                child->setAlpha (0.0f);
    if (auto* detent = dynamic_cast<DetentRotarySlider*> (&knob))
        detent->easeValuePill();
}

void layoutHeaderControlsBar (juce::Rectangle<int> area, const std::vector<HeaderControlsItem>& leftItems, const std::vector<HeaderControlsItem>& rightItems, int gap)
{
    const auto placeable = [] (const HeaderControlsItem& item)
    { return item.component != nullptr; };
    // Holds back the least width each right item needs before the left ones are placed: two items
    // with gap 8 reserve 128 px.
    const auto reserve = (int) std::count_if (rightItems.begin(), rightItems.end(), placeable) * (narrowestRightItem + gap);

    auto x = area.getX();
    for (const auto& item : leftItems)
    {
        if (! placeable (item))
            continue;
        const auto width = juce::jmax (item.width, 0);
        // A left item that does not fit is hidden without moving x, so a narrower one after it can
        // still be placed.
        if (x + width > area.getRight() - reserve)
        {
            item.component->setVisible (false);
            continue;
        }
        item.component->setBounds (x, area.getY(), width, area.getHeight());
        item.component->setVisible (true);
        x += width + gap;
    }

    if (rightItems.empty())
        return;

    std::vector<int> widths;
    for (const auto& item : rightItems)
        widths.push_back (juce::jlimit (narrowestRightItem, widestRightItem, item.width));
    auto total = std::accumulate (widths.begin(), widths.end(), 0) + gap * ((int) widths.size() - 1);
    const auto available = juce::jmax (area.getRight() - x, 0);
    // Wide items shrink first until they match the others: 120 and 100 with gap 8 in 200 px both
    // end at 96.
    while (total > available)
    {
        // The widest gives up a pixel; of equals, the first.
        const auto widest = std::max_element (widths.begin(), widths.end());
        // If the widest is at the minimum, so are the rest, and nothing more can be gained.
        if (*widest <= narrowestRightItem)
            break;
        --*widest;
        --total;
    }

    const auto fits = total <= available;
    auto right = area.getRight();
    for (size_t i = 0; i < rightItems.size(); ++i)
    {
        auto* component = rightItems[i].component;
        // When even the minimum widths are too much, the first item alone stays, at the right
        // edge, cut to the room there is.
        const auto shown = fits || i == 0;
        const auto width = fits ? widths[i] : juce::jmin (available, narrowestRightItem);
        if (component != nullptr)
        {
            component->setVisible (shown);
            if (shown)
                component->setBounds (right - width, area.getY(), width, area.getHeight());
        }
        // Items run from right to left, so the first in the list is the rightmost. A null entry
        // moves the edge too and leaves its slot empty.
        right -= width + gap;
    }
}

void applyHeaderComboStyle (juce::ComboBox& combo)
{
    combo.setJustificationType (juce::Justification::centredLeft);
    combo.setTextWhenNothingSelected ({});
    // With the wheel off, scrolling over the box leaves its selection alone.
    combo.setScrollWheelEnabled (false);
    combo.setWantsKeyboardFocus (false);
    HeaderComboColours::apply (combo);
}
} // namespace UiStyle
