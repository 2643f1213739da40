/*
 * Works out the rectangles and fonts for the scope's texts from the plot's bounds alone or with
 * measured texts. Places build on one another: the tape chips start past the level labels, the
 * legend past the widest chip row, and the level labels hang off the dynamics chips' column.
 * Changing one width or row therefore moves what is derived from it, and nothing is stored between
 * calls.
 */
#include "ui/displays/scope/ScopeTextPlaces.h"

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
constexpr int metersColumnWidth = 28;
constexpr int gridLabelGlow = 2;
constexpr int levelLabelsInset = 10;

/** The width of the widest of the texts in the font, with the glow either side. */
int widestWithGlow (std::initializer_list<const char*> texts, const juce::Font& font)
{
    float widest = 0.0f;
    for (const auto* text : texts)
        widest = std::max (widest, font.getStringWidthFloat (text));
    // Rounding up before adding the glow keeps the last glyph whole: 33.2 px becomes 34 + 4 = 38.
    return (int) std::ceil (widest) + 2 * gridLabelGlow;
}
} // namespace

int metersColumnLeft (juce::Rectangle<int> plot) noexcept
{
    return plot.getRight() - metersColumnWidth;
}

juce::Rectangle<int> cleanMeterLabel (juce::Rectangle<int> plot) noexcept
{
    return { plot.getRight() - 14, plot.getY() + 1, 8, 12 };
}

juce::Rectangle<int> limiterCaption (juce::Rectangle<int> plot) noexcept
{
    // Hangs from the Clean label's bottom, so it starts 14 px below the plot's top and a taller
    // label would push it down.
    return { plot.getRight() - 25, cleanMeterLabel (plot).getBottom() + 1, 24, 12 };
}

juce::Rectangle<int> dynamicsBarLabel (float barX, juce::Rectangle<int> plot) noexcept
{
    return { (int) barX, plot.getBottom() - 12, 5, 10 };
}

juce::Rectangle<int> limiterValue (juce::Rectangle<int> plot) noexcept
{
    return { plot.getRight() - 28, plot.getBottom() - 26, 28, 12 };
}

juce::Rectangle<int> cleanMeterValue (juce::Rectangle<int> plot) noexcept
{
    // Stacked on the limiter's value: it covers 38 to 28 px above the plot's bottom, leaving 2 px
    // between the two.
    return { plot.getRight() - 14, limiterValue (plot).getY() - 12, 8, 10 };
}

juce::Font gridLabelFont()
{
    return CvFonts::mono (14.0f, true);
}

int levelLabelsLeft (juce::Rectangle<int> plot) noexcept
{
    return plot.getX() + levelLabelsInset;
}

int levelLabelsWidth()
{
    return widestWithGlow ({ "+12", "0", "-12", "-20", "-40", "-60" }, gridLabelFont());
}

int frequencyLabelWidth()
{
    return widestWithGlow ({ "50", "200", "1k", "5k", "20k" }, gridLabelFont());
}

int frequencyRowTop (juce::Rectangle<int> plot) noexcept
{
    return plot.getBottom() - 20;
}

juce::Rectangle<int> deEsserFrequencyLabel (float centreX, juce::Rectangle<int> plot) noexcept
{
    constexpr int height = 12, width = 50;
    // With the plot's right edge at 500 the column starts at 472, so the box's left stops at 421;
    // a band centred past 446 no longer has its label centred. The box ends 2 px above the
    // frequency row.
    return { std::min ((int) centreX - width / 2, metersColumnLeft (plot) - 1 - width), frequencyRowTop (plot) - height - 2, width, height };
}

std::array<juce::Rectangle<float>, 3> tapeChips (juce::Rectangle<int> plot, const std::array<juce::String, 3>& texts)
{
    const auto font = tapeChipFont();
    std::array<juce::Rectangle<float>, 3> chips;
    auto left = (float) (levelLabelsLeft (plot) + levelLabelsWidth() + 4);
    for (size_t i = 0; i < chips.size(); ++i)
    {
        const auto textWidth = std::ceil (font.getStringWidthFloat (texts[i]));
        // The 12 px are added after the minimum, which is how the speed chip comes to at least 28
        // + 12 = 40 px.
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
    // Measuring fixed texts rather than the current ones keeps the legend still while push and
    // bump change.
    auto x = (int) tapeRow.back().getRight() + 8;
    const auto y = plot.getY() + 5;
    Legend legend;
    if (peakOn)
    {
        legend.peak = juce::Rectangle<int> (x, y, 32, 10);
        // 32 px of box and a 2 px gap; with the peak stage off, the level box takes this first
        // place instead.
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

juce::Point<float> captionCorner (juce::Rectangle<int> plot) noexcept
{
    return { (float) (metersColumnLeft (plot) - 1), captionRowTop (plot) };
}

juce::Rectangle<int> dynamicsChip (juce::Rectangle<int> plot, int row) noexcept
{
    constexpr int width = 74;
    const auto left = plot.getRight() - (int) barsWidth - width - 4;
    // The caption row ends 25 px below the plot's top, so rows 0, 1 and 2 start at 29, 44 and 59,
    // each 13 px high with 2 px between.
    const auto top = (int) captionRowBottom (plot) + 4;
    return { left, top + dynamicsChipStep * row, width, 13 };
}

std::optional<juce::Rectangle<int>> dynamicsLevelLabel (float y, juce::Rectangle<int> plot) noexcept
{
    // Row 0 is asked only for its left edge, which all rows share; the height comes from y.
    const juce::Rectangle<int> box (dynamicsChip (plot, 0).getX() - 4 - levelLabelWidth, (int) (y - 0.5f * (float) levelLabelHeight), levelLabelWidth, levelLabelHeight);
    // With the plot's top at 0 the limit is 27: a line at y = 34 puts the box at 27 and keeps it,
    // one at 33 gets no label.
    if ((float) box.getY() < captionRowBottom (plot) + 2.0f)
        return std::nullopt;
    return box;
}
} // namespace ScopeTextPlaces
