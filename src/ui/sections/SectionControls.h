#pragma once

#include "ui/widgets/ChipButton.h"
#include "ui/widgets/SectionBase.h"
#include "ui/widgets/UiStyle.h"

#include <functional>
#include <vector>

/** How the section panels dress their knob captions and value texts and report a turned knob to the scope, the
    same in every panel. Message thread only. */
namespace SectionControls
{
/** The gap between the chips of a panel's header row, in most panels. */
inline constexpr int headerChipGap = 6;

/** Where a control that its panel hides waits: a pixel off the panel. */
inline const juce::Rectangle<int> parkedBounds { -100, -100, 1, 1 };

/** A knob's 0..1 value as the percentage text its parameter shows. */
juce::String percentText (double amount);

/** A knob's time in milliseconds as the text its parameter shows. */
juce::String millisecondsText (double ms);

/** A knob's caption: the text (set without notification), centred, in the bold interface font at 14.238 with
    horizontal scale 0.98 and extra kerning 0.08, dark ink on nothing, deaf to the mouse. */
void setUpCaption (juce::Label& caption, const juce::String& text);

/** The same for a caption whose text its panel sets elsewhere; the text is never squeezed narrower. */
void setUpCaptionKeepingText (juce::Label& caption);

/** The value text box's colours: dark ink on nothing, no outline, no highlight. */
void styleValueText (juce::Slider& knob);

/** When a knob's new value text shows: at once, or with the knob's next value change. */
enum class ShownText
{
    refreshedNow,
    atNextChange
};

/** The value text's colours and its text for a value (in place of the one a slider attachment installs). */
void setUpValueText (juce::Slider& knob, std::function<juce::String (double)> valueToText, ShownText shown);

/** The selector's tooltip, also on the text label that covers most of it. */
void setSelectorTooltip (juce::ComboBox& selector, const juce::String& tooltip);

/** Where the knob's value lies in its range, 0..1; 0 when the range is empty. */
float linearPosition (const juce::Slider& knob);

/** Reports the knob's new value to the scope: the label, no band, the knob's linear position. */
void reportKnob (SectionBase& panel, ScopeFeed::OverlayKind kind, const juce::Slider& knob, juce::String label);

/** Where a panel of the given size puts its header row of chips and selectors and its knobs: both inside a 10 px
    inset, the row under the 18 px title band, the knobs below the panel's 38 px top band. */
struct PanelFrame
{
    juce::Rectangle<int> headerBar;
    juce::Rectangle<int> knobArea;
    /** The knobs' diameter, 30..40 px: what the knob area's height less 45 px and a quarter of the width less 58 px
        both allow. */
    int knobSize = 0;

    static PanelFrame of (int panelWidth, int panelHeight);
};

/** The band of the header row that its chips take: 18 px high, centred on the row. */
juce::Rectangle<int> chipRowOf (juce::Rectangle<int> headerBar);

/** Lays out the header row: the chips from the left at the widths of their captions, each 18 px high and centred on
    the row, and the right-hand items from the right edge. */
void layoutHeaderRow (juce::Rectangle<int> headerBar,
                      const std::vector<ChipButton*>& chips,
                      const std::vector<UiStyle::HeaderControlsItem>& rightItems,
                      int gap);

/** A knob and its caption. */
struct KnobLane
{
    juce::Label* caption = nullptr;
    juce::Slider* knob = nullptr;
};

/** Lays the knobs out side by side in lanes of equal width (at most maximumLaneWidth, 0: no limit), each with its
    caption above and its value shown in a pill while touched; returns the lanes. */
std::vector<juce::Rectangle<int>> layoutKnobLanes (const PanelFrame& frame, const std::vector<KnobLane>& lanes, int maximumLaneWidth);

/** Places each knob with its caption in the lane area of the same place, at that diameter and value box width, its
    value shown in a pill while touched: for panels that measure their lanes themselves. */
void placeKnobLanes (const std::vector<juce::Rectangle<int>>& areas, const std::vector<KnobLane>& lanes, int knobSize, int valueBoxWidth);
} // namespace SectionControls
