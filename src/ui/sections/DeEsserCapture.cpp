#include "ui/sections/DeEsserCapture.h"

#include <algorithm>
#include <array>
#include <cmath>

int DeEsserCapture::sizeFor (double sampleRate) noexcept
{
    const auto wanted = std::round (seconds * sampleRate); // halves away from zero
    if (! (wanted >= 1.0))                                 // also a rate that is not a number
        return 1;
    return (int) std::min (wanted, (double) largestSize);
}

void DeEsserCapture::fitTo (double sampleRate)
{
    const auto wanted = sizeFor (sampleRate);
    if (size() == wanted)
        return;
    ring.assign ((size_t) wanted, 0.0f);
    writeIndex = 0;
    filled = 0;
}

float DeEsserCapture::drain (Fifo& fifo, double sampleRate)
{
    fitTo (sampleRate);

    // Each read holds the FIFO's flag only for its copy into this buffer, so the audio thread loses as little as it can.
    std::array<float, largestRead> chunk;
    double sumOfSquares = 0.0;
    long long moved = 0;
    // At most a ring's worth, so that a writer that never pauses cannot hold the message thread here.
    while (moved < Fifo::capacity)
    {
        const int got = fifo.pop (chunk.data(), largestRead);
        if (got == 0)
            break;
        append (chunk.data(), got);
        for (int i = 0; i < got; ++i)
            sumOfSquares += (double) chunk[(size_t) i] * chunk[(size_t) i];
        moved += got;
    }
    return moved > 0 ? (float) std::sqrt (sumOfSquares / (double) moved) : 0.0f;
}

void DeEsserCapture::append (const float* samples, int count) noexcept
{
    const int length = size();
    // Only the newest samples of a piece longer than the capture survive it.
    if (count > length)
    {
        samples += count - length;
        count = length;
    }
    for (int done = 0; done < count;)
    {
        const int part = std::min (count - done, length - writeIndex);
        std::copy_n (samples + done, part, ring.data() + writeIndex);
        writeIndex = (writeIndex + part) % length;
        done += part;
    }
    filled = std::min (filled + count, length);
}

int DeEsserCapture::copyNewest (float* dest, int count) const noexcept
{
    count = std::clamp (count, 0, filled);
    const int length = size();
    const int start = (writeIndex - count + length) % std::max (length, 1);
    const int firstPart = std::min (count, length - start);
    std::copy_n (ring.data() + start, firstPart, dest);
    std::copy_n (ring.data(), count - firstPart, dest + firstPart);
    return count;
}
