/*
 * Gives the section panels a common look and geometry. A panel first derives its frame from its
 * size, then places the header chips and the knob lanes inside that frame; captions and value
 * texts are styled once, when the panel is built. The functions keep no state and work on controls
 * the caller owns, so the same panel size gives the same frame.
 */
#include "ui/sections/SectionControls.h"

#include "parameters/ParameterText.h"

#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"

namespace SectionControls
{
namespace
{
// The panels' measures: the content inset, the title band and the top band above the knobs, the chip row and its
// chips, the knob lanes.
constexpr int inset = 10;
constexpr int titleBand = 18;
constexpr int topBand = 38;
constexpr int headerRowHeight = 16;
constexpr int chipHeight = 18;
constexpr int laneGap = 18;
constexpr int smallestKnob = 30;
constexpr int largestKnob = 40;
constexpr int widestValueBox = 86;
constexpr UiStyle::KnobLaneMetrics laneMetrics { 18, 5, 8, 18, 12, 6, true };

void dressCaption (juce::Label& caption)
{
    caption.setJustificationType (juce::Justification::centred);
    // The label replaces its font, and repaints, only when the font differs.
    auto font = CvFonts::interfaceText (14.238f, true);
    font.setExtraKerningFactor (0.08f);
    caption.setFont (font);
    caption.setColour (juce::Label::textColourId, HeaderLook::inkDark.withAlpha ((juce::uint8) 0xf2));
    caption.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    caption.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    // Clicks on a caption fall through to whatever lies behind it.
    caption.setInterceptsMouseClicks (false, false);
}
} // namespace

juce::String percentText (double amount)
{
    return Parameters::makePercentString01 ((float) amount);
}

juce::String millisecondsText (double ms)
{
    return Parameters::makeMsString ((float) ms);
}

void setUpCaption (juce::Label& caption, const juce::String& text)
{
    caption.setText (text, juce::dontSendNotification);
    dressCaption (caption);
}

void setUpCaptionKeepingText (juce::Label& caption)
{
    dressCaption (caption);
    // A minimum scale of 1 keeps a long text from being squeezed horizontally to fit.
    caption.setMinimumHorizontalScale (1.0f);
}

void styleValueText (juce::Slider& knob)
{
    knob.setColour (juce::Slider::textBoxTextColourId, HeaderLook::inkDark.withAlpha ((juce::uint8) 0xe0));
    knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    knob.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    knob.setColour (juce::Slider::textBoxHighlightColourId, juce::Colours::transparentBlack);
}

// Call this after the knob's attachment is made, since the attachment installs a text function of
// its own. Without refreshedNow the box keeps its old text until the slider next updates it.
void setUpValueText (juce::Slider& knob, std::function<juce::String (double)> valueToText, ShownText shown)
{
    styleValueText (knob);
    knob.textFromValueFunction = std::move (valueToText);
    if (shown == ShownText::refreshedNow)
        knob.updateText();
}

// The tooltip shown is that of the component under the mouse, and the selector's text is a child
// label lying over it, so the label needs the tooltip too.
void setSelectorTooltip (juce::ComboBox& selector, const juce::String& tooltip)
{
    selector.setTooltip (tooltip);
    for (auto* child : selector.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            label->setTooltip (tooltip);
}

// The share of the plain range, ignoring any skew of the slider: 0 in a range of -9 to 9 gives
// 0.5. An empty range gives 0 instead of a division by zero.
float linearPosition (const juce::Slider& knob)
{
    const auto start = knob.getMinimum();
    const auto end = knob.getMaximum();
    return end > start ? (float) ((knob.getValue() - start) / (end - start)) : 0.0f;
}

void reportKnob (SectionBase& panel, ScopeFeed::OverlayKind kind, const juce::Slider& knob, juce::String label)
{
    panel.emitScopeEventTyped (kind, std::move (label), 0.0f, 0.0f, linearPosition (knob));
}

// A panel of 220 x 200 gives a header bar at (10, 28), 200 x 16, and a knob area at (10, 48), 200
// x 142. The knob size is min (142 - 45, (200 - 58) / 4) = 35. A panel smaller than its insets
// gets empty areas, not negative ones, while the knob size stays at 30.
PanelFrame PanelFrame::of (int panelWidth, int panelHeight)
{
    const auto width = juce::jmax (panelWidth - 2 * inset, 0);
    const auto height = juce::jmax (panelHeight - 2 * inset, 0);
    const auto titleHeight = juce::jmin (height, titleBand);
    const auto top = juce::jmin (height, topBand);

    PanelFrame frame;
    frame.headerBar = { inset, inset + titleHeight, width, juce::jmin (top - titleHeight, headerRowHeight) };
    frame.knobArea = { inset, inset + top, width, height - top };
    frame.knobSize = juce::jlimit (smallestKnob,
                                   largestKnob,
                                   juce::jmin (juce::jmax (frame.knobArea.getHeight(), 14) - 45, (juce::jmax (width, 16) - 58) / 4));
    return frame;
}

// Chips are taller than the bar and centred on it: a bar at y 28, 16 high, gives a row at y 27, 18
// high.
juce::Rectangle<int> chipRowOf (juce::Rectangle<int> headerBar)
{
    return { headerBar.getX(), headerBar.getY() + headerBar.getHeight() / 2 - chipHeight / 2, headerBar.getWidth(), chipHeight };
}

void layoutHeaderRow (juce::Rectangle<int> headerBar,
                      const std::vector<ChipButton*>& chips,
                      const std::vector<UiStyle::HeaderControlsItem>& rightItems,
                      int gap)
{
    std::vector<UiStyle::HeaderControlsItem> leftItems;
    for (auto* chip : chips)
        leftItems.push_back ({ chip, ChipButton::widthForText (chip->getButtonText()) });
    UiStyle::layoutHeaderControlsBar (headerBar, leftItems, rightItems, gap);
    // From the shared layout only the horizontal position is kept; height and width are set again
    // here. The right-hand items stay as laid out.
    for (const auto& chip : leftItems)
        chip.component->setBounds (chipRowOf (headerBar).withX (chip.component->getX()).withWidth (chip.width));
}

// Returns the lanes so that the caller can place more in them.
std::vector<juce::Rectangle<int>> layoutKnobLanes (const PanelFrame& frame, const std::vector<KnobLane>& lanes, int maximumLaneWidth)
{
    const auto areas = UiStyle::makeKnobLanes (frame.knobArea, (int) lanes.size(), laneGap, maximumLaneWidth);
    // Without lanes there is no first one to take the width from.
    if (areas.empty())
        return areas;
    placeKnobLanes (areas, lanes, frame.knobSize, juce::jmin (areas[0].getWidth(), widestValueBox));
    return areas;
}

// Pairs areas and lanes by index and stops at the shorter list, so spare areas stay free for the
// caller. Caption and knob pointers must not be null.
void placeKnobLanes (const std::vector<juce::Rectangle<int>>& areas, const std::vector<KnobLane>& lanes, int knobSize, int valueBoxWidth)
{
    for (size_t i = 0; i < juce::jmin (areas.size(), lanes.size()); ++i)
        UiStyle::layoutKnobLane (areas[i], *lanes[i].caption, *lanes[i].knob, knobSize, valueBoxWidth, laneMetrics);
}
} // namespace SectionControls
