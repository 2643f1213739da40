/*
 * Checks that the pump runs chained posts and timer callbacks, gives up at its time bound, and
 * reports quiet once posts stop but not while a timer ticks. The callbacks count or log into
 * locals of each test, which the test reads after pumping.
 */
#include <gtest/gtest.h>

#include "ui/rig/MessagePump.h"

#include <juce_events/juce_events.h>

TEST (MessagePump, RunsAPostedCallAndTheCallItPosts)
{
    juce::StringArray ran;
    juce::MessageManager::callAsync ([&ran]
                                     {
        ran.add ("posted");
        juce::MessageManager::callAsync ([&ran] { ran.add ("chained"); }); });

    // Two entries mean the inner call ran too, though it was queued only while the outer one was
    // running.
    EXPECT_TRUE (MessagePump::runUntil ([&ran]
                                        { return ran.size() == 2; }));
    EXPECT_EQ (ran.joinIntoString (","), "posted,chained");
}

TEST (MessagePump, RunsTimerCallbacks)
{
    struct Counting : juce::Timer
    {
        int ticks = 0;
        void timerCallback() override { ++ticks; }
    } timer;
    timer.startTimer (5);
    EXPECT_TRUE (MessagePump::runUntil ([&timer]
                                        { return timer.ticks >= 3; }));
}

TEST (MessagePump, ReturnsAtItsBoundWhenTheConditionNeverHolds)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_FALSE (MessagePump::runUntil ([]
                                         { return false; },
                                         50));
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    // The pump gives up only once its end time is reached, so less than 50 ms would mean an early
    // return; the upper limit leaves room for a slow machine.
    EXPECT_GE (elapsed, 50.0);
    EXPECT_LT (elapsed, 1000.0);
}

TEST (MessagePump, GoesQuietOnceTheLastChainedCallHasRunButNotWhileATimerRuns)
{
    int depth = 0;
    std::function<void()> chain = [&depth, &chain]
    {
        // Runs one to three each post another and the fourth posts none, so depth ends at 4.
        if (++depth < 4)
            juce::MessageManager::callAsync (chain);
    };
    juce::MessageManager::callAsync (chain);
    EXPECT_TRUE (MessagePump::runUntilQuiet (20));
    EXPECT_EQ (depth, 4);

    // The timer's messages come from the framework's timer thread, which a busy machine may keep waiting for a
    // while: the quiet time is a hundred timer periods, so only a timer that stopped ticking lets it pass.
    struct Ticking : juce::Timer
    {
        int ticks = 0;
        void timerCallback() override { ++ticks; }
    } timer;
    timer.startTimer (5);
    // Each tick restarts the 500 ms of quiet, so the pump runs on to its 1500 ms bound and returns
    // false.
    EXPECT_FALSE (MessagePump::runUntilQuiet (500, 1500));
    EXPECT_GT (timer.ticks, 0);
}
