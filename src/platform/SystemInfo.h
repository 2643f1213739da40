#pragma once

#include <juce_core/juce_core.h>

/** The few machine facts that diagnostics need, behind one small layer. */
namespace SystemInfo
{
/** The processor's brand text (e.g. "Intel(R) Core(TM) i7 ..."), empty when the system does not say. */
juce::String processorBrandText();

/** The calling thread's identifier as the logs print it. */
juce::int64 currentThreadIdentifier();

/** Wall-clock time in milliseconds since 1970. */
juce::int64 wallClockMilliseconds();
} // namespace SystemInfo
