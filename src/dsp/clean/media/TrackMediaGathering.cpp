/*
 * Walks the media items in order and collects them in one growing mono capture, with chunk records
 * that tie stretches of the capture to timeline samples. An item's position is checked before its
 * file is touched; the reader then appends samples, and the records are cut from the count it
 * reports. The capture's size serves both as the next item's offset and as the measure of the room
 * left.
 */
#include "dsp/clean/media/TrackMediaGathering.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int64_t chunkBlock = 4096;

/** The timeline sample of an item; nothing for a position that is not a time or lies absurdly far out. */
std::optional<int64_t> timelinePosition (double seconds, double rate, FrameRounding rounding) noexcept
{
    const auto samples = seconds * rate;
    // Tested before the conversion to an integer, which is undefined for NaN and for values
    // outside the integer's range.
    if (! std::isfinite (samples) || samples < 0.0 || samples > 1.0e15)
        return std::nullopt;

    return rounding == FrameRounding::nearest ? std::llround (samples) : static_cast<int64_t> (samples);
}

void addChunks (std::vector<ZuvovIvez::ChunkPos>& chunks, int64_t base, int64_t position, int64_t count, MediaChunkLayout layout)
{
    // With count as the step the loop runs once. In blocks, 10000 samples give records of 4096,
    // 4096 and 1808 at offsets 0, 4096 and 8192, in the capture and on the timeline alike.
    const auto step = layout == MediaChunkLayout::blocksOf4096 ? chunkBlock : count;
    for (int64_t k = 0; k < count; k += step)
        chunks.push_back ({ base + k, position + k, static_cast<int32_t> (std::min (step, count - k)) });
}
} // namespace

ZuvovIvez::GatheredMedia gatherTrackMedia (const std::vector<TrackMediaInfo>& items, const MediaGatherOptions& options)
{
    ZuvovIvez::GatheredMedia media;
    // Written as a negation so that a NaN rate is turned away along with zero and negative ones.
    if (! (options.rate > 0.0))
        return media;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    // Counts inside one run are 32-bit, so the limit never exceeds what a chunk record can hold.
    const auto limit = std::min<int64_t> (static_cast<int64_t> (maxMediaSecondsPerRun * options.rate), std::numeric_limits<int32_t>::max());
    const auto total = static_cast<float> (std::max<size_t> (1, items.size()));

    for (size_t i = 0; i < items.size(); ++i)
    {
        if (options.exitRequested && options.exitRequested())
        {
            media.stopped = true;
            return media;
        }
        if (options.progress != nullptr)
            options.progress->store (0.01f + 0.03f * static_cast<float> (i) / total);

        const auto& item = items[i];
        const auto position = timelinePosition (item.position, options.rate, options.rounding);
        const auto room = limit - static_cast<int64_t> (media.mono.size());
        if (! position || room <= 0)
        {
            // Only a full capture counts as a cut; an unusable position alone just passes the item
            // over.
            media.cutAtLimit = media.cutAtLimit || room <= 0;
            continue;
        }

        // Taken before the read, because the reader grows the buffer.
        const auto base = static_cast<int64_t> (media.mono.size());
        const auto read = cvAppendSegmentMonoAtRate (formats, item, media.mono,
                                                     { options.rate, options.rounding, room, options.exitRequested });
        // Called before the stop check, so the callback also hears of a read that an exit request
        // ended.
        if (options.itemRead)
            options.itemRead (item, read);
        if (read.stopped)
        {
            media.stopped = true;
            return media;
        }
        if (read.opened && media.firstFileRate <= 0.0)
            media.firstFileRate = read.fileRate;
        media.cutAtLimit = media.cutAtLimit || read.cutAtLimit;
        if (read.appended > 0)
            addChunks (media.chunks, base, *position, read.appended, options.layout);
    }
    return media;
}
