#include "dsp/clean/media/MediaSegmentReader.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int blockFrames = 16384;

/** Frames of a time in seconds at a rate; the caller has made sure the product is finite and small. */
int64_t framesOf (double seconds, double rate, FrameRounding rounding) noexcept
{
    const auto frames = seconds * rate;
    return rounding == FrameRounding::nearest ? std::llround (frames) : static_cast<int64_t> (frames);
}

bool isTime (double seconds) noexcept
{
    return std::isfinite (seconds) && seconds >= 0.0;
}

std::unique_ptr<juce::AudioFormatReader> openReader (juce::AudioFormatManager& formats, const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return {};

    const juce::File file (path);
    if (! file.existsAsFile())
        return {};

    return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (file));
}

/** Linear resampling of a source that arrives in blocks: output sample j lies at source position j x step, between
    the source samples floor(j x step) and the one after (both held at the source's last sample). */
class StreamingResampler
{
public:
    StreamingResampler (double sourceStep, int64_t sourceLength, int64_t outputLength) noexcept
        : step (sourceStep), last (sourceLength - 1), count (outputLength)
    {
    }

    /** How many output samples the source samples before `end` can complete, with one to spare. */
    int64_t completedBy (int64_t end) const noexcept
    {
        if (end > last)
            return count;
        return std::min (count, static_cast<int64_t> (std::ceil (static_cast<double> (end - 1) / step)) + 1);
    }

    /** Takes source samples [start, start + n) and writes every output sample they complete into `out`, which holds
        completedBy (start + n) samples. */
    void push (const float* block, int64_t start, int64_t n, float* out) noexcept
    {
        const auto end = start + n;
        const auto at = [&] (int64_t i)
        { return i < start ? previous : block[i - start]; };

        for (const auto held = completedBy (end); next < held; ++next)
        {
            const auto x = static_cast<double> (next) * step;
            const auto i0 = std::min (static_cast<int64_t> (std::floor (x)), last);
            const auto i1 = std::min (i0 + 1, last);
            if (i1 >= end)
                break;

            const auto s0 = at (i0);
            const auto f = static_cast<float> (x - static_cast<double> (i0));
            out[next] = f == 0.0f ? s0 : s0 + (at (i1) - s0) * f;
        }
        previous = block[n - 1];
    }

private:
    double step;
    int64_t last;
    int64_t count;
    int64_t next = 0;
    float previous = 0.0f;
};
} // namespace

MediaSegmentRead cvAppendSegmentMonoAtRate (juce::AudioFormatManager& formats,
                                            const TrackMediaInfo& item,
                                            std::vector<float>& mono,
                                            const MediaSegmentOptions& options)
{
    MediaSegmentRead result;
    const auto reader = openReader (formats, item.filePath);
    if (reader == nullptr)
        return result;

    const auto fileRate = reader->sampleRate;
    if (! (fileRate >= minMediaFileRate && fileRate <= maxMediaFileRate) || reader->numChannels < 1
        || reader->lengthInSamples < 0)
        return result;

    result.opened = true;
    result.fileRate = fileRate;
    result.fileFrames = reader->lengthInSamples;
    result.channels = static_cast<int> (reader->numChannels);

    if (! isTime (item.sourceOffset) || ! isTime (item.length) || item.sourceOffset * fileRate >= (double) result.fileFrames)
        return result;

    result.startFrame = framesOf (item.sourceOffset, fileRate, options.rounding);
    const auto available = result.fileFrames - result.startFrame;
    if (available <= 0)
        return result;

    result.wantedFrames = item.length * fileRate >= (double) available ? available
                                                                       : framesOf (item.length, fileRate, options.rounding);
    auto frames = std::min (available, result.wantedFrames);
    if (frames <= 0)
        return result;

    const bool converts = options.targetRate > 0.0 && std::abs (fileRate - options.targetRate) > 0.1;
    const auto ratio = converts ? options.targetRate / fileRate : 1.0;
    const auto maxAppend = std::max<int64_t> (0, options.maxAppend);
    const auto maxFrames = static_cast<int64_t> (std::ceil ((double) maxAppend / ratio));
    if (frames > maxFrames)
    {
        frames = maxFrames;
        result.cutAtLimit = true;
    }
    if (frames <= 0)
        return result;

    const auto appended = std::min (maxAppend, converts ? std::max<int64_t> (1, std::llround ((double) frames * ratio)) : frames);
    const auto base = mono.size();
    StreamingResampler resampler (fileRate / (converts ? options.targetRate : fileRate), frames, appended);

    // The output grows with the blocks read, so that the pages of a long item are touched between the checks for a
    // stop rather than all at once before them; its room is set aside once, growing as a vector grows.
    const auto needed = base + static_cast<size_t> (appended);
    if (mono.capacity() < needed)
        mono.reserve (std::max (needed, 2 * mono.capacity()));

    // Only channels 0 and 1 are read, whatever the file claims.
    const bool stereo = result.channels >= 2;
    juce::AudioBuffer<float> block (2, static_cast<int> (std::min<int64_t> (blockFrames, frames)));

    for (int64_t done = 0; done < frames;)
    {
        if (options.exitRequested && options.exitRequested())
        {
            mono.resize (base);
            result.stopped = true;
            return result;
        }

        const auto count = static_cast<int> (std::min<int64_t> (blockFrames, frames - done));
        block.clear();
        reader->read (&block, 0, count, result.startFrame + done, true, stereo);

        auto* samples = block.getWritePointer (0);
        if (stereo)
        {
            juce::FloatVectorOperations::add (samples, block.getReadPointer (1), count);
            juce::FloatVectorOperations::multiply (samples, 0.5f, count);
        }
        mono.resize (base + static_cast<size_t> (resampler.completedBy (done + count)));
        resampler.push (samples, done, count, mono.data() + base);
        done += count;
    }

    result.appended = appended;
    return result;
}
