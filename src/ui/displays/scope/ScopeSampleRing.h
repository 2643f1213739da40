#pragma once

#include "bridge/SpscSampleFifo.h"

#include <algorithm>
#include <array>

/** The newest 4096 samples of one source as the scope keeps them: a ring written in time order, its next write index
    and how many of its samples are valid. */
namespace ScopeSampleRing
{
constexpr int size = 4096;
using Samples = std::array<float, size>;

/** Appends the samples after the newest ones, wrapping; the count grows to at most the ring's size. */
inline void append (Samples& ring, int& writePos, int& count, const float* samples, int numSamples) noexcept
{
    for (int done = 0; done < numSamples;)
    {
        const int part = std::min (numSamples - done, size - writePos);
        std::copy_n (samples + done, part, ring.data() + writePos);
        writePos = (writePos + part) % size;
        done += part;
    }
    count = std::min (count + numSamples, size);
}

/** Copies the newest numSamples (at most the ring's size) in time order into dest. */
inline void copyNewest (const Samples& ring, int writePos, int numSamples, float* dest) noexcept
{
    const int start = (writePos - numSamples + size) % size;
    const int firstPart = std::min (numSamples, size - start);
    std::copy_n (ring.data() + start, firstPart, dest);
    std::copy_n (ring.data(), numSamples - firstPart, dest + firstPart);
}

/** Reads everything the FIFO holds straight into the ring, one read after another until a read gets nothing (the
    FIFO is empty, or its writer holds it); returns how many samples arrived. Never waits. */
template <int N>
int drain (SpscSampleFifo<N>& fifo, Samples& ring, int& writePos, int& count) noexcept
{
    int total = 0;
    while (const int got = fifo.pop (ring.data() + writePos, size - writePos))
    {
        writePos = (writePos + got) % size;
        count = std::min (count + got, size);
        total += got;
    }
    return total;
}
} // namespace ScopeSampleRing

/** Tells a reader when its FIFO went undrained. The audio thread pushes whether anyone reads or not, so a FIFO left
    alone fills and then drops the new audio: it holds sound from the moment it filled. Before reading, the reader
    empties such a FIFO: before its first drain, after any frame on which it did not drain it, and after a reset. */
class UndrainedFifoWatch
{
public:
    /** Called on every frame that drains (frames counted up by one); true until emptied() when the FIFO must be
        emptied first. */
    bool mustEmptyBefore (int frame) noexcept
    {
        if (frame != lastDrainedFrame + 1)
            pending = true;
        lastDrainedFrame = frame;
        return pending;
    }

    void emptied() noexcept { pending = false; }
    void reset() noexcept { pending = true; }

private:
    int lastDrainedFrame = -2;
    bool pending = true;
};
