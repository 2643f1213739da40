#include "ui/common/CoverageLevels.h"

#include "ui/common/EdgeTableNotes.h"
#include "ui/common/PixelRows.h"

#include <algorithm>

namespace
{
constexpr juce::uint16 whole = 256;

/** Notes the multiplier the solid colour filler blends each pixel with: a run at coverage L by L + 1. */
using MultiplierNotes = EdgeTableNotes<juce::uint16, whole, 1>;
} // namespace

CoverageLevels::CoverageLevels (const std::vector<const juce::EdgeTable*>& tables)
{
    for (const auto* table : tables)
        bounds = bounds.isEmpty() ? table->getMaximumBounds() : bounds.getUnion (table->getMaximumBounds());
    multipliers.assign ((size_t) bounds.getWidth() * (size_t) bounds.getHeight(), 0);
    // A table that reaches left of column 0 does not tell its columns there as it lays them on a target: such
    // tables are told moved right by whole pixels, to where they lie at columns of 0 and more.
    const auto lift = std::max (0, -bounds.getX());
    MultiplierNotes notes { bounds.translated (lift, 0), multipliers.data() };
    for (const auto* table : tables)
    {
        if (lift == 0)
        {
            table->iterate (notes);
            continue;
        }
        auto moved = *table;
        moved.translate ((float) lift, 0);
        moved.iterate (notes);
    }
    usable = ! notes.twice;

    reaches.resize ((size_t) bounds.getHeight());
    for (int y = 0; y < bounds.getHeight(); ++y)
    {
        const auto* row = multipliers.data() + y * bounds.getWidth();
        const auto taking = [] (juce::uint16 m)
        { return m != 0; };
        const auto first = std::find_if (row, row + bounds.getWidth(), taking);
        const auto last = std::find_if (std::make_reverse_iterator (row + bounds.getWidth()), std::make_reverse_iterator (first), taking).base();
        reaches[(size_t) y] = { (int) (first - row), (int) (last - row) };
    }
}

juce::Range<int> CoverageLevels::columnsTaking (juce::Range<int> rows) const noexcept
{
    juce::Range<int> columns;
    for (auto y = std::max (rows.getStart(), bounds.getY()); y < std::min (rows.getEnd(), bounds.getBottom()); ++y)
        if (const auto reach = reaches[(size_t) (y - bounds.getY())]; reach.from < reach.to)
        {
            const juce::Range<int> taking (bounds.getX() + reach.from, bounds.getX() + reach.to);
            columns = columns.isEmpty() ? taking : columns.getUnionWith (taking);
        }
    return columns;
}

void CoverageLevels::blendOver (const juce::Image::BitmapData& target, juce::Point<int> offset, juce::PixelARGB colour, juce::Range<int> rows) const noexcept
{
    const auto placed = bounds + offset;
    for (auto y = std::max (rows.getStart(), bounds.getY()); y < std::min (rows.getEnd(), bounds.getBottom()); ++y)
        if (const auto reach = reaches[(size_t) (y - bounds.getY())]; reach.from < reach.to)
            PixelRows::blendColourAtLevels (target.getPixelPointer (placed.getX() + reach.from, y + offset.y), colour,
                                            multipliers.data() + (y - bounds.getY()) * bounds.getWidth() + reach.from, reach.to - reach.from);
}
