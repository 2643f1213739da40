#pragma once

#include <juce_core/juce_core.h>

/** Stops a worker without ever killing it: asks it to exit, wakes it, and waits. When the time limit passes,
    a line goes to standard error and the wait goes on, because whatever the worker uses must outlive it.
    Returns true when the worker ended within the limit. */
bool stopThreadCooperatively (juce::Thread& thread, int timeoutMs);
