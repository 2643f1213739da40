#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** How the panels lay out their knob lanes and their header rows of controls, and style their header combo boxes.
    The functions keep no state; sizes never come out negative. Message thread only. */
namespace UiStyle
{
/** A control of a header row and the width it asks for; a null component still takes its width. */
struct HeaderControlsItem
{
    juce::Component* component = nullptr;
    int width = 0;
};

/** The measures of a knob lane: caption, knob and value box stacked and centred. */
struct KnobLaneMetrics
{
    int labelHeight = 0;
    int labelGap = 0; ///< under the caption
    int valueGap = 0; ///< between the knob and its value box
    int valueHeight = 0;
    int paddingLeft = 0;
    int paddingRight = 0;
    bool transientValueText = false; ///< the value shows in a pill while the knob is touched, not in the box
};

/** Splits the area into count lanes of equal width with gap between them, at most maximumWidth wide (0: no limit),
    the row centred in the area less 8 px at each side, 4 px below its top and 14 px shorter. None for a count
    below 1. */
std::vector<juce::Rectangle<int>> makeKnobLanes (juce::Rectangle<int> area, int count, int gap, int maximumWidth);

/** Places the caption and the knob (with its editable value box below it) in the lane, centred as a block; a
    transient lane leaves the value box out of the centring but keeps the knob tall enough for it, and hides it. */
void layoutKnobLane (juce::Rectangle<int> lane,
                     juce::Label& caption,
                     juce::Slider& knob,
                     int knobSize,
                     int valueBoxWidth,
                     const KnobLaneMetrics& metrics);

/** Marks the knob as showing its value in a pill while touched ("cvTransientValueText"), its text box then unseen;
    unmarked, the text box stays as it is. */
void setTransientValueText (juce::Slider& knob, bool transient);

/** Lays out a header row: the right items from the right edge leftwards (the first rightmost), each 56..120 px wide,
    the widest giving up a pixel at a time where they do not fit and, where they still do not fit, only the first at
    56 px or less; the left items from the left edge at their widths, those that would reach into the room kept for
    the right items (56 + gap each) hidden. Every placed item is shown with the row's y and height. */
void layoutHeaderControlsBar (juce::Rectangle<int> area,
                              const std::vector<HeaderControlsItem>& leftItems,
                              const std::vector<HeaderControlsItem>& rightItems,
                              int gap);

/** Styles a section header's combo box: text at the left, nothing shown without a selection, no wheel, no keyboard
    focus, the header palette's colours. */
void applyHeaderComboStyle (juce::ComboBox& combo);
} // namespace UiStyle
