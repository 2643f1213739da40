#include "dsp/clean/BurgPrediction.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZuvovIvez;

namespace
{
/** Two sines at 440 and 1700 Hz (48 kHz), sample n. */
float twoSines (int n)
{
    return 0.4f * (float) std::sin (0.0575958653 * n) + 0.2f * (float) std::sin (0.2225294 * n + 1.0);
}
} // namespace

TEST (BurgPrediction, ContinuesASumOfSinesOverHalfTheWidestRepair)
{
    // 64 samples hold little more than half a period of the lower sine, so the fit drifts after a while; a repair
    // leans on each side's prediction for the half of the stretch nearest to it, at most 16 slots.
    BurgPrediction::Context context {};
    for (int n = 0; n < BurgPrediction::contextLength; ++n)
        context[(size_t) n] = twoSines (n);

    float predicted[16];
    BurgPrediction::extend (context, BurgPrediction::fit (context), predicted, 16);

    for (int j = 0; j < 16; ++j)
        EXPECT_NEAR (predicted[j], twoSines (BurgPrediction::contextLength + j), 3.0e-3f) << j;
}

TEST (BurgPrediction, SilencePredictsSilenceAndGrowthIsHeldAtTheLimit)
{
    BurgPrediction::Context silence {};
    const auto flat = BurgPrediction::fit (silence);
    EXPECT_EQ (flat[0], 1.0);
    for (size_t i = 1; i < flat.size(); ++i)
        EXPECT_EQ (flat[i], 0.0);

    float predicted[8];
    BurgPrediction::extend (silence, flat, predicted, 8);
    for (float p : predicted)
        EXPECT_EQ (p, 0.0f);

    // A sine swelling by 8 % a sample would leave the range within a few samples.
    BurgPrediction::Context swelling {};
    for (int n = 0; n < BurgPrediction::contextLength; ++n)
        swelling[(size_t) n] = 1.0e-3f * std::pow (1.08f, (float) n) * std::cos (0.3f * (float) n);

    float grown[32];
    BurgPrediction::extend (swelling, BurgPrediction::fit (swelling), grown, 32);
    for (float p : grown)
    {
        EXPECT_TRUE (std::isfinite (p));
        EXPECT_LE (std::abs (p), BurgPrediction::limit);
    }
}
