// Built into corvane_alloc_tests with the counting operator new (see tests/CMakeLists.txt).

#include "realtime/support/AllocationCounter.h"
#include "ui/displays/scope/ScopeDynamicsStrip.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (ScopeDynamicsStripAllocations, FramesWhoseHistoryMovesOnAllocateNothingOnceTheStripIsSized)
{
    // Each frame draws the newest segments onto the strip and lays its window; past the strip's end it starts
    // afresh on the pixels it has.
    const juce::Rectangle<int> area { 20, 30, 528, 186 };
    ScopeDynamicsHistory history;
    history.dynamicsView = { true, 0.0f, 0.0f, 0.0f, -100.0f, 0.5f, 0.5f };
    const auto moveOn = [&]
    {
        const auto t = (float) history.dynamicsHistoryWritten;
        const auto swell = std::abs (std::sin (0.21f * t));
        history.push ({ 0.3f * swell, 0.2f * swell, 0.4f * swell + 0.05f * std::sin (2.3f * t), 0.7f + 0.2f * swell });
    };
    for (int i = 0; i < ScopeDynamicsHistory::historySize; ++i)
        moveOn();
    for (const auto scale : { 1.0f, 2.0f })
    {
        juce::Image image (juce::Image::ARGB, 600 * (int) scale, 250 * (int) scale, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        ScopeDynamicsStrip strip;
        ScopeDynamicsOverlay::Traces traces;
        const auto frame = [&]
        {
            moveOn();
            ScopeDynamicsOverlay::tracesOf (history, area, traces);
            EXPECT_TRUE (strip.lay (g, area, traces, true, true, history.dynamicsHistoryWritten));
        };
        frame();

        ScopedAllocationCount allocations;
        for (int i = 0; i < 300; ++i)
            frame();
        EXPECT_EQ (allocations.count(), 0u) << "scale " << scale;
        EXPECT_EQ (strip.restarts(), 2) << "the frames ran past the strip's end once";
    }
}
