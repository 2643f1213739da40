#pragma once

#include "bridge/SpscSampleFifo.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <initializer_list>

template <int N>
void pushMonoSumInPieces (std::initializer_list<SpscSampleFifo<N>*> fifos, const juce::AudioBuffer<float>& buffer) noexcept;

/** Pushes the mono sum of a block into sample FIFOs in pieces of 256 samples: (ch0 + ch1) / 2, or
    channel 0 alone for a mono block. The sum is made once for all the FIFOs, and not at all while
    none of them has room (a closed ring has none, nor a full one that no reader drains). Each piece takes
    each FIFO's try-lock on its own; a busy FIFO loses that piece whole and a full one the part that
    does not fit. Never allocates or waits. */
template <int N>
inline void pushMonoSummedToFifos (std::initializer_list<SpscSampleFifo<N>*> fifos, const juce::AudioBuffer<float>& buffer) noexcept
{
    // Only the test is made where it is called: the rings are mostly closed.
    const auto hasRoom = [] (const SpscSampleFifo<N>* fifo)
    { return fifo->getFreeSpace() > 0; };
    if (buffer.getNumChannels() > 0 && buffer.getNumSamples() > 0 && std::any_of (fifos.begin(), fifos.end(), hasRoom))
        pushMonoSumInPieces (fifos, buffer);
}

/** The sum and the pushes of pushMonoSummedToFifos, once some FIFO has room. */
template <int N>
void pushMonoSumInPieces (std::initializer_list<SpscSampleFifo<N>*> fifos, const juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    constexpr int pieceSize = 256;
    float piece[pieceSize];

    const float* left = buffer.getReadPointer (0);
    const float* right = numChannels > 1 ? buffer.getReadPointer (1) : nullptr;

    for (int start = 0; start < numSamples; start += pieceSize)
    {
        const int count = std::min (pieceSize, numSamples - start);

        if (right != nullptr)
        {
            juce::FloatVectorOperations::add (piece, left + start, right + start, count);
            juce::FloatVectorOperations::multiply (piece, 0.5f, count);
        }
        else
        {
            juce::FloatVectorOperations::copy (piece, left + start, count);
        }

        for (auto* fifo : fifos)
            fifo->push (piece, count);
    }
}

/** The mono sum of a block into one sample FIFO, as pushMonoSummedToFifos. */
template <int N>
void pushMonoSummedToFifo (SpscSampleFifo<N>& fifo, const juce::AudioBuffer<float>& buffer) noexcept
{
    pushMonoSummedToFifos ({ &fifo }, buffer);
}
