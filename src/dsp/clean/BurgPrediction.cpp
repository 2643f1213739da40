/*
 * Fits a prediction-error filter to a context and runs it forward to continue the signal. The fit
 * raises the order one step at a time, choosing a reflection coefficient from the forward and
 * backward errors and then updating both; extend() feeds its own outputs back as input.
 */
#include "dsp/clean/BurgPrediction.h"

#include <algorithm>

namespace ZuvovIvez::BurgPrediction
{

Coefficients fit (const Context& context) noexcept
{
    std::array<double, contextLength> forward {}, backward {};
    std::copy (context.begin(), context.end(), forward.begin());
    std::copy (context.begin(), context.end(), backward.begin());

    Coefficients a {};
    a[0] = 1.0;

    for (int m = 0; m < order; ++m)
    {
        double num = 0.0, den = 0.0;

        for (int n = m + 1; n < contextLength; ++n)
        {
            num += forward[(size_t) n] * backward[(size_t) n - 1];
            den += forward[(size_t) n] * forward[(size_t) n] + backward[(size_t) n - 1] * backward[(size_t) n - 1];
        }

        // A silent context leaves k at 0, so the prediction is silence too. The clamp keeps the
        // magnitude of k below 1, and with it the filter stable.
        const auto k = std::clamp (den > 1.0e-20 ? -2.0 * num / den : 0.0, -0.999, 0.999);
        // The update pairs mirrored coefficients: at m = 2, a[1] needs the old a[2] and a[2] the
        // old a[1], hence the copy.
        const auto previous = a;

        for (int i = 1; i <= m; ++i)
            a[(size_t) i] += k * previous[(size_t) (m + 1 - i)];

        a[(size_t) m + 1] = k;

        // Runs downward because each step reads backward[n - 1], which must still hold the
        // previous order's value.
        for (int n = contextLength - 1; n > m; --n)
        {
            const auto f = forward[(size_t) n];
            forward[(size_t) n] = f + k * backward[(size_t) n - 1];
            backward[(size_t) n] = backward[(size_t) n - 1] + k * f;
        }
    }

    return a;
}

void extend (const Context& context, const Coefficients& a, float* out, int count) noexcept
{
    count = std::clamp (count, 0, contextLength);

    for (int j = 0; j < count; ++j)
    {
        double sum = 0.0;

        for (int i = 1; i <= order; ++i)
        {
            // A negative index counts back from the context's end: j = 0, i = 1 reads context[63],
            // the newest sample.
            const int back = j - i;
            sum += a[(size_t) i] * (double) (back >= 0 ? out[back] : context[(size_t) (contextLength + back)]);
        }

        out[j] = std::clamp ((float) -sum, -limit, limit);
    }
}

} // namespace ZuvovIvez::BurgPrediction
