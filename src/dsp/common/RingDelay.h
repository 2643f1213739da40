#pragma once

#include "dsp/common/FiniteOrZero.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

/** A fixed delay through a ring of samples, in place: every sample is stored in the ring (a non-finite one
    as 0) and replaced by the one stored `delay` samples before it. It works for 0 <= delay < ring length;
    any other delay leaves the samples and the ring as they are. Never allocates. */
namespace RingDelay
{
/** Only the storing half for one channel: the samples go into the ring as `process` would store them (the last
    ring length of them where storing them one at a time would leave them) and stay as they are. Returns the write
    position after the last sample; a ring of no length stays as it is. */
inline int store (const float* samples, int numSamples, float* ring, int ringLength, int writePos) noexcept
{
    if (ringLength < 1)
        return writePos;

    const int kept = std::min (numSamples, ringLength);
    const float* const in = samples + (numSamples - kept);
    int pos = (int) (((long long) writePos + numSamples - kept) % ringLength);
    for (int done = 0; done < kept;)
    {
        const int piece = std::min (kept - done, ringLength - pos);
        for (int i = 0; i < piece; ++i)
            ring[pos + i] = finiteOrZero (in[done + i]);
        pos = pos + piece == ringLength ? 0 : pos + piece;
        done += piece;
    }
    return pos;
}

/** One channel; returns the write position after the last sample. */
inline int process (float* samples, int numSamples, float* ring, int ringLength, int writePos, int delay) noexcept
{
    if (ringLength < 1 || delay < 0 || delay >= ringLength)
        return writePos;

    // Without delay every sample comes out as it is stored, and the ring keeps the last of them where storing them one
    // at a time would leave them (a short ring would otherwise take the block one sample per piece).
    if (delay == 0)
    {
        for (int i = 0; i < numSamples; ++i)
            samples[i] = finiteOrZero (samples[i]);

        return store (samples, numSamples, ring, ringLength, writePos);
    }

    int readPos = writePos - delay < 0 ? writePos - delay + ringLength : writePos - delay;

    // Piece by piece, where neither position wraps, the samples go into the ring and then the delayed ones come out.
    // That is what storing and reading one sample at a time gives, as long as no read of a piece falls on a slot that
    // a later sample of the same piece writes: a read position ahead of the write position bounds the piece.
    for (int done = 0; done < numSamples;)
    {
        int piece = std::min ({ numSamples - done, ringLength - writePos, ringLength - readPos });
        if (readPos > writePos)
            piece = std::min (piece, readPos - writePos);

        float* const in = samples + done;
        for (int i = 0; i < piece; ++i)
            ring[writePos + i] = finiteOrZero (in[i]);
        std::copy_n (ring + readPos, piece, in);

        writePos = writePos + piece == ringLength ? 0 : writePos + piece;
        readPos = readPos + piece == ringLength ? 0 : readPos + piece;
        done += piece;
    }

    return writePos;
}

/** Each channel of the block through the ring channel of the same index, all from one write position;
    channels the ring lacks are left as they are. Returns the shared write position after the block. */
inline int process (const juce::dsp::AudioBlock<float>& block, juce::AudioBuffer<float>& rings, int writePos, int delay) noexcept
{
    const int numChannels = std::min ((int) block.getNumChannels(), rings.getNumChannels());
    int endPos = writePos;

    for (int ch = 0; ch < numChannels; ++ch)
        endPos = process (block.getChannelPointer ((size_t) ch), (int) block.getNumSamples(), rings.getWritePointer (ch),
                          rings.getNumSamples(), writePos, delay);

    return endPos;
}

/** Each channel of the block into the ring channel of the same index, as `process` stores it, the block left as it
    is; channels the ring lacks are not stored. Returns the shared write position after the block. */
inline int store (const juce::dsp::AudioBlock<const float>& block, juce::AudioBuffer<float>& rings, int writePos) noexcept
{
    const int numChannels = std::min ((int) block.getNumChannels(), rings.getNumChannels());
    int endPos = writePos;

    for (int ch = 0; ch < numChannels; ++ch)
        endPos = store (block.getChannelPointer ((size_t) ch), (int) block.getNumSamples(), rings.getWritePointer (ch),
                        rings.getNumSamples(), writePos);

    return endPos;
}
} // namespace RingDelay
