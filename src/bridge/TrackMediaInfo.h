#pragma once

#include <juce_core/juce_core.h>

/** One media item of the host track, as the track analyses read it: the file, where the item sits
    on the timeline, where it starts inside the file and how long it plays, all in seconds. */
struct TrackMediaInfo
{
    juce::String filePath;
    double position = 0.0;
    double sourceOffset = 0.0;
    double length = 0.0;
};
