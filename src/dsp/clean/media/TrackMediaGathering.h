#pragma once

#include "dsp/clean/analyzers/OfflineAnalysisRun.h"
#include "dsp/clean/media/MediaSegmentReader.h"

#include <atomic>

/** How the chunk records of a media read are laid out: one per item, or one per started block of 4096 samples. */
enum class MediaChunkLayout
{
    onePerItem,
    blocksOf4096
};

/** The most media one analysis run reads, in seconds at its rate; what lies beyond is left out. */
constexpr double maxMediaSecondsPerRun = 20.0 * 60.0;

/** How a worker reads its media list. */
struct MediaGatherOptions
{
    double rate = 0.0; // the run's rate: every item is converted to it and placed on the timeline by it
    MediaChunkLayout layout = MediaChunkLayout::onePerItem;
    FrameRounding rounding = FrameRounding::nearest; // of the items' start, length and position
    std::atomic<float>* progress = nullptr;          // 0.01 rising toward 0.04 over the items, when given
    std::function<bool()> exitRequested;
    std::function<void (const TrackMediaInfo&, const MediaSegmentRead&)> itemRead; // after every item
};

/** Reads the items in order into one mono capture at the options' rate with their chunk records (capture offset,
    timeline position, sample count). Items that yield nothing are skipped; an exit request ends the read (stopped);
    at most maxMediaSecondsPerRun are read (cutAtLimit). */
ZuvovIvez::GatheredMedia gatherTrackMedia (const std::vector<TrackMediaInfo>& items, const MediaGatherOptions& options);
