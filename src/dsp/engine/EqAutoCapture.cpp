#include "dsp/engine/EqAutoCapture.h"

#include <algorithm>

namespace
{
constexpr double ringSeconds = 5.0;
constexpr double collectSeconds = 4.0;
constexpr int minimumCollect = 16384;
constexpr double preRollSeconds = 2.75;
constexpr int minimumPreRollRoom = 8192;

int preRollLength (double rate) noexcept
{
    return (int) (preRollSeconds * rate);
}

int ringLength (double rate) noexcept
{
    return std::max (0, (int) (ringSeconds * rate));
}
} // namespace

void EqAutoCapture::prepare (double sampleRate)
{
    // Preparation makes neither the ring (makeRing does, soon after) nor the collection (the first start does): both
    // are written in full where they are made, outside the lock, so the audio thread never meets a page it has not
    // touched, and an instance whose EQ AUTO never listens never holds a collection.
    std::vector<float> ring, collection;
    std::vector<float> roll;
    roll.reserve ((size_t) std::max (minimumPreRollRoom, preRollLength (sampleRate)));

    {
        const juce::SpinLock::ScopedLockType lock (captureLock);
        rate = sampleRate;
        captureRing.swap (ring);
        captureSize = 0;
        captureWritePos = 0;
        captureFilled = 0;
        collectBuffer.swap (collection);
        collectCapacity = std::max (minimumCollect, (int) (collectSeconds * sampleRate));
        collectCount = 0;
        preRoll.swap (roll);
        collecting = false;
        collectFull = false;
    }
    ringPending.store (ringLength (sampleRate) > 0, std::memory_order_release);
}

bool EqAutoCapture::makeRing()
{
    if (! ringPending.load (std::memory_order_acquire))
        return false;

    double ringRate = 0.0;
    {
        const juce::SpinLock::ScopedLockType lock (captureLock);
        ringRate = rate;
    }
    std::vector<float> ring ((size_t) ringLength (ringRate), 0.0f);

    const juce::SpinLock::ScopedLockType lock (captureLock);
    if (rate != ringRate || captureSize > 0)
        return false; // a preparation for another rate came in between: it owes a ring of its own
    captureRing.swap (ring);
    captureSize = (int) captureRing.size();
    captureWritePos = 0;
    captureFilled = 0;
    ringPending.store (false, std::memory_order_release);
    return true;
}

void EqAutoCapture::capture (const juce::AudioBuffer<float>& block) noexcept
{
    const int length = block.getNumSamples();
    if (length <= 0 || block.getNumChannels() <= 0)
        return;

    const juce::SpinLock::ScopedTryLockType lock (captureLock);
    if (! lock.isLocked() || captureSize <= 0)
        return; // the message thread has the capture, or has not made its ring yet: this block is left out

    // A block longer than the ring leaves only its last captureSize samples there.
    const int ringFrom = std::max (0, length - captureSize);
    const int ringCount = length - ringFrom;
    const int firstPart = std::min (ringCount, captureSize - captureWritePos);
    writeMono (block, ringFrom, firstPart, captureRing.data() + captureWritePos);
    writeMono (block, ringFrom + firstPart, ringCount - firstPart, captureRing.data());
    captureWritePos = (captureWritePos + ringCount) % captureSize;
    captureFilled = std::min (captureSize, captureFilled + length);

    if (collecting && ! collectFull)
    {
        const int taken = std::min (length, (int) collectBuffer.size() - collectCount);
        writeMono (block, 0, taken, collectBuffer.data() + collectCount);
        collectCount += taken;
        collectFull = collectCount >= (int) collectBuffer.size();
    }
}

void EqAutoCapture::writeMono (const juce::AudioBuffer<float>& block, int from, int count, float* destination) const noexcept
{
    if (count <= 0)
        return;

    if (block.getNumChannels() == 1)
    {
        juce::FloatVectorOperations::copy (destination, block.getReadPointer (0, from), count);
        return;
    }

    juce::FloatVectorOperations::add (destination, block.getReadPointer (0, from), block.getReadPointer (1, from), count);
    juce::FloatVectorOperations::multiply (destination, 0.5f, count);
}

void EqAutoCapture::start()
{
    // The first start after a preparation makes the collection, written in full outside the lock (the audio thread
    // only writes it once collecting is set, below); later starts reuse it.
    std::vector<float> collection;
    if (collectionSize() != collectCapacity)
        collection.assign ((size_t) collectCapacity, 0.0f);

    const juce::SpinLock::ScopedLockType lock (captureLock);
    if (! collection.empty())
        collectBuffer.swap (collection);
    preRoll.clear();

    const int n = std::min (captureFilled, preRollLength (rate));
    if (n > 0 && captureSize > 0)
    {
        const int oldest = (captureWritePos - n + captureSize) % captureSize;
        const int firstPart = std::min (n, captureSize - oldest);
        preRoll.insert (preRoll.end(), captureRing.begin() + oldest, captureRing.begin() + oldest + firstPart);
        preRoll.insert (preRoll.end(), captureRing.begin(), captureRing.begin() + (n - firstPart));
    }

    collecting = true;
    collectFull = false;
    collectCount = 0;
}

std::optional<std::vector<float>> EqAutoCapture::takeCollected()
{
    const juce::SpinLock::ScopedLockType lock (captureLock);
    if (! (collecting && collectFull))
        return std::nullopt;

    std::vector<float> audio;
    audio.reserve (preRoll.size() + (size_t) collectCount);
    audio.insert (audio.end(), preRoll.begin(), preRoll.end());
    audio.insert (audio.end(), collectBuffer.begin(), collectBuffer.begin() + collectCount);
    collecting = false;
    return audio;
}

void EqAutoCapture::reset()
{
    const juce::SpinLock::ScopedLockType lock (captureLock);
    collecting = false;
    collectFull = false;
    collectCount = 0;
    preRoll.clear();
}

bool EqAutoCapture::isCollecting() const
{
    const juce::SpinLock::ScopedLockType lock (captureLock);
    return collecting;
}
