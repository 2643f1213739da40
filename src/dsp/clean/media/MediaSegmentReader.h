#pragma once

#include "bridge/TrackMediaInfo.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

/** How a media item's start and length in seconds become file frames: to the nearest frame, or cut toward zero. */
enum class FrameRounding
{
    nearest,
    truncate
};

/** What one media item's read found: whether the file opened, its rate, length and channels, the frames the item
    asked for, and how many mono samples were appended. */
struct MediaSegmentRead
{
    bool opened = false;
    double fileRate = 0.0;
    int64_t fileFrames = 0;
    int channels = 0;
    int64_t startFrame = 0;
    int64_t wantedFrames = 0;
    int64_t appended = 0;
    bool stopped = false;    // an exit request ended the read; nothing was appended
    bool cutAtLimit = false; // the item held more than the samples it was allowed to append
};

/** The rates a media file may claim; anything else is treated as a file that cannot be read. */
constexpr double minMediaFileRate = 1000.0;
constexpr double maxMediaFileRate = 768000.0;

/** How one media item is read. */
struct MediaSegmentOptions
{
    double targetRate = 0.0; // 0 keeps the file's rate
    FrameRounding rounding = FrameRounding::nearest;
    int64_t maxAppend = std::numeric_limits<int32_t>::max();
    std::function<bool()> exitRequested; // asked before every block; none: never
};

/** Appends one media item to `mono` as one channel at the target rate: channel 0, or the mean of channels 0 and 1
    (more channels are ignored), read in blocks of 16384 frames and resampled linearly when the file's rate differs
    from the target by more than 0.1 Hz. At most `maxAppend` samples are appended. Once an exit request is heard
    nothing is appended. A file that cannot be opened or claims an unusable rate, and an item that lies past the
    file's end or plays for no time, append nothing. */
MediaSegmentRead cvAppendSegmentMonoAtRate (juce::AudioFormatManager& formats,
                                            const TrackMediaInfo& item,
                                            std::vector<float>& mono,
                                            const MediaSegmentOptions& options);
