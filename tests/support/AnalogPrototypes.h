#pragma once

#include <cmath>
#include <complex>

// The analog prototypes of the cookbook biquads, written independently of the code under test: each digital band is
// the bilinear transform of its prototype, warped so that its frequency f0 lands where it should, so its magnitude at
// hz equals the prototype's at s = j tan(pi hz / rate) / tan(pi f0 / rate).
namespace AnalogPrototypes
{
enum class Shape
{
    bell,
    lowShelf,
    highShelf,
    lowCut,
    highCut,
    bandPass
};

inline double magnitude (Shape shape, double rate, double f0, double q, double gainDb, double hz)
{
    const double pi = 3.14159265358979323846;
    const std::complex<double> s (0.0, std::tan (pi * hz / rate) / std::tan (pi * f0 / rate));
    const double A = std::pow (10.0, gainDb / 40.0);
    const double root = std::sqrt (A);

    switch (shape)
    {
        case Shape::bell:
            return std::abs ((s * s + s * (A / q) + 1.0) / (s * s + s / (A * q) + 1.0));
        case Shape::lowShelf:
            return std::abs (A * (s * s + s * (root / q) + A) / (A * s * s + s * (root / q) + 1.0));
        case Shape::highShelf:
            return std::abs (A * (A * s * s + s * (root / q) + 1.0) / (s * s + s * (root / q) + A));
        case Shape::lowCut:
            return std::abs (s * s / (s * s + s / q + 1.0));
        case Shape::highCut:
            return std::abs (1.0 / (s * s + s / q + 1.0));
        case Shape::bandPass:
        default:
            return std::abs ((s / q) / (s * s + s / q + 1.0));
    }
}
} // namespace AnalogPrototypes
