/*
 * Asks a thread to exit and returns only once it has ended.
 */
#include "util/ThreadStop.h"

#include <iostream>

bool stopThreadCooperatively (juce::Thread& thread, int timeoutMs)
{
    // The flag is set before the wake-up, so a woken worker finds it.
    thread.signalThreadShouldExit();
    thread.notify();
    if (thread.waitForThreadToExit (timeoutMs))
        return true;

    std::cerr << "Corvane: worker \"" << thread.getThreadName() << "\" did not stop within " << timeoutMs
              << " ms; waiting for it to finish\n";
    thread.waitForThreadToExit (-1);
    return false;
}
