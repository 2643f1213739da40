#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

/**
    A single-producer single-consumer float ring whose positions are absolute sample counts: the producer alone
    moves writePos, the consumer alone moves readPos, and a sample lives in slot (position AND mask). The ring holds
    at most its size: the producer writes only while writePos - readPos is below it and drops the rest, and a reader
    that runs dry gets zeros without moving. Sample data is written before the position that makes it visible.
    Positions are 64-bit, so a stream may run for as long as it likes.
*/
class SampleRing
{
public:
    /** A power-of-two size; zeroes every slot and both positions. Only while neither side uses the ring. */
    void setUp (int powerOfTwoSize)
    {
        data.assign ((size_t) powerOfTwoSize, 0.0f);
        mask = powerOfTwoSize - 1;
        writePos.exchange (0);
        readPos.exchange (0);
    }

    int size() const noexcept { return (int) data.size(); }

    /** Producer: writes as many of the samples as fit (converted to float) and returns how many that was. */
    template <typename Sample>
    int push (const Sample* samples, int count) noexcept
    {
        const auto write = writePos.load (std::memory_order_relaxed);
        const auto room = readPos.load (std::memory_order_acquire) + size() - write;
        const int written = (int) std::clamp<std::int64_t> (room, 0, std::max (count, 0));
        for (int i = 0; i < written; ++i)
            data[(size_t) ((write + i) & mask)] = (float) samples[i];
        writePos.store (write + written, std::memory_order_release);
        return written;
    }

    /** Producer: writes zeros until the ring holds at least `lead` samples ahead of the reader (at most its size). */
    void topUpLead (std::int64_t lead) noexcept
    {
        const auto target = readPos.load (std::memory_order_acquire) + std::min<std::int64_t> (lead, size());
        auto write = writePos.load (std::memory_order_relaxed);
        for (; write < target; ++write)
            data[(size_t) (write & mask)] = 0.0f;
        writePos.store (write, std::memory_order_release);
    }

    /** Consumer: the next count samples; once the ring is empty the rest are zeros and the position stays. Returns
        how many came from the ring. */
    int read (float* destination, int count) noexcept
    {
        const auto read = readPos.load (std::memory_order_relaxed);
        const auto available = writePos.load (std::memory_order_acquire) - read;
        const int taken = (int) std::clamp<std::int64_t> (available, 0, std::max (count, 0));
        for (int i = 0; i < taken; ++i)
            destination[i] = data[(size_t) ((read + i) & mask)];
        std::fill (destination + taken, destination + std::max (count, taken), 0.0f);
        readPos.store (read + taken, std::memory_order_release);
        return taken;
    }

    /** Consumer: the sample at a position between readPos and writePos (as loaded by the consumer). */
    float at (std::int64_t position) const noexcept { return data[(size_t) (position & mask)]; }

    /** Consumer: drops everything pushed so far. */
    void dropPending() noexcept { readPos.store (writePos.load (std::memory_order_acquire), std::memory_order_release); }

    std::vector<float> data;
    std::int64_t mask = 0;
    std::atomic<std::int64_t> writePos { 0 };
    std::atomic<std::int64_t> readPos { 0 };
};
