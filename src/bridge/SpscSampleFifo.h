#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

/**
    Lock-free float ring shared by one audio-thread writer and one display reader.

    A single try-lock flag keeps a write piece and a read pass apart; neither side ever waits.
    A busy ring makes the writer lose its piece and the reader skip its turn; a full ring drops
    what does not fit. One slot always stays free, so equal indices mean empty.

    The slots start unwritten (a reader only ever sees slots the writer filled), so constructing a
    ring writes none of its pages: an owner whose writer must not page-fault brings them in first
    (PageTouch::touchObject), or makes the ring closed and opens it once something will read it.
*/
template <int N>
class SpscSampleFifo
{
public:
    static_assert (N > 1, "the ring needs at least two slots");

    static constexpr int capacity = N;

    /** Whether the ring takes samples from the start, or only after open(). */
    enum class Start
    {
        open,
        closed
    };

    SpscSampleFifo() = default;
    explicit SpscSampleFifo (Start start) noexcept : accepting (start == Start::open) {}

    /** A closed ring takes nothing until this: every slot is written here (so the writer never meets a fresh page),
        then the writer is let in. Not on the audio thread: it writes the whole ring. Opening an open ring does
        nothing. */
    void open() noexcept
    {
        if (isOpen())
            return;
        data.fill (0.0f);
        accepting.store (true, std::memory_order_release);
    }

    bool isOpen() const noexcept { return accepting.load (std::memory_order_acquire); }

    /** Writes as much of the samples as fits; returns how many were written (0 when the ring is busy or closed). */
    int push (const float* samples, int numSamples) noexcept
    {
        if (numSamples <= 0 || ! isOpen() || ! tryLock())
            return 0;

        const int written = writeLocked (samples, numSamples);
        unlock();
        return written;
    }

    /** Reads up to maxSamples into dest; returns how many were read (0 when the ring is busy or empty). */
    int pop (float* dest, int maxSamples) noexcept
    {
        if (maxSamples <= 0 || ! tryLock())
            return 0;

        const int available = getNumReady();
        const int taken = std::min (available, maxSamples);
        const int read = readIndex.load (std::memory_order_relaxed);
        const int firstPart = std::min (taken, N - read);

        std::copy_n (data.data() + read, firstPart, dest);
        std::copy_n (data.data(), taken - firstPart, dest + firstPart);
        readIndex.exchange ((read + taken) % N);

        unlock();
        return taken;
    }

    /** Empties the ring when its lock can be taken; returns false (and changes nothing) when it is busy. */
    bool tryClear() noexcept
    {
        if (! tryLock())
            return false;

        writeIndex.exchange (0);
        readIndex.exchange (0);
        unlock();
        return true;
    }

    int getNumReady() const noexcept
    {
        const int diff = writeIndex.load() - readIndex.load();
        return diff < 0 ? diff + N : diff;
    }

    /** The room a push may fill: none while the ring is closed. */
    int getFreeSpace() const noexcept
    {
        if (! isOpen())
            return 0;
        const int read = readIndex.load();
        const int write = writeIndex.load();
        const int diff = read - write - 1;
        return read <= write ? diff + N : diff;
    }

    /** The try-lock flag, exposed so a caller can hold the ring busy (e.g. a reader's whole pass). */
    bool tryLock() noexcept
    {
        int expected = 0;
        return lock.compare_exchange_strong (expected, 1);
    }

    void unlock() noexcept { lock.exchange (0); }

private:
    int writeLocked (const float* samples, int numSamples) noexcept
    {
        const int n = std::min (getFreeSpace(), numSamples);
        if (n <= 0)
            return 0;

        const int write = writeIndex.load (std::memory_order_relaxed);
        const int firstPart = std::min (n, N - write);

        std::copy_n (samples, firstPart, data.data() + write);
        std::copy_n (samples + firstPart, n - firstPart, data.data());
        writeIndex.exchange ((write + n) % N);
        return n;
    }

    std::atomic<int32_t> lock { 0 };
    std::atomic<int32_t> readIndex { 0 };
    std::atomic<int32_t> writeIndex { 0 };
    std::atomic<bool> accepting { true };
    std::array<float, (size_t) N> data;
};
