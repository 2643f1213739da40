/*
 * Runs one media look-up at a time on its own thread and lets a poll collect the list, with a
 * single future as the whole state besides a flag that voids an unwanted list.
 */
#include "ui/sections/TrackMediaRecheck.h"

#include <chrono>

namespace
{
bool hasFinished (const std::future<std::vector<TrackMediaInfo>>& lookUp)
{
    // valid() goes first because wait_for needs a future with a shared state.
    return lookUp.valid() && lookUp.wait_for (std::chrono::seconds (0)) == std::future_status::ready;
}
} // namespace

TrackMediaRecheck::~TrackMediaRecheck()
{
    if (pending.valid())
        pending.wait();
}

void TrackMediaRecheck::start (Lookup lookup, const juce::String& trackName)
{
    if (isRunning() || lookup == nullptr)
        return;

    forgotten = false;
    pending = std::async (std::launch::async, [lookUp = std::move (lookup), trackName]
                          { return lookUp (trackName); });
}

std::optional<std::vector<TrackMediaInfo>> TrackMediaRecheck::takeFinished()
{
    if (! hasFinished (pending))
        return std::nullopt;

    auto media = pending.get();
    if (forgotten)
        return std::nullopt;
    return media;
}

void TrackMediaRecheck::forget()
{
    // A look-up still running can't be dropped this way, since replacing a std::async future waits
    // for it; the flag makes takeFinished discard its list instead.
    if (hasFinished (pending))
        pending = {};
    forgotten = true;
}

bool TrackMediaRecheck::isRunning() const
{
    return pending.valid() && ! hasFinished (pending);
}
