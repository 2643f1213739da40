#include "dsp/common/CookbookBiquad.h"

#include "dsp/common/DecibelGain.h"

#include <cmath>

namespace
{
struct Shape
{
    double A, cosW, alpha;
};

Shape shapeOf (double sampleRate, double frequency, double q, double gainDb) noexcept
{
    const auto linear = DecibelGain::toGain (gainDb);
    const auto w0 = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    return { std::sqrt (std::max (1.0e-15, linear)), std::cos (w0), std::sin (w0) / (2.0 * q) };
}

/** Normalised by a0 in double precision, then stored as floats. */
CookbookBiquad::Raw toFloat (double b0, double b1, double b2, double a0, double a1, double a2) noexcept
{
    return { (float) (b0 / a0), (float) (b1 / a0), (float) (b2 / a0), 1.0f, (float) (a1 / a0), (float) (a2 / a0) };
}
} // namespace

CookbookBiquad::Raw CookbookBiquad::lowShelf (double sampleRate, double frequency, double q, double gainDb) noexcept
{
    const auto [A, c, alpha] = shapeOf (sampleRate, frequency, q, gainDb);
    const auto s = 2.0 * std::sqrt (A) * alpha;
    return toFloat (A * ((A + 1) - (A - 1) * c + s), 2 * A * ((A - 1) - (A + 1) * c), A * ((A + 1) - (A - 1) * c - s),
                    (A + 1) + (A - 1) * c + s, -2 * ((A - 1) + (A + 1) * c), (A + 1) + (A - 1) * c - s);
}

CookbookBiquad::Raw CookbookBiquad::peaking (double sampleRate, double frequency, double q, double gainDb) noexcept
{
    const auto [A, c, alpha] = shapeOf (sampleRate, frequency, q, gainDb);
    return toFloat (1 + alpha * A, -2 * c, 1 - alpha * A, 1 + alpha / A, -2 * c, 1 - alpha / A);
}

CookbookBiquad::Raw CookbookBiquad::highShelf (double sampleRate, double frequency, double q, double gainDb) noexcept
{
    const auto [A, c, alpha] = shapeOf (sampleRate, frequency, q, gainDb);
    const auto s = 2.0 * std::sqrt (A) * alpha;
    return toFloat (A * ((A + 1) + (A - 1) * c + s), -2 * A * ((A - 1) + (A + 1) * c), A * ((A + 1) + (A - 1) * c - s),
                    (A + 1) - (A - 1) * c + s, 2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - s);
}
