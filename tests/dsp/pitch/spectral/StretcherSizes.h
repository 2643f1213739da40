#pragma once

#include <cstddef>

// The pitch shifter's STFT sizes at the common rates: a 60 ms block, a 15 ms hop, and the FFT length
// the fast-size rule gives for the block.
namespace StretcherSizes
{
struct Sizes
{
    double rate;
    std::size_t block, interval, fftSamples;
};

inline constexpr Sizes commonRates[] = {
    { 22050.0, 1323, 331, 1536 },
    { 44100.0, 2646, 662, 3072 },
    { 48000.0, 2880, 720, 3072 },
    { 88200.0, 5292, 1323, 6144 },
    { 96000.0, 5760, 1440, 6144 },
};
} // namespace StretcherSizes
