#pragma once

#include <array>
#include <atomic>
#include <optional>
#include <type_traits>

/**
    Hands the latest value from one writer thread to one reader thread, lock-free and wait-free on both sides: the
    writer never waits for the reader, and a value the reader has not taken is replaced by a newer one. Three copies
    of the value: the writer's, the reader's, and the one in between that the two swap theirs with.
*/
template <typename Value>
class LatestValueSlot
{
    static_assert (std::is_trivially_copyable_v<Value>, "values are copied between threads without locking");

public:
    /** Writer thread: makes value the latest. Never blocks or allocates. */
    void publish (const Value& value) noexcept
    {
        copies[(size_t) writerIndex] = value;
        writerIndex = middle.exchange (writerIndex | freshFlag, std::memory_order_acq_rel) & indexMask;
    }

    /** Reader thread: the latest value published since the last take, if there is one. */
    std::optional<Value> take() noexcept
    {
        if ((middle.load (std::memory_order_relaxed) & freshFlag) == 0)
            return std::nullopt;

        readerIndex = middle.exchange (readerIndex, std::memory_order_acq_rel) & indexMask;
        return copies[(size_t) readerIndex];
    }

private:
    static constexpr int indexMask = 3;
    static constexpr int freshFlag = 4;

    std::array<Value, 3> copies {};
    std::atomic<int> middle { 1 };
    int writerIndex = 0;
    int readerIndex = 2;
};
