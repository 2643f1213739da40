#include <gtest/gtest.h>

#include "ui/common/UiTimer.h"
#include "ui/rig/MessagePump.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace
{
/** Notes the refresh it ticked at, and runs an extra step when given one. */
class RecordingTimer final : public UiTimer
{
public:
    explicit RecordingTimer (const int& currentRefresh) : refresh (currentRefresh) {}
    ~RecordingTimer() override { stopTimer(); }

    std::vector<int> ticks;
    std::function<void()> duringTick;

private:
    void timerCallback() override
    {
        ticks.push_back (refresh);
        if (duringTick)
            duringTick();
    }

    const int& refresh;
};

/** Refreshes `count` times, `periodMs` apart, counting on from `refresh`. */
void refreshDisplay (double& nowMs, int& refresh, int count, double periodMs)
{
    for (int i = 0; i < count; ++i)
    {
        nowMs += periodMs;
        ++refresh;
        UiTimer::displayRefreshed (nowMs);
    }
}

std::vector<int> gaps (const std::vector<int>& ticks)
{
    std::vector<int> between;
    for (size_t i = 1; i < ticks.size(); ++i)
        between.push_back (ticks[i] - ticks[i - 1]);
    return between;
}
} // namespace

TEST (UiTimer, EachPartTicksAtItsOwnRateOnTheDisplaysRefreshes)
{
    struct Case
    {
        double refreshMs;
        int intervalMs, ticksInASecond, shortestGap, longestGap;
    };
    // At most one tick a refresh; the rate holds on average however the interval and the refresh fall against
    // each other.
    const Case cases[] = {
        { 10.0, 16, 60, 1, 2 }, // the scope on a display without a stated refresh (100 Hz)
        { 10.0, 33, 30, 3, 4 }, // the meters there
        { 10.0, 100, 10, 10, 10 },
        { 1000.0 / 60.0, 16, 60, 1, 1 }, // a 60 Hz monitor: the scope ticks at every refresh
        { 1000.0 / 60.0, 33, 30, 2, 2 }, // and the meters at every second one
        { 1000.0 / 60.0, 40, 30, 2, 2 }, // an interval is rounded to whole frames
        { 1000.0 / 144.0, 16, 60, 2, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("refresh " + juce::String (c.refreshMs) + " ms, interval " + juce::String (c.intervalMs) + " ms");
        int refresh = 0;
        RecordingTimer timer (refresh);
        auto now = juce::Time::getMillisecondCounterHiRes();
        timer.startTimer (c.intervalMs);
        const auto refreshes = (int) std::lround (1000.0 / c.refreshMs);
        refreshDisplay (now, refresh, refreshes, c.refreshMs);

        EXPECT_NEAR ((double) timer.ticks.size(), c.ticksInASecond, 1.0);
        const auto between = gaps (timer.ticks);
        ASSERT_FALSE (between.empty());
        EXPECT_EQ (*std::min_element (between.begin(), between.end()), c.shortestGap);
        EXPECT_EQ (*std::max_element (between.begin(), between.end()), c.longestGap);
    }
}

TEST (UiTimer, APartTheMessageThreadCouldNotServeTicksOnceNotInABurst)
{
    int refresh = 0;
    RecordingTimer scope (refresh), meters (refresh);
    auto now = juce::Time::getMillisecondCounterHiRes();
    scope.startTimer (16);
    meters.startTimer (33);
    refreshDisplay (now, refresh, 30, 10.0);

    // Half a second without refreshes (the message thread was busy): one tick each, then the usual rates.
    const auto scopeTicks = scope.ticks.size(), meterTicks = meters.ticks.size();
    now += 500.0;
    refreshDisplay (now, refresh, 1, 0.0);
    EXPECT_EQ (scope.ticks.size(), scopeTicks + 1);
    EXPECT_EQ (meters.ticks.size(), meterTicks + 1);
    refreshDisplay (now, refresh, 100, 10.0);
    EXPECT_NEAR ((double) (scope.ticks.size() - scopeTicks - 1), 60.0, 1.0);
    EXPECT_NEAR ((double) (meters.ticks.size() - meterTicks - 1), 30.0, 1.0);
}

TEST (UiTimer, PartsAtRatesOfWholeFramesTickInTheSameRefreshes)
{
    // The scope, the meters and the header, started at odd moments, on a display refreshing at 100 Hz: the refreshes
    // that tick anything are the scope's, 60 a second, and the 30 Hz parts tick together in every second one.
    int refresh = 0;
    auto now = juce::Time::getMillisecondCounterHiRes();
    RecordingTimer scope (refresh), meters (refresh), header (refresh);
    scope.startTimer (16);
    refreshDisplay (now, refresh, 3, 10.0);
    meters.startTimer (33);
    now += 4.0;
    refreshDisplay (now, refresh, 4, 10.0);
    header.startTimerHz (30);
    refreshDisplay (now, refresh, 104, 10.0);

    const auto since = [] (const std::vector<int>& ticks, int first)
    { return std::vector<int> (std::lower_bound (ticks.begin(), ticks.end(), first), ticks.end()); };
    // The last second. (These refreshes run ahead of the clock the timers start by, so the header may first catch
    // up with its frame.)
    const auto scopeTicks = since (scope.ticks, 12), meterTicks = since (meters.ticks, 12);
    EXPECT_EQ (meterTicks, since (header.ticks, 12));
    EXPECT_NEAR ((double) meterTicks.size(), 30.0, 1.0);
    EXPECT_NEAR ((double) scopeTicks.size(), 60.0, 1.0);
    for (size_t i = 0; i < meterTicks.size(); ++i)
    {
        const auto inScope = std::find (scopeTicks.begin(), scopeTicks.end(), meterTicks[i]);
        ASSERT_NE (inScope, scopeTicks.end()) << "the meters ticked without the scope at refresh " << meterTicks[i];
        if (i > 0)
            EXPECT_EQ (std::find (scopeTicks.begin(), scopeTicks.end(), meterTicks[i - 1]) + 2, inScope)
                << "every second scope tick";
    }
}

TEST (UiTimer, ATickMayStartStopOrDestroyTimers)
{
    // Refreshed once a frame, every part of one frame's interval ticks at every refresh.
    constexpr auto frame = 1000.0 / 60.0;
    int refresh = 0;
    auto now = juce::Time::getMillisecondCounterHiRes();
    RecordingTimer first (refresh), stopped (refresh), started (refresh), itself (refresh);
    auto destroyed = std::make_unique<RecordingTimer> (refresh);
    for (auto* timer : { &first, &stopped, destroyed.get(), &itself })
        timer->startTimer (16);
    first.duringTick = [&]
    {
        stopped.stopTimer();
        destroyed.reset();
        started.startTimer (16);
    };
    itself.duringTick = [&]
    { itself.startTimer (33); };

    refreshDisplay (now, refresh, 1, frame);
    EXPECT_EQ (first.ticks, std::vector<int> ({ 1 }));
    EXPECT_TRUE (stopped.ticks.empty());
    EXPECT_EQ (destroyed, nullptr);
    EXPECT_TRUE (started.ticks.empty()) << "started during the tick: due a whole interval later";
    EXPECT_EQ (itself.ticks, std::vector<int> ({ 1 }));

    first.duringTick = nullptr;
    itself.duringTick = nullptr;
    refreshDisplay (now, refresh, 7, frame);
    EXPECT_EQ (first.ticks, std::vector<int> ({ 1, 2, 3, 4, 5, 6, 7, 8 }));
    EXPECT_EQ (started.ticks, std::vector<int> ({ 2, 3, 4, 5, 6, 7, 8 }));
    EXPECT_EQ (itself.ticks, std::vector<int> ({ 1, 4, 6, 8 }))
        << "restarted at two frames from its own tick: on the first even frame no sooner than that";
    EXPECT_TRUE (stopped.ticks.empty());
}

TEST (UiTimer, OffScreenAFrameworkTimerAtTheShortestIntervalPacesThemAndNothingRunsOnceAllStop)
{
    int refresh = 0;
    RecordingTimer fast (refresh), slow (refresh);
    ASSERT_EQ (UiTimer::pulseIntervalMs(), 0);
    slow.startTimer (50);
    EXPECT_EQ (UiTimer::pulseIntervalMs(), 50);
    fast.startTimer (16);
    EXPECT_EQ (UiTimer::pulseIntervalMs(), 16);
    EXPECT_TRUE (MessagePump::runUntil ([&]
                                        { return fast.ticks.size() >= 6 && slow.ticks.size() >= 2; }));

    // Shown on a display: its refreshes pace the timers and the framework timer only watches for their end...
    auto now = juce::Time::getMillisecondCounterHiRes();
    refreshDisplay (now, refresh, 3, 10.0);
    const auto pacedInterval = UiTimer::pulseIntervalMs();
    EXPECT_GT (pacedInterval, 50);
    // ...and takes over when the refreshes end (the window closed), without a tick lost for long.
    const auto ticksWhenHidden = fast.ticks.size();
    EXPECT_TRUE (MessagePump::runUntil ([&]
                                        { return fast.ticks.size() >= ticksWhenHidden + 3; },
                                        4 * pacedInterval + 1000));
    EXPECT_EQ (UiTimer::pulseIntervalMs(), 16);

    fast.stopTimer();
    EXPECT_EQ (UiTimer::pulseIntervalMs(), 50);
    slow.stopTimer();
    EXPECT_EQ (UiTimer::pulseIntervalMs(), 0);
    EXPECT_FALSE (fast.isTimerRunning());
    EXPECT_EQ (fast.getTimerInterval(), 0);
}

TEST (UiTimer, AHeldGroupsTimersNeitherTickNorWakeThePulseAndComeBackAsLastAskedWhenLetGo)
{
    constexpr auto frame = 1000.0 / 60.0;
    int refresh = 0;
    auto now = juce::Time::getMillisecondCounterHiRes();
    RecordingTimer outside (refresh);
    auto group = std::make_unique<UiTimer::Group>();
    UiTimer::Group::Joining joining (*group);
    RecordingTimer running (refresh), startedWhileHeld (refresh), stoppedWhileHeld (refresh);
    auto outlivesItsGroup = std::make_unique<RecordingTimer> (refresh);
    joining.end();
    RecordingTimer madeAfterTheJoining (refresh);

    for (auto* timer : { &outside, &running, &stoppedWhileHeld, outlivesItsGroup.get(), &madeAfterTheJoining })
        timer->startTimer (16);
    group->hold();
    EXPECT_TRUE (group->isHeld());
    EXPECT_FALSE (running.isTimerRunning());
    EXPECT_EQ (running.getTimerInterval(), 16) << "kept for its release";
    EXPECT_TRUE (madeAfterTheJoining.isTimerRunning()) << "joined no group";
    startedWhileHeld.startTimer (16);
    stoppedWhileHeld.stopTimer();
    EXPECT_FALSE (startedWhileHeld.isTimerRunning());

    refreshDisplay (now, refresh, 3, frame);
    EXPECT_EQ (outside.ticks, std::vector<int> ({ 1, 2, 3 }));
    for (auto* held : { &running, &startedWhileHeld, &stoppedWhileHeld, outlivesItsGroup.get() })
        EXPECT_TRUE (held->ticks.empty());
    outside.stopTimer();
    madeAfterTheJoining.stopTimer();
    EXPECT_EQ (UiTimer::pulseIntervalMs(), 0) << "only held timers wanted: the message thread is not woken for them";

    group->release();
    refreshDisplay (now, refresh, 2, frame);
    EXPECT_EQ (running.ticks, std::vector<int> ({ 4, 5 }));
    EXPECT_EQ (startedWhileHeld.ticks, std::vector<int> ({ 4, 5 }));
    EXPECT_TRUE (stoppedWhileHeld.ticks.empty());

    // A timer that outlives its group is on its own: holding nothing more, it keeps ticking.
    group->hold();
    group.reset();
    refreshDisplay (now, refresh, 1, frame);
    EXPECT_EQ (outlivesItsGroup->ticks, std::vector<int> ({ 4, 5, 6 })) << "let go with its group";
    EXPECT_EQ (running.ticks, std::vector<int> ({ 4, 5, 6 }));
    for (auto* timer : { &running, &startedWhileHeld, outlivesItsGroup.get() })
        timer->stopTimer();
    EXPECT_EQ (UiTimer::pulseIntervalMs(), 0);
}
