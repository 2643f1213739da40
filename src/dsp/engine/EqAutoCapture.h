#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <optional>
#include <vector>

/**
    What EQ AUTO hears of one chain: a 5-second mono ring of the audio at the EQ stage's position, kept on every block
    whether the EQ is on or off, and, after a start, a collection of max(16384, 4 x rate) samples that the message
    thread then takes over together with up to 2.75 s of pre-roll from the ring.

    The audio thread only feeds it (capture): one try of the spin lock, constant work per sample, nothing allocated;
    when the message thread holds the lock the block is left out. The start, the take-over and the reset run on the
    message thread and take the lock, spinning.
*/
class EqAutoCapture
{
public:
    /** Sizes the pre-roll for the rate, lets the ring and any collection go (makeRing and the next start make them for
        the rate) and restarts everything empty and idle. Until makeRing the capture hears nothing. */
    void prepare (double sampleRate);

    /** Message thread, after a preparation: makes the 5-second ring, written in full, and hands it to the audio
        thread, which captures into it from its next block on. True when it made one; false when the preparation's
        ring exists already or nothing was prepared. */
    bool makeRing();

    /** Audio thread: the block's mono signal (the mean of the first two channels, or the only one) into the ring and,
        while collecting, into the collection. */
    void capture (const juce::AudioBuffer<float>& block) noexcept;

    /** Starts a collection: the pre-roll becomes the most recent 2.75 s of the ring, oldest first. Message thread:
        the first start after a preparation allocates the collection and writes all of it. */
    void start();

    /** Once the collection is full: the pre-roll followed by the collection, and the collecting ends. Otherwise nothing,
        and nothing changes. */
    std::optional<std::vector<float>> takeCollected();

    /** Ends any collection and empties what was collected; the ring keeps running. */
    void reset();

    /** Whether a collection was started and not yet taken over or reset. */
    bool isCollecting() const;

    /** The ring as it stands: its size (0 until makeRing), the next slot written and how many slots hold audio. Read
        them only while the audio thread does not capture. */
    int ringSize() const noexcept { return captureSize; }
    int writePosition() const noexcept { return captureWritePos; }
    int filledCount() const noexcept { return captureFilled; }
    float ringSample (int slot) const noexcept { return captureRing[(size_t) slot]; }

    /** The collection as made: empty until the first start after a preparation, then max(16384, 4 x rate) samples,
        without the pre-roll. Read it only on the thread that starts collections. */
    int collectionSize() const noexcept { return (int) collectBuffer.size(); }

    /** Guards everything below. The audio thread only tries it; the start, the take-over and the reset hold it. */
    juce::SpinLock captureLock;

private:
    void writeMono (const juce::AudioBuffer<float>& block, int from, int count, float* destination) const noexcept;

    double rate = 0.0;
    std::vector<float> captureRing;
    int captureSize = 0;
    int captureWritePos = 0;
    int captureFilled = 0;
    std::vector<float> collectBuffer;
    int collectCapacity = 0; // its size once made
    int collectCount = 0;
    std::vector<float> preRoll;
    bool collecting = false;
    bool collectFull = false;
    std::atomic<bool> ringPending { false }; // set by a preparation, cleared by makeRing
};
