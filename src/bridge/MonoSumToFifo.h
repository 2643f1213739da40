#pragma once

#include "bridge/SpscSampleFifo.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Pushes the mono sum of a block into a sample FIFO in pieces of 256 samples: (ch0 + ch1) / 2, or
    channel 0 alone for a mono block. Each piece takes the FIFO's try-lock on its own; a busy FIFO
    loses that piece whole and a full one the part that does not fit. Never allocates or waits. */
template <int N>
void pushMonoSummedToFifo (SpscSampleFifo<N>& fifo, const juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    if (numChannels <= 0 || numSamples <= 0)
        return;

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

        fifo.push (piece, count);
    }
}
