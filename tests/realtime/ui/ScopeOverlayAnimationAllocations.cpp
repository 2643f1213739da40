// Built into corvane_alloc_tests with the counting operator new (see tests/CMakeLists.txt).

#include "realtime/support/AllocationCounter.h"
#include "ui/displays/scope/PlacedScope.h"
#include "ui/displays/scope/ScopeLiveViews.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"

#include <gtest/gtest.h>

TEST (ScopeOverlayAnimationAllocations, FramesWithEveryViewLiveAndTheEditorsClickMarksNeverAllocate)
{
    PlacedScope s;
    s.scope.pointerSource = []
    { return ScopePanel::Pointer { { 200, 120 }, true }; };
    s.clock.advance (2000.0);
    writeEveryViewLive (s.scope, s.now());
    // This first frame runs before the counter starts, so allocations made once when the views
    // come live stay outside the count. It is also the extra frame in the 101 expected below.
    UiTick::run (s.scope);

    ScopedAllocationCount allocations;
    for (int i = 0; i < 100; ++i)
    {
        s.clock.advance (16.0);
        writeEveryViewLive (s.scope, s.now());
        for (int k = 0; k < 8; ++k)
            s.scope.appendClickMarker ({ s.now(), 0.5f, (float) k / 8.0f });
        UiTick::run (s.scope);
    }
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (s.scope.getFramesRun(), 101);
    // The loop appends 100 x 8 = 800 marks, yet 64 remain, so the marks stay bounded while frames
    // keep adding to them.
    EXPECT_EQ (s.scope.getOverlayAnimation().clickMarkers.items().size(), 64u);
}
