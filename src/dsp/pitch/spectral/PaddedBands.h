#pragma once

#include <algorithm>
#include <vector>

namespace spectral::stretch
{
/** A fractional band position, split into the band at or below it and the fraction of the way to the next.
    Positions are held within [-2, bands + 1] first; a position that is not a number keeps a NaN fraction,
    so that it reads as NaN, and takes band -2, so that it never reads outside the padding. */
struct BandPosition
{
    int band = 0;
    float fraction = 0.0f;

    static BandPosition of (float position, int bands) noexcept
    {
        const auto clamped = std::clamp (position, -2.0f, (float) bands + 1.0f);
        const auto held = clamped >= -2.0f ? clamped : -2.0f;
        auto band = (int) held;

        // The floor, without a library call: the conversion rounds towards zero.
        if ((float) band > held)
            --band;

        return { band, clamped - (float) band };
    }
};

/** Per-band values with zeros on either side, so that values at any position (BandPosition) read two bands
    beyond either end without a check: those bands read as zero. The padding is never written. */
template <typename T>
class PaddedBands
{
public:
    void assign (int bands)
    {
        count = bands;
        values.assign ((size_t) (bands + padBelow + padAbove), T {});
    }

    int size() const noexcept { return count; }
    T* data() noexcept { return values.data() + padBelow; }
    const T* data() const noexcept { return values.data() + padBelow; }
    T& operator[] (int band) noexcept { return data()[band]; }
    T operator[] (int band) const noexcept { return data()[band]; }

    void clear() noexcept { std::fill (data(), data() + count, T {}); }

    /** The value at the position, linear between the two bands around it. */
    T at (BandPosition p) const noexcept
    {
        const auto low = data()[p.band];
        return low + (data()[p.band + 1] - low) * p.fraction;
    }

    T at (float position) const noexcept { return at (BandPosition::of (position, count)); }

private:
    // A position reads its band and the next: from band -2 up to band bands + 2.
    static constexpr int padBelow = 2, padAbove = 3;

    std::vector<T> values;
    int count = 0;
};
} // namespace spectral::stretch
