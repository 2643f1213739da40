#pragma once

#include "bridge/TrackMediaInfo.h"

#include <functional>
#include <future>
#include <optional>
#include <vector>

/**
    A look-up of the host track's media that runs off the message thread, one at a time: a lane that waits for
    playback asks again every few seconds without holding up the interface for the look-up's budget of up to 2 s.
    Its list is taken by a later poll once the look-up has finished. Destroying it waits for a look-up under way.
    Message thread only (the look-up itself runs on a thread of its own and must be reentrant).
*/
class TrackMediaRecheck
{
public:
    using Lookup = std::function<std::vector<TrackMediaInfo> (const juce::String& trackName)>;

    TrackMediaRecheck() = default;
    ~TrackMediaRecheck();

    /** Starts a look-up of the track, unless one is under way (an unclaimed list is dropped). */
    void start (Lookup lookup, const juce::String& trackName);

    /** The list of a finished look-up, once; nothing while it runs, when none was started or it was forgotten. */
    std::optional<std::vector<TrackMediaInfo>> takeFinished();

    /** Drops what the current look-up finds: a wait that ends no longer wants it. */
    void forget();

    bool isRunning() const;

private:
    std::future<std::vector<TrackMediaInfo>> pending;
    bool forgotten = false;

    JUCE_DECLARE_NON_COPYABLE (TrackMediaRecheck)
};
