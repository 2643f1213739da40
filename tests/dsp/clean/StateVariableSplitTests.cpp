#include "dsp/clean/StateVariableSplit.h"
#include "support/HostSettings.h"
#include "support/Measures.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ZuvovIvez;

namespace
{
using HostSettings::rate;
constexpr double cornerHz = 3000.0;

struct SplitResponses
{
    std::vector<float> low, high, sum;
};

SplitResponses impulseResponses (int length = 8192)
{
    const auto coefficients = StateVariableSplit::make (cornerHz, rate, 1.41421f);
    StateVariableSplit::SplitState state {};
    SplitResponses r { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };

    for (int i = 0; i < length; ++i)
    {
        const auto bands = StateVariableSplit::split (coefficients, i == 0 ? 1.0f : 0.0f, state);
        r.low[(size_t) i] = bands.low;
        r.high[(size_t) i] = bands.high;
        r.sum[(size_t) i] = bands.low + bands.high;
    }

    return r;
}
} // namespace

TEST (StateVariableSplit, TheBandsCrossAtMinus6DecibelsAndSumToAFlatAllPass)
{
    const auto r = impulseResponses();
    const auto low = Measures::magnitudeResponse (r.low.data(), (int) r.low.size(), rate);
    const auto high = Measures::magnitudeResponse (r.high.data(), (int) r.high.size(), rate);
    const auto sum = Measures::magnitudeResponse (r.sum.data(), (int) r.sum.size(), rate);

    for (double hz = 20.0; hz < 22000.0; hz *= 1.1)
        ASSERT_NEAR (sum.decibelsAt (hz), 0.0, 0.01) << hz << " Hz";

    EXPECT_NEAR (low.decibelsAt (cornerHz), -6.02, 0.1);
    EXPECT_NEAR (high.decibelsAt (cornerHz), -6.02, 0.1);

    // Fourth order: two octaves away the other band is more than 40 dB down.
    EXPECT_LT (high.decibelsAt (cornerHz / 4.0), -40.0);
    EXPECT_LT (low.decibelsAt (cornerHz * 4.0), -40.0);
    EXPECT_NEAR (low.decibelsAt (cornerHz / 4.0), 0.0, 0.1);
}

TEST (StateVariableSplit, TheSumDelaysLowFrequenciesByAboutSevenSamples)
{
    // The centre of mass of an all-pass's impulse response is its group delay at DC: 2 sqrt 2 / (2 pi fc) seconds
    // for the fourth-order split, 7.2 samples at 3 kHz and 48 kHz.
    const auto r = impulseResponses();
    double moment = 0.0, area = 0.0;

    for (size_t i = 0; i < r.sum.size(); ++i)
    {
        moment += (double) i * r.sum[i];
        area += r.sum[i];
    }

    EXPECT_NEAR (area, 1.0, 1.0e-4);
    EXPECT_NEAR (moment / area, 7.2, 0.3);
}
