#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>

/** Where the scope's layers put their texts, so that the texts of two layers never meet whichever sections are on:
    - at the right edge, the meters' column, which the dynamics bars, the Clean tool's meter and the limiter's meter
      share: their texts stand in rows of their own there, and the other layers' texts keep left of it;
    - along the plot's left, the grid's level labels' column;
    - along the plot's bottom, the grid's row of frequency labels; the de-esser's frequency just above that row;
    - at the top left, past the level labels' column, the tape's chips and, past the widest row they can make, the
      dynamics legend;
    - at the top right, left of the meters' column, the Clean caption's row and, below it, the column of the dynamics
      value chips; the dynamics level labels stand left of that column, below the caption's row.
    Each drawing routine takes its places from here, and so does the test that measures them. */
namespace ScopeTextPlaces
{
/** The left edge of the meters' column, 28 px in from the plot's right edge. */
int metersColumnLeft (juce::Rectangle<int> plot) noexcept;

/** The meters' texts in the column, in rows from its top: the Clean meter's label, then the limiter's caption; and
    from its bottom: the dynamics bars' "P" and "L" (under the bar whose left edge is at barX), the limiter's value,
    then the Clean meter's value. */
juce::Rectangle<int> cleanMeterLabel (juce::Rectangle<int> plot) noexcept;
juce::Rectangle<int> limiterCaption (juce::Rectangle<int> plot) noexcept;
juce::Rectangle<int> dynamicsBarLabel (float barX, juce::Rectangle<int> plot) noexcept;
juce::Rectangle<int> limiterValue (juce::Rectangle<int> plot) noexcept;
juce::Rectangle<int> cleanMeterValue (juce::Rectangle<int> plot) noexcept;

/** The font of the grid's frequency and level labels. */
juce::Font gridLabelFont();
/** The grid's level labels' column: its left edge, 10 px in from the plot's left, and its width, the widest of their
    texts and the glow around it. */
int levelLabelsLeft (juce::Rectangle<int> plot) noexcept;
int levelLabelsWidth();
/** The width of a frequency label's box: the widest of their texts and the glow around it. */
int frequencyLabelWidth();

/** The top of the grid's frequency labels' row (its boxes are 18 px high). */
int frequencyRowTop (juce::Rectangle<int> plot) noexcept;

/** The de-esser's frequency label, centred on the band's centre and standing on the frequency row, but kept left of
    the meters' column. */
juce::Rectangle<int> deEsserFrequencyLabel (float centreX, juce::Rectangle<int> plot) noexcept;

/** The tape chips' boxes for their three texts (speed, push, bump), in a row from past the level labels' column at
    the plot's top; the speed chip is at least 40 px wide. */
std::array<juce::Rectangle<float>, 3> tapeChips (juce::Rectangle<int> plot, const std::array<juce::String, 3>& texts);
/** The font of the tape chips. */
juce::Font tapeChipFont();

/** The dynamics legend's boxes: "PEAK" first when the peak stage is on, "LEVEL" after it when the level stage is;
    on the tape row's line, past the widest row the tape's chips can make. */
struct Legend
{
    std::optional<juce::Rectangle<int>> peak, level;
};
Legend dynamicsLegend (juce::Rectangle<int> plot, bool peakOn, bool levelOn);

/** The Clean caption's row: the caption chip's top, and the bottom of its row; the chip's top-right corner, left of
    the meters' column. */
float captionRowTop (juce::Rectangle<int> plot) noexcept;
float captionRowBottom (juce::Rectangle<int> plot) noexcept;
juce::Point<float> captionCorner (juce::Rectangle<int> plot) noexcept;

/** The dynamics value chips' column, right of the traces but left of the 23 px of the bars, below the caption's
    row: the box of its row-th chip (from 0). */
inline constexpr int dynamicsChipRows = 3, dynamicsChipStep = 15;
juce::Rectangle<int> dynamicsChip (juce::Rectangle<int> plot, int row) noexcept;

/** A dynamics level label's box, right-aligned left of the chips' column and centred on the line at y; nothing where
    it would reach into the caption's row. */
std::optional<juce::Rectangle<int>> dynamicsLevelLabel (float y, juce::Rectangle<int> plot) noexcept;
} // namespace ScopeTextPlaces
