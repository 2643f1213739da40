#include "ui/displays/ScopeFft.h"

#include <cmath>

ScopeFft::HalfSizeTransform::HalfSizeTransform (int order) : complex (order - 1), turns ((size_t) (1 << (order - 1)))
{
    const auto size = (double) (1 << order);
    for (size_t k = 0; k < turns.size(); ++k)
    {
        const auto angle = -2.0 * juce::MathConstants<double>::pi * (double) k / size;
        turns[k] = { (float) std::cos (angle), (float) std::sin (angle) };
    }
}

ScopeFft::ScopeFft() = default;

bool ScopeFft::setLive (bool live) noexcept
{
    if (live == liveFft)
        return false;
    liveFft = live;
    fftOrder = live ? 11 : 12;
    fftSize = 1 << fftOrder;
    return true;
}

void ScopeFft::transformNewest (const ScopeSampleRing::Samples& ring, int writePos, float* work) const noexcept
{
    ScopeSampleRing::copyNewest (ring, writePos, fftSize, work);
    (liveFft ? windowLive : windowPost).multiplyWithWindowingTable (work, (size_t) fftSize);

    // The samples as size / 2 complex ones, transformed into the second half of the work buffer.
    const auto& transform = liveFft ? transformLive : transformPost;
    const auto half = fftSize / 2;
    auto* const z = reinterpret_cast<std::complex<float>*> (work + fftSize);
    transform.complex.perform (reinterpret_cast<const std::complex<float>*> (work), z, false);

    // Bin k of the real samples: E + e^(-2 pi i k / size) O, with E = (Z[k] + conj Z[half - k]) / 2 the even samples'
    // transform and O = (Z[k] - conj Z[half - k]) / 2i the odd ones'; bins 0 and half have no imaginary part.
    work[0] = std::abs (z[0].real() + z[0].imag());
    const auto nyquist = std::abs (z[0].real() - z[0].imag());
    for (int k = 1; k < half; ++k)
    {
        const auto a = z[k], b = std::conj (z[half - k]);
        const auto even = (a + b) * 0.5f;
        const auto odd = (a - b) * std::complex<float> (0.0f, -0.5f);
        const auto bin = even + transform.turns[(size_t) k] * odd;
        work[k] = std::sqrt (bin.real() * bin.real() + bin.imag() * bin.imag());
    }
    work[half] = nyquist;
    juce::FloatVectorOperations::clear (work + half + 1, 2 * fftSize - half - 1);
}
