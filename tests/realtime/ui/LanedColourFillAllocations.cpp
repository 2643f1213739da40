// Built into corvane_alloc_tests with the counting operator new (see tests/CMakeLists.txt).

#include "realtime/support/AllocationCounter.h"
#include "ui/common/LanedColourFill.h"

#include <gtest/gtest.h>

#include <array>

TEST (LanedColourFillAllocations, PixelWideColumnsAreLaidWithoutAllocating)
{
    // More columns than are laid at once, through a clip of two rectangles side by side, as a grid's frame lays them.
    juce::Image image (juce::Image::ARGB, 300, 100, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    juce::RectangleList<int> sideBySide (juce::Rectangle<int> (0, 0, 150, 100));
    sideBySide.addWithoutMerging ({ 150, 0, 150, 100 });
    g.getInternalContext().clipToRectangleList (sideBySide);
    std::array<int, 140> columns {};
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i] = 2 * (int) i + 1;

    ScopedAllocationCount allocations;
    LanedColourFill::fillColumns (g, columns, 0.0f, 100.0f, juce::Colour (0x30e07040));
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_NE (image.getPixelAt (279, 50), juce::Colour()) << "the last column was laid";
}
