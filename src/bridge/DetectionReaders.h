#pragma once

#include <atomic>

/**
    The readers on the message thread that show or use what the pitch detector finds: the Vocal Tools window while it
    is open, with its readout and Find Key. Each holds a Claim for as long as it reads; the block callback runs the
    detector while any claim is held (or while something on the audio thread needs it) and only counts its steps
    otherwise. The count is one atomic: claiming never waits and the audio thread only loads it.
*/
class DetectionReaders
{
public:
    /** One reader, from its construction to its destruction. */
    class Claim
    {
    public:
        explicit Claim (DetectionReaders& readersToJoin) noexcept
            : readers (readersToJoin)
        {
            readers.count.fetch_add (1, std::memory_order_relaxed);
        }

        ~Claim() { readers.count.fetch_sub (1, std::memory_order_relaxed); }

        Claim (const Claim&) = delete;
        Claim& operator= (const Claim&) = delete;

    private:
        DetectionReaders& readers;
    };

    /** Whether a reader holds a claim now. */
    bool any() const noexcept { return count.load (std::memory_order_relaxed) > 0; }

private:
    std::atomic<int> count { 0 };
};
