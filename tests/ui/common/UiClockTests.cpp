#include <gtest/gtest.h>

#include "ui/common/UiTick.h"
#include "ui/rig/ManualUiClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>

namespace
{
/** A timer-driven component as the interface writes them: a private timer, a tick that reads the UI clock, a timer
    that stops once nothing moves. Its dot blinks every 500 ms for two seconds. */
class BlinkingDot : public juce::Component,
                    private UiTimer
{
public:
    BlinkingDot()
    {
        startMs = UiClock::current().highResolutionMs();
        startTimer (33);
    }

    bool lit = true;

private:
    friend struct ::UiTick;

    void timerCallback() override
    {
        const auto elapsed = UiClock::current().highResolutionMs() - startMs;
        lit = ((int) (elapsed / 500.0)) % 2 == 0;
        if (elapsed >= 2000.0)
        {
            lit = true;
            stopTimer();
        }
    }

    double startMs = 0;
};
} // namespace

TEST (UiClock, IsTheSystemClockUnlessReplaced)
{
    const auto* system = &UiClock::current();
    // Read between two readings of the framework's counter: however long the machine keeps the test waiting, the
    // system clock's reading lies between them.
    const auto before = juce::Time::getMillisecondCounter();
    const auto reading = UiClock::current().millisecondCounter();
    const auto after = juce::Time::getMillisecondCounter();
    EXPECT_LE (before, reading);
    EXPECT_LE (reading, after);
    {
        ManualUiClock manual (250.0);
        EXPECT_EQ (&UiClock::current(), &manual);
        EXPECT_EQ (UiClock::current().highResolutionMs(), 250.0);
        manual.advance (0.5);
        EXPECT_EQ (UiClock::current().highResolutionMs(), 250.5);
        EXPECT_EQ (UiClock::current().millisecondCounter(), 250u);

        manual.setNow (4294967296.0 + 5.0);
        EXPECT_EQ (UiClock::current().millisecondCounter(), 5u) << "the counter wraps at 2^32 like the framework's";
    }
    EXPECT_EQ (&UiClock::current(), system);
}

TEST (UiTick, DrivesAPrivateTimerStepByStepAgainstTheManualClock)
{
    ManualUiClock clock;
    BlinkingDot dot;
    EXPECT_TRUE (UiTick::isRunning (dot));
    EXPECT_EQ (UiTick::intervalMs (dot), 33);

    const std::pair<double, bool> steps[] = { { 100, true }, { 400, false }, { 500, true }, { 500, false }, { 499, false } };
    for (const auto& [advanceMs, lit] : steps)
    {
        clock.advance (advanceMs);
        UiTick::run (dot);
        EXPECT_EQ (dot.lit, lit) << "at " << clock.highResolutionMs() - 1000.0 << " ms";
        EXPECT_TRUE (UiTick::isRunning (dot));
    }

    clock.advance (1);
    UiTick::run (dot);
    EXPECT_TRUE (dot.lit);
    EXPECT_FALSE (UiTick::isRunning (dot)) << "stopped after two seconds";
    EXPECT_EQ (UiTick::intervalMs (dot), 0);
}

TEST (UiTick, TheManualClockPlaysATimerUntilItStops)
{
    ManualUiClock clock;
    BlinkingDot dot;
    EXPECT_EQ (clock.runTicks (dot, 10), 10);
    EXPECT_NEAR (clock.highResolutionMs(), 1000.0 + 330.0, 1e-9);
    EXPECT_EQ (clock.runTicks (dot, 1000), 51) << "the tick at 2013 ms (61 x 33) stops the timer";
    EXPECT_FALSE (UiTick::isRunning (dot));
    EXPECT_EQ (clock.runTicks (dot, 5), 0);
}

TEST (UiClock, ClocksPutInPlaceEndInAnyOrderAndTheNewestLivingOneStaysInUse)
{
    // Kept pictures made one after another on clocks of their own and ended oldest first (a gallery's cards in a vector)
    // must not leave an ended clock in use.
    const auto* system = &UiClock::current();
    struct Case
    {
        const char* name;
        std::array<int, 3> endingOrder;
    };
    const Case cases[] = {
        { "newest first", { 2, 1, 0 } },
        { "oldest first", { 0, 1, 2 } },
        { "the middle one first", { 1, 2, 0 } },
        { "the middle one last", { 0, 2, 1 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::array<std::optional<ManualUiClock>, 3> clocks;
        for (size_t i = 0; i < clocks.size(); ++i)
            clocks[i].emplace (100.0 * (double) (i + 1));
        EXPECT_EQ (&UiClock::current(), &*clocks[2]);
        for (const auto ended : c.endingOrder)
        {
            clocks[(size_t) ended].reset();
            const UiClock* newestLiving = system;
            for (const auto& clock : clocks)
                if (clock.has_value())
                    newestLiving = &*clock;
            EXPECT_EQ (&UiClock::current(), newestLiving) << "after clock " << ended << " ended";
        }
    }
}
