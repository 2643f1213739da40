#include "ui/rig/MessagePump.h"

#include <juce_events/juce_events.h>

namespace juce
{
// The framework's single dispatch step, the one its own loops call. The shared code is built without modal loops
// (a plug-in must not run them), which hides MessageManager::runDispatchLoopUntil; this step is always there.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace MessagePump
{
namespace
{
/** Dispatches one piece of posted work, or waits briefly for the next post (as the framework's loop does);
        returns whether work ran. */
bool dispatchOrWait()
{
    if (juce::dispatchNextMessageOnSystemQueue (true))
        return true;
    juce::Thread::sleep (1);
    return false;
}

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}
} // namespace

bool runUntil (const std::function<bool()>& condition, int boundMs)
{
    jassert (juce::MessageManager::getInstance()->isThisTheMessageThread());
    const auto end = nowMs() + boundMs;
    for (;;)
    {
        if (condition())
            return true;
        if (nowMs() >= end)
            return false;
        dispatchOrWait();
    }
}

void runFor (int boundMs)
{
    runUntil ([]
              { return false; },
              boundMs);
}

bool runUntilQuiet (int quietMs, int boundMs)
{
    jassert (juce::MessageManager::getInstance()->isThisTheMessageThread());
    const auto end = nowMs() + boundMs;
    auto lastWorkMs = nowMs();
    for (;;)
    {
        // Quiet is decided only right after a look at the queue found nothing: a test thread that the machine kept
        // waiting longer than quietMs must not take work still queued for silence.
        if (dispatchOrWait())
            lastWorkMs = nowMs();
        else if (nowMs() - lastWorkMs >= quietMs)
            return true;
        if (nowMs() >= end)
            return false;
    }
}
} // namespace MessagePump
