#include "dsp/pitch/vocoder/WindowedWaveform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

using namespace vocoder;

namespace
{
struct Cut
{
    std::vector<double> frame;
    int length;
};

Cut cut (const std::vector<double>& x, double f0, double t, const FrameWindow& window)
{
    RandnState noise {};
    randn_reseed (&noise);
    WindowedWaveform windower;
    Cut result { std::vector<double> (512, 7.0), 0 };
    result.length = windower.cut (x.data(), (int) x.size(), 8000, f0, t, window, &noise, result.frame.data(), 512);
    return result;
}
} // namespace

TEST (VocoderWindowedWaveform, FramesAreCentredSymmetricAndFreeOfTheirWeightedMean)
{
    struct Case
    {
        FrameWindow window;
        double f0, t;
        int length; // 2 round (periods x 8000 / f0 / 2) + 1
    };
    const Case cases[] = {
        { { FrameWindow::Shape::hanning, 3.0, true, 0.0 }, 200.0, 0.02, 121 },
        { { FrameWindow::Shape::blackman, 4.0, false, 0.0 }, 250.0, 0.025, 129 },
        { { FrameWindow::Shape::hanning, 4.0, false, 0.0 }, 123.0, 0.0249, 261 },
    };

    for (const auto& c : cases)
    {
        const int centre = (int) std::lround (c.t * 8000.0 + 0.001), offset = 3;

        // A constant has nothing left once the weighted mean is gone.
        const auto flat = cut (std::vector<double> (400, 0.5), c.f0, c.t, c.window);
        ASSERT_EQ (flat.length, c.length);
        EXPECT_EQ (flat.frame[(size_t) c.length], 7.0); // nothing written past the frame
        for (int k = 0; k < c.length; ++k)
            EXPECT_NEAR (flat.frame[(size_t) k], 0.0, 1.0e-15) << k;

        // An impulse shows where the window sits, and the rest of the frame is minus the symmetric window.
        std::vector<double> impulse (400, 0.0);
        impulse[(size_t) (centre + offset)] = 1.0;
        const auto pulse = cut (impulse, c.f0, c.t, c.window);
        const int half = c.length / 2;
        EXPECT_EQ (std::max_element (pulse.frame.begin(), pulse.frame.begin() + c.length) - pulse.frame.begin(), half + offset);
        EXPECT_NEAR (std::accumulate (pulse.frame.begin(), pulse.frame.begin() + c.length, 0.0), 0.0, 1.0e-12);
        for (int k = 0; k <= half; ++k)
            EXPECT_TRUE (k == offset || std::abs (pulse.frame[(size_t) (half + k)] - pulse.frame[(size_t) (half - k)]) <= 1.0e-15) << k;
    }
}

TEST (VocoderWindowedWaveform, PositionsBeforeTheSignalRepeatItsFirstSampleAndNoiseIsAdded)
{
    std::vector<double> impulse (400, 0.0);
    impulse[0] = 1.0;

    // At 0 s the window's first half reads sample 0 over and over, the second half reads zeros.
    const auto start = cut (impulse, 200.0, 0.0, { FrameWindow::Shape::hanning, 3.0, false, 0.0 });
    const int half = start.length / 2;
    for (int k = 1; k < start.length - 1; ++k)
        EXPECT_EQ (start.frame[(size_t) k] > 0.0, k <= half) << k;

    // Silence gets the noise, at its level, and still sums to 0.
    const auto quiet = cut (std::vector<double> (400, 0.0), 200.0, 0.02, { FrameWindow::Shape::blackman, 3.0, false, 1.0e-6 });
    const double rms = std::sqrt (std::inner_product (quiet.frame.begin(), quiet.frame.begin() + quiet.length, quiet.frame.begin(), 0.0) / quiet.length);
    EXPECT_GT (rms, 0.5e-6);
    EXPECT_LT (rms, 1.5e-6);
    EXPECT_NEAR (std::accumulate (quiet.frame.begin(), quiet.frame.begin() + quiet.length, 0.0), 0.0, 1.0e-18);
}
