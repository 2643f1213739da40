#include "dsp/pitch/spectral/ResizableStft.h"
#include "dsp/pitch/spectral/StftWindows.h"
#include "dsp/pitch/spectral/StretcherSizes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

using namespace spectral::linear;

namespace
{
using Stft = DynamicSTFT<float, false, 1>;

/** The largest deviation from 1 of the sum of squares over each residue class of the hop. */
double worstResidueSumError (const std::vector<float>& window, std::size_t interval)
{
    double worst = 0.0;

    for (std::size_t c = 0; c < interval; ++c)
    {
        double sum = 0.0;

        for (auto i = c; i < window.size(); i += interval)
            sum += (double) window[i] * (double) window[i];

        worst = std::max (worst, std::abs (sum - 1.0));
    }

    return worst;
}
} // namespace

TEST (StftWindows, KaiserBetaFollowsTheBandwidth)
{
    EXPECT_NEAR (windows::kaiserBeta (4.0), 5.7356, 1.0e-4);
    EXPECT_NEAR (windows::kaiserBeta (2646.0 / 662.0), 5.7305, 1.0e-4);

    // A bandwidth that stays below 2 after widening is raised to 2: beta 0, a flat window.
    EXPECT_DOUBLE_EQ (windows::kaiserBeta (0.5), 0.0);

    EXPECT_NEAR (windows::besselI0 (0.0), 1.0, 0.0);
    EXPECT_NEAR (windows::besselI0 (5.7356), 52.8532, 1.0e-3);
}

TEST (StftWindows, StretcherWindowsReconstructPerfectlyWithTheirPeakAtBothOffsets)
{
    for (const auto& sizes : StretcherSizes::commonRates)
    {
        SCOPED_TRACE (sizes.rate);
        Stft stft;
        stft.configure (1, 1, sizes.block, sizes.interval + 1);

        // The configuration's own quarter-block ACG window is normalised too.
        EXPECT_LT (worstResidueSumError (stft.synthesisWindow(), sizes.block / 4), 1.0e-5);

        stft.setInterval (sizes.interval, Stft::WindowShape::kaiser);
        stft.reset (0.1f);

        const auto& window = stft.synthesisWindow();
        EXPECT_LT (worstResidueSumError (window, sizes.interval), 1.0e-5);
        EXPECT_EQ (stft.analysisWindow(), window);

        const auto peak = (std::size_t) (std::max_element (window.begin(), window.end()) - window.begin());
        EXPECT_EQ (window[stft.analysisOffset()], window[peak]);
        EXPECT_EQ (stft.analysisOffset(), stft.synthesisOffset());
        EXPECT_NEAR ((double) stft.analysisOffset(), (double) sizes.block / 2.0, (double) sizes.interval);
    }
}

TEST (StftWindows, KaiserShapeBeforeNormalisationPeaksAtOneInTheCentre)
{
    std::vector<float> window (2880);
    windows::fillKaiser (window.data(), window.size(), 4.0);

    EXPECT_FLOAT_EQ (window[1440], 1.0f);
    EXPECT_EQ (windows::peakIndex (window.data(), window.size()), 1440u);
    EXPECT_NEAR (window[0], 1.0 / windows::besselI0 (windows::kaiserBeta (4.0)), 1.0e-7);
    EXPECT_FLOAT_EQ (window[1000], window[1880]); // symmetric about the centre for an even length
}

// The windows are computed once per process and shared by every transform: transforms configured on several threads
// at once (hosts load instances in parallel) each get the windows the shapes give, whether computed then or earlier,
// and the analysis-free form keeps its unnormalised window apart from the normalised one.
TEST (StftWindows, TransformsConfiguredOnSeveralThreadsAtOnceAllGetTheWindowsTheirShapeGives)
{
    const auto& sizes = StretcherSizes::commonRates[0];
    std::vector<float> expected (sizes.block), unnormalised (sizes.block);
    windows::fillKaiser (unnormalised.data(), sizes.block, (double) sizes.block / (double) sizes.interval);
    expected = unnormalised;
    windows::normaliseForPerfectReconstruction (expected.data(), sizes.block, sizes.interval);

    constexpr int threads = 4;
    std::vector<Stft> analysing (threads), synthesisOnly (threads);
    std::vector<std::thread> configuring;
    for (int t = 0; t < threads; ++t)
        configuring.emplace_back ([&, t]
                                  {
                                      for (auto [stft, analysisChannels] : { std::pair { &analysing[(size_t) t], 1 }, { &synthesisOnly[(size_t) t], 0 } })
                                      {
                                          stft->configure ((std::size_t) analysisChannels, 1, sizes.block, sizes.interval + 1);
                                          stft->setInterval (sizes.interval, Stft::WindowShape::kaiser);
                                      } });
    for (auto& thread : configuring)
        thread.join();

    for (int t = 0; t < threads; ++t)
    {
        EXPECT_EQ (analysing[(size_t) t].synthesisWindow(), expected) << "thread " << t;
        EXPECT_EQ (analysing[(size_t) t].analysisWindow(), expected) << "thread " << t;
        EXPECT_EQ (synthesisOnly[(size_t) t].synthesisWindow(), unnormalised) << "thread " << t;
        EXPECT_EQ (synthesisOnly[(size_t) t].analysisWindow(), std::vector<float> (sizes.block, 1.0f)) << "thread " << t;
    }
}
