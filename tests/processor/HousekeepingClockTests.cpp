/*
 * Checks that a clock ticks on the message thread and that stopping it from another thread waits
 * for a running tick. The main thread turns the message loop while a second thread waits for the
 * slow second tick, stops the clock and destroys it. Atomics carry the state shared during the
 * run, and the plain results are read after the join.
 */
#include <gtest/gtest.h>

#include "processor/HousekeepingClock.h"
#include "support/MessageLoopTurns.h"

#include <atomic>
#include <thread>

TEST (HousekeepingClock, TicksOnTheMessageThreadAndAnotherThreadStoppingItWaitsForATickUnderWay)
{
    constexpr int slowTickMs = 150;
    std::atomic<int> ticks { 0 }, ticksOffTheMessageThread { 0 };
    std::atomic<bool> tickUnderWay { false };
    auto clock = std::make_unique<HousekeepingClock> (
        [&]
        {
            if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
                ++ticksOffTheMessageThread;
            // Set before the count rises, so a thread that sees two ticks also finds the flag
            // raised.
            tickUnderWay = true;
            if (++ticks == 2)
                juce::Thread::sleep (slowTickMs); // the second tick is slow on purpose: it is under way at the stop
            tickUnderWay = false;
        });
    clock->start (10);
    EXPECT_EQ (clock->interval(), 10);

    std::atomic<bool> stopped { false }, tickWasUnderWayAtTheStop { false };
    int ticksAtTheStop = 0;
    double stopMs = 0.0;
    std::thread stopper (
        [&]
        {
            while (ticks.load() < 2)
                std::this_thread::yield();
            const auto before = juce::Time::getMillisecondCounterHiRes();
            clock->stop();
            stopMs = juce::Time::getMillisecondCounterHiRes() - before;
            tickWasUnderWayAtTheStop = tickUnderWay.load();
            ticksAtTheStop = ticks.load();
            clock->start (10); // a stopped clock stays stopped
            clock.reset();     // and may go on this thread
            stopped = true;
        });
    EXPECT_TRUE (turnMessageLoopUntil ([&]
                                       { return stopped.load(); },
                                       10000));
    // The join must come before stopMs and ticksAtTheStop are read, as they are not atomic.
    stopper.join();
    turnMessageLoopUntil ([]
                          { return false; },
                          100); // a tick that started now would count

    EXPECT_FALSE (tickWasUnderWayAtTheStop.load()) << "stop returned while a tick ran";
    // A third of the tick, 50 ms, leaves room for a stopper that calls stop some time after the
    // tick began.
    EXPECT_GT (stopMs, slowTickMs / 3) << "stop waited for the slow tick";
    EXPECT_EQ (ticksAtTheStop, 2);
    EXPECT_EQ (ticks.load(), 2) << "no tick after the stop";
    EXPECT_EQ (ticksOffTheMessageThread.load(), 0);
}
