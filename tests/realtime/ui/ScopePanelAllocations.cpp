// Built into corvane_alloc_tests with the counting operator new (see tests/CMakeLists.txt).

#include "realtime/support/AllocationCounter.h"
#include "ui/displays/PlacedScope.h"

#include <gtest/gtest.h>

TEST (ScopePanelAllocations, TicksPastTheSettleGateNeverAllocate)
{
    PlacedScope s;
    s.clock.advance (2000.0);
    UiTick::run (s.scope);

    ScopedAllocationCount allocations;
    for (int i = 0; i < 100; ++i)
    {
        s.clock.advance (16.0);
        UiTick::run (s.scope);
    }
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (s.scope.getFramesRun(), 101);
}
