/*
 * Each switch is read from the environment at every call, and one that is not set answers false
 * whichever value was asked about.
 */
#include "ui/common/UiAnimation.h"

#include "platform/EnvironmentValues.h"

namespace UiAnimation
{
namespace
{
bool setAndReads (const char* name, bool zero)
{
    using namespace EnvironmentValues;
    if (! read (name).has_value())
        return false;
    return (readInteger ({ name, 0, IntegerLimits::asRead(), EmptyText::readsZero }) == 0) == zero;
}
} // namespace

bool switchedOff()
{
    return setAndReads ("CV_UI_ANIM", true);
}

bool safeMode()
{
    return setAndReads ("CV_SAFE_MODE", false);
}

int frameIntervalMs()
{
    // Whole-number division: 66 ms or 33 ms.
    return safeMode() ? 1000 / 15 : 1000 / 30;
}
} // namespace UiAnimation
