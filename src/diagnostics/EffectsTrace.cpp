/*
 * Reads the trace's switch and turns a snapshot into its two lines of text. Both lines are printed
 * in turn into one fixed buffer, and each is copied into the result before the buffer is used
 * again.
 */
#include "diagnostics/EffectsTrace.h"

#include "platform/EnvironmentValues.h"

#include <algorithm>
#include <cstdio>

namespace
{
/** What snprintf left in a buffer of that size, given what it returned. */
size_t printedLength (int returned, size_t bufferSize) noexcept
{
    // snprintf returns the length the whole text would have had, or a negative number on failure.
    // For a buffer of 256, a return of 300 gives 255, the characters really stored before the
    // terminator, and -1 gives 0.
    return (size_t) std::clamp (returned, 0, (int) bufferSize - 1);
}
} // namespace

bool EffectsTrace::requestedByEnvironment()
{
    return EnvironmentValues::isExactlyOne ("CV_FX_DEBUG");
}

std::string EffectsTrace::format (const Snapshot& s)
{
    char text[256];
    const int routerLength = std::snprintf (text, sizeof (text), "[router] cur=%d tgt=%d crossActive=%d\n",
                                            s.currentMode, s.targetMode, s.crossfading ? 1 : 0);
    std::string lines (text, printedLength (routerLength, sizeof (text)));

    const int suiteLength = std::snprintf (text, sizeof (text), "[fx] core=%p live=%d fxOn=%d charOn=%d pitch=%.1f mix=%.2f body=%.2f wetSm=%.3f\n",
                                           s.core, s.live ? 1 : 0, s.effectOn ? 1 : 0, s.characterOn ? 1 : 0,
                                           (double) s.characterPitch, (double) s.characterMix, (double) s.characterBody,
                                           (double) s.suiteLevel);
    lines.append (text, printedLength (suiteLength, sizeof (text)));
    return lines;
}
