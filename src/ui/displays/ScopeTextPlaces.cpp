/*
 * Works out where the scope's small texts go, from the plot's rectangle and, for the tape chips,
 * measured text widths. The places build on each other: the legend starts right of the tape chips,
 * the dynamics chips hang below the caption row, and the level label stands left of those chips.
 * Moving one therefore moves those that depend on it.
 */
#include "ui/displays/ScopeTextPlaces.h"

#include "ui/theme/CvFonts.h"

#include <algorithm>
#include <cmath>

namespace ScopeTextPlaces
{
namespace
{
constexpr float barsWidth = 23.0f;
constexpr float captionHeight = 17.0f;
constexpr int levelLabelWidth = 42, levelLabelHeight = 14;
} // namespace

int frequencyRowTop (juce::Rectangle<int> plot) noexcept
{
    return plot.getBottom() - 20;
}

juce::Rectangle<int> deEsserFrequencyLabel (float centreX, juce::Rectangle<int> plot) noexcept
{
    constexpr int height = 12;
    // With the plot's bottom at 400 the frequency row starts at 380 and this label covers 366 to
    // 378.
    return { (int) centreX - 25, frequencyRowTop (plot) - height - 2, 50, height };
}

std::array<juce::Rectangle<float>, 3> tapeChips (juce::Rectangle<int> plot, const std::array<juce::String, 3>& texts)
{
    const auto font = tapeChipFont();
    std::array<juce::Rectangle<float>, 3> chips;
    auto left = (float) plot.getX() + 6.0f;
    for (size_t i = 0; i < chips.size(); ++i)
    {
        const auto textWidth = std::ceil (font.getStringWidthFloat (texts[i]));
        // The first text counts as at least 28 wide, so a shorter one doesn't pull the other chips
        // left.
        chips[i] = { left, (float) plot.getY() + 6.0f, (i == 0 ? std::max (28.0f, textWidth) : textWidth) + 12.0f, 14.0f };
        left = chips[i].getRight() + 4.0f;
    }
    return chips;
}

juce::Font tapeChipFont()
{
    return CvFonts::mono (9.0f, true);
}

Legend dynamicsLegend (juce::Rectangle<int> plot, bool peakOn, bool levelOn)
{
    // Past the widest texts the tape's chips can show: the speed, the push at its 18 dB top and the bump at 200 %.
    const auto tapeRow = tapeChips (plot, { "7.5 ips", "PUSH +18.0", "BUMP 200%" });
    // Measured from fixed texts, so the legend stays put while the chips' readings change.
    auto x = (int) tapeRow.back().getRight() + 8;
    const auto y = plot.getY() + 5;
    Legend legend;
    if (peakOn)
    {
        legend.peak = juce::Rectangle<int> (x, y, 32, 10);
        // Only a shown peak entry takes up room; without it the level entry starts at the same x.
        x += 34;
    }
    if (levelOn)
        legend.level = juce::Rectangle<int> (x, y, 36, 10);
    return legend;
}

float captionRowTop (juce::Rectangle<int> plot) noexcept
{
    return (float) plot.getY() + 8.0f;
}

float captionRowBottom (juce::Rectangle<int> plot) noexcept
{
    return captionRowTop (plot) + captionHeight;
}

juce::Rectangle<int> dynamicsChip (juce::Rectangle<int> plot, int row) noexcept
{
    constexpr int width = 74;
    const auto left = plot.getRight() - (int) barsWidth - width - 4;
    const auto top = (int) captionRowBottom (plot) + 4;
    return { left, top + dynamicsChipStep * row, width, 13 };
}

std::optional<juce::Rectangle<int>> dynamicsLevelLabel (float y, juce::Rectangle<int> plot) noexcept
{
    const juce::Rectangle<int> box (dynamicsChip (plot, 0).getX() - 4 - levelLabelWidth, (int) (y - 0.5f * (float) levelLabelHeight), levelLabelWidth, levelLabelHeight);
    // A label that would reach into the caption row is dropped, not moved: with the plot's top at
    // 0 the limit is 27, so y = 33 (top 26) gives none and y = 34 fits.
    if ((float) box.getY() < captionRowBottom (plot) + 2.0f)
        return std::nullopt;
    return box;
}
} // namespace ScopeTextPlaces
