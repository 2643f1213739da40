/*
 * Each resize() rebuilds the twiddle table for the new length and zeroes the work storage, two
 * real arrays for float and one array for double.
 */
#include "dsp/pitch/spectral/SimpleFFT.h"

#include <algorithm>
#include <cassert>
#include <numbers>

namespace spectral::linear
{
template <typename T>
void RadixFourTwiddles<T>::build (std::size_t size)
{
    assert ((size & (size - 1)) == 0);

    fftSize = size;
    // Sizes 0 and 1 make 3 * size / 4 zero, so the maximum keeps one unit entry; size 8 gives six.
    table.assign (std::max<std::size_t> (1, 3 * size / 4), { 1, 0 });

    for (std::size_t k = 1; k < 3 * size / 4; ++k)
        table[k] = radix4::phasor<T> (-2.0 * std::numbers::pi * (double) k / (double) size);
}

template class RadixFourTwiddles<float>;
template class RadixFourTwiddles<double>;

void SimpleFFT<float>::resize (std::size_t size)
{
    twiddles.build (size);
    workReal.assign (size, 0.0f);
    workImag.assign (size, 0.0f);
}

void SimpleFFT<double>::resize (std::size_t size)
{
    twiddles.build (size);
    work.assign (size, {});
}
} // namespace spectral::linear
