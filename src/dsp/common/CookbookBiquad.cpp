/*
 * Computes second-order filter coefficients in double precision, in the order b0, b1, b2, a0, a1,
 * a2 with a0 scaled to 1. The shelves and the peak start from shapeOf and are divided by a0 at the
 * end, while the cuts and the band-pass start from a tangent and have that division built into
 * their common factor.
 */
#include "dsp/common/CookbookBiquad.h"

#include "dsp/common/DecibelGain.h"

#include <cmath>

namespace
{
struct Shape
{
    double A, cosW, sinW;
};

Shape shapeOf (double sampleRate, double frequency, double gainDb) noexcept
{
    const auto linear = DecibelGain::toGain (gainDb);
    const auto w0 = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    // A is the square root of the linear gain, because the sections reach A squared: +12 dB is
    // about 3.98, so A is about 1.995. The floor keeps A above zero, as peaking divides by it.
    return { std::sqrt (std::max (1.0e-15, linear)), std::cos (w0), std::sin (w0) };
}

CookbookBiquad::Raw normalised (double b0, double b1, double b2, double a0, double a1, double a2) noexcept
{
    return { b0 / a0, b1 / a0, b2 / a0, 1.0, a1 / a0, a2 / a0 };
}

/** The bilinear second-order sections share their denominator: n is 1 / tan(pi f / rate) for the low-pass and the
    band-pass and tan(pi f / rate) for the high-pass, whose numerator mirrors it. */
struct Bilinear
{
    double n, c;
};

Bilinear bilinearOf (double n, double q) noexcept
{
    // The second value is the reciprocal of the undivided a0, so multiplying by it normalises a
    // coefficient.
    return { n, 1.0 / (1.0 + n / q + n * n) };
}

double tangentOf (double sampleRate, double frequency) noexcept
{
    return std::tan (juce::MathConstants<double>::pi * frequency / sampleRate);
}
} // namespace

CookbookBiquad::Raw CookbookBiquad::lowShelf (double sampleRate, double frequency, double q, double gainDb) noexcept
{
    const auto [A, c, s] = shapeOf (sampleRate, frequency, gainDb);
    const auto beta = std::sqrt (A) * s / q;
    // The gain is A squared at 0 Hz and 1 at half the rate. At 0 dB A is 1, numerator and
    // denominator match, and the signal passes unchanged.
    return normalised (A * ((A + 1) - (A - 1) * c + beta), 2 * A * ((A - 1) - (A + 1) * c), A * ((A + 1) - (A - 1) * c - beta),
                       (A + 1) + (A - 1) * c + beta, -2 * ((A - 1) + (A + 1) * c), (A + 1) + (A - 1) * c - beta);
}

CookbookBiquad::Raw CookbookBiquad::peaking (double sampleRate, double frequency, double q, double gainDb) noexcept
{
    const auto [A, c, s] = shapeOf (sampleRate, frequency, gainDb);
    const auto alpha = s / (2.0 * q);
    // Replacing A by 1 / A swaps numerator and denominator, so a cut exactly undoes a boost of the
    // same size, frequency and q.
    return normalised (1 + alpha * A, -2 * c, 1 - alpha * A, 1 + alpha / A, -2 * c, 1 - alpha / A);
}

CookbookBiquad::Raw CookbookBiquad::highShelf (double sampleRate, double frequency, double q, double gainDb) noexcept
{
    const auto [A, c, s] = shapeOf (sampleRate, frequency, gainDb);
    const auto beta = std::sqrt (A) * s / q;
    // The low shelf with the cosine's sign and both middle coefficients' signs flipped, which
    // moves the gain to the top of the spectrum.
    return normalised (A * ((A + 1) + (A - 1) * c + beta), -2 * A * ((A - 1) + (A + 1) * c), A * ((A + 1) + (A - 1) * c - beta),
                       (A + 1) - (A - 1) * c + beta, 2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - beta);
}

CookbookBiquad::Raw CookbookBiquad::lowCut (double sampleRate, double frequency, double q) noexcept
{
    const auto [k, c] = bilinearOf (tangentOf (sampleRate, frequency), q);
    // The numerator sums to zero, which blocks 0 Hz; the gain at half the rate is 1.
    return { c, -2 * c, c, 1.0, 2 * c * (k * k - 1), c * (1 - k / q + k * k) };
}

CookbookBiquad::Raw CookbookBiquad::highCut (double sampleRate, double frequency, double q) noexcept
{
    const auto [n, c] = bilinearOf (1.0 / tangentOf (sampleRate, frequency), q);
    // Takes the tangent's reciprocal, so the frequency must lie above 0. The numerator vanishes at
    // half the rate, and the gain at 0 Hz is 1.
    return { c, 2 * c, c, 1.0, 2 * c * (1 - n * n), c * (1 - n / q + n * n) };
}

CookbookBiquad::Raw CookbookBiquad::bandPass (double sampleRate, double frequency, double q) noexcept
{
    const auto [n, c] = bilinearOf (1.0 / tangentOf (sampleRate, frequency), q);
    // The opposite outer terms cancel at 0 Hz and at half the rate; at the centre frequency the
    // gain is 1 for any usable q.
    return { c * n / q, 0.0, -c * n / q, 1.0, 2 * c * (1 - n * n), c * (1 - n / q + n * n) };
}
