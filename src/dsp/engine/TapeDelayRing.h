#pragma once

#include <array>
#include <cstddef>
#include <vector>

// The tape's wow and flutter delay: a ring of samples per channel (two channels) with one shared
// write position, read at fractional delays with 4-point cubic interpolation. Its length is a power
// of two, at least 2048 and long enough for the longest delay the tape reads at the prepared rate.
class TapeDelayRing
{
public:
    static constexpr int numChannels = 2;
    static constexpr int shortestLength = 2048;

    // The ring length for a rate: max(2048, the next power of two >= 0.005 x rate + 0.6 + 4), room
    // for the 5 ms base delay, its largest deviation and the interpolation's neighbours.
    static int lengthFor (double sampleRate) noexcept;

    // Sizes the rings for the rate and clears them (every page written). Allocates.
    void prepare (double sampleRate);

    int length() const noexcept { return mask + 1; }

    void write (int channel, int position, float value) noexcept { rings[(size_t) channel][(size_t) (position & mask)] = value; }

    // The channel's signal `delay` samples before `position` (the position last written), interpolated
    // between the four nearest samples. Only delays from 2 to length - 2 read what was written.
    float read (int channel, int position, float delay) const noexcept;

    // Moves the shared write position on by a block.
    void advance (int numSamples) noexcept { writePosition = (writePosition + numSamples) & mask; }

    int writePosition = 0;

private:
    std::array<std::vector<float>, numChannels> rings { std::vector<float> (shortestLength), std::vector<float> (shortestLength) };
    int mask = shortestLength - 1;
};
