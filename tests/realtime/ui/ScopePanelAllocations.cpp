// Built into corvane_alloc_tests with the counting operator new (see tests/CMakeLists.txt).

#include "realtime/support/AllocationCounter.h"
#include "ui/displays/ScopePanel.h"
#include "ui/rig/ManualUiClock.h"

#include <gtest/gtest.h>

TEST (ScopePanelAllocations, TicksPastTheSettleGateNeverAllocate)
{
    ManualUiClock clock;
    juce::Component editor;
    ScopePanel scope;
    editor.setBounds (0, 0, 840, 1140);
    editor.addAndMakeVisible (scope);
    scope.setBounds (40, 216, 568, 250);
    editor.setVisible (true);
    clock.advance (2000.0);
    UiTick::run (scope);

    ScopedAllocationCount allocations;
    for (int i = 0; i < 100; ++i)
    {
        clock.advance (16.0);
        UiTick::run (scope);
    }
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (scope.getFramesRun(), 101);
}
