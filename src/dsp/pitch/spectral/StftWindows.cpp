/*
 * Builds the STFT's windows and fits them to a hop. A fill function writes the shape with its
 * centre at 1, the normalisation then rescales it for one particular hop, and the peak search
 * reads the finished samples.
 */
#include "dsp/pitch/spectral/StftWindows.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace spectral::linear::windows
{
// The floor of 2 keeps the square root real. A bandwidth of 1 widens to exactly 2 and gives beta
// 0, a flat window; 4 gives about 5.74.
double kaiserBeta (double bandwidth) noexcept
{
    const auto widened = bandwidth + 8.0 / ((bandwidth + 3.0) * (bandwidth + 3.0)) + 0.25 * std::max (3.0 - bandwidth, 0.0);
    const auto b = std::max (widened, 2.0);
    return std::numbers::pi * std::sqrt (b * b / 4.0 - 1.0);
}

double besselI0 (double x) noexcept
{
    const auto quarterSquare = x * x / 4.0;
    double sum = 1.0, term = 1.0;

    for (int k = 1;; ++k)
    {
        term *= quarterSquare / ((double) k * (double) k);

        // Terms only shrink once k passes x / 2, so the first small one ends the sum. For x = 2 it
        // stops at k = 5 with about 2.2795.
        if (term <= 1.0e-4)
            return sum;

        sum += term;
    }
}

void fillKaiser (float* window, std::size_t n, double bandwidth) noexcept
{
    const auto beta = kaiserBeta (bandwidth);
    const auto scale = 1.0 / besselI0 (beta);
    // Odd lengths are symmetric about the middle sample; even ones start at r = -1 and peak at n /
    // 2.
    const auto shift = n % 2 == 1 ? 1.0 : 0.0;

    for (std::size_t i = 0; i < n; ++i)
    {
        const auto r = (2.0 * (double) i + shift) / (double) n - 1.0;
        window[i] = (float) (besselI0 (beta * std::sqrt (std::max (0.0, 1.0 - r * r))) * scale);
    }
}

void fillApproximateConfinedGaussian (float* window, std::size_t n, double bandwidth) noexcept
{
    const auto sigma = 0.3 / std::sqrt (bandwidth);
    const auto gaussian = [sigma] (double x)
    { return std::exp (-x * x * 0.0625 / (sigma * sigma)); };

    // This s makes the window exactly 0 at r = -1 and r = 1, and norm makes it 1 at r = 0.
    const auto s = gaussian (1.0) / (gaussian (3.0) + gaussian (1.0));
    const auto norm = 1.0 / (gaussian (0.0) - 2.0 * s * gaussian (2.0));
    // For even n the peak falls at n / 2 - 1, one sample before the Kaiser window's.
    const auto shift = n % 2 == 1 ? 1.0 : 2.0;

    for (std::size_t i = 0; i < n; ++i)
    {
        const auto r = (2.0 * (double) i + shift) / (double) n - 1.0;
        window[i] = (float) (norm * (gaussian (r) - s * (gaussian (r - 2.0) + gaussian (r + 2.0))));
    }
}

void normaliseForPerfectReconstruction (float* window, std::size_t n, std::size_t interval) noexcept
{
    for (std::size_t c = 0; c < interval && c < n; ++c)
    {
        double sum = 0.0;

        for (auto i = c; i < n; i += interval)
            sum += (double) window[i] * (double) window[i];

        // A class of zeros cannot be scaled to 1 and stays as it is.
        if (sum <= 0.0)
            continue;

        const auto scale = (float) (1.0 / std::sqrt (sum));

        for (auto i = c; i < n; i += interval)
            window[i] *= scale;
    }
}

std::size_t peakIndex (const float* window, std::size_t n) noexcept
{
    // Starting at the centre lets it win ties, so a flat window reports n / 2.
    auto peak = n / 2;

    if (n == 0)
        return peak;

    for (std::size_t i = 0; i < n; ++i)
        if (window[i] > window[peak])
            peak = i;

    return peak;
}
} // namespace spectral::linear::windows
