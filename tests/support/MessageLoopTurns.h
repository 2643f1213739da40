#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
// The framework's single dispatch step (the shared code is built without modal loops, which hides
// MessageManager::runDispatchLoopUntil).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

/** From a test on the message thread: runs what was posted to it (timer ticks among it) until the condition holds or
    boundMs have passed; returns whether the condition held. */
inline bool turnMessageLoopUntil (const std::function<bool()>& condition, int boundMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + boundMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
    return true;
}
