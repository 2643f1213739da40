#pragma once

#include "bridge/SpscSampleFifo.h"

#include <vector>

/**
    The De-Esser panel's rolling capture of the plug-in's input: the newest 12 seconds of what the processor's analysis
    FIFO received, drained on every tick of the panel, so that an AUTO pass also hears what was sung just before it
    started. A ring of 12 seconds at the sample rate, 1 ... 1,152,000 samples (so rates above 96 kHz keep less
    time); it holds nothing until its first drain or fitting.

    Message thread only. The FIFO is shared with the audio thread and is read only through its own reads, so neither
    side ever waits for the other.
*/
class DeEsserCapture
{
public:
    using Fifo = SpscSampleFifo<32768>;

    static constexpr double seconds = 12.0;
    static constexpr int largestSize = 1152000;
    /** The most one read takes from the FIFO while it holds the FIFO's flag. */
    static constexpr int largestRead = 1024;

    /** The capture's size at a sample rate: 12 s of it rounded to the nearest sample, 1 ... 1,152,000. */
    static int sizeFor (double sampleRate) noexcept;

    /** Makes the capture sizeFor (sampleRate) samples long, all zero and empty, unless it already is that long. */
    void fitTo (double sampleRate);

    /** Fits the capture to the rate, then moves what the FIFO holds into it in reads of at most 1024 samples until a
        read gets nothing (the FIFO is empty, or its writer holds its flag) or a ring's worth (32,768 samples) has
        come. Returns the RMS of the samples moved; 0 when none were, which leaves a busy FIFO's samples for the next
        drain. */
    float drain (Fifo& fifo, double sampleRate);

    int size() const noexcept { return (int) ring.size(); }
    /** How many of its samples hold captured audio (at most its size). */
    int fill() const noexcept { return filled; }

    /** Copies the newest count samples (at most the fill) in time order into dest; returns how many were copied. */
    int copyNewest (float* dest, int count) const noexcept;

private:
    void append (const float* samples, int count) noexcept;

    std::vector<float> ring;
    int writeIndex = 0;
    int filled = 0;
};
