// Built into corvane_alloc_tests with the counting operator new (see tests/CMakeLists.txt).

#include "realtime/support/AllocationCounter.h"
#include "ui/common/KeptPathFill.h"

#include <gtest/gtest.h>

TEST (KeptPathFillAllocations, AShapeLaidAgainUnderAClipOfSeveralBandsAllocatesNothing)
{
    // A glow's line across a plot, under a clip of bands (a repaint of a few regions): each band holds whole rows of
    // the line or none of them, so nothing of the shape is copied to be clipped.
    juce::Path line;
    line.addLineSegment ({ 10.0f, 20.5f, 290.0f, 20.5f }, 1.5f);
    KeptPathFill fill (line);
    juce::Image image (juce::Image::ARGB, 300, 100, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    juce::RectangleList<int> bands (juce::Rectangle<int> (0, 0, 300, 21));
    bands.add ({ 5, 21, 290, 40 });
    bands.add ({ 40, 70, 100, 10 });
    g.getInternalContext().clipToRectangleList (bands);
    fill.fill (g, {}, juce::Colour (0x66ff6b35)); // makes the tables

    ScopedAllocationCount allocations;
    for (int frame = 0; frame < 10; ++frame)
        fill.fill (g, {}, juce::Colour (0x66ff6b35));
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (fill.tableBuilds, 1);
}
