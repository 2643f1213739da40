#include "dsp/pitch/vocoder/F0Analysis.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace vocoder;

namespace
{
F0EstimateOption defaults()
{
    F0EstimateOption option {};
    InitializeF0EstimateOption (&option);
    return option;
}

std::vector<double> toDouble (const juce::AudioBuffer<float>& buffer)
{
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
}

std::vector<double> voice (double f0, int rate, int length)
{
    return toDouble (Signals::harmonicComplex (1, length, f0, rate));
}

/** The EstimateF0 contour of a signal, over an array that held something else before. */
std::vector<double> estimate (const std::vector<double>& x, int rate, const F0EstimateOption& option = defaults())
{
    const int frames = GetFrameCountForF0 (rate, (int) x.size(), option.frame_period);
    std::vector<double> times ((size_t) frames, -1.0), f0 ((size_t) frames, 123.0);
    EstimateF0 (x.data(), (int) x.size(), rate, &option, times.data(), f0.data());
    for (int i = 0; i < frames; ++i)
        EXPECT_DOUBLE_EQ (times[(size_t) i], i * option.frame_period / 1000.0);
    return f0;
}

double refineOne (const std::vector<double>& x, int rate, double time, double initial)
{
    double refined = -1.0;
    RefineF0 (x.data(), (int) x.size(), rate, &time, &initial, 1, &refined);
    return refined;
}

constexpr int stabilitySpan = 7; // frames, with the default 71 Hz floor and 5 ms frames
} // namespace

TEST (VocoderF0Analysis, OptionsFramesAndBands)
{
    const auto option = defaults();
    EXPECT_EQ (option.f0_floor, 71.0);
    EXPECT_EQ (option.f0_ceil, 800.0);
    EXPECT_EQ (option.channels_in_octave, 2.0);
    EXPECT_EQ (option.frame_period, 5.0);
    EXPECT_EQ (option.speed, 1);
    EXPECT_EQ (option.allowed_range, 0.1);

    // The Character worker's windows: 8192 samples at 44.1 and 48 kHz, 16384 at 88.2 and 96 kHz.
    const std::tuple<int, int, int> frames[] = { { 44100, 8192, 38 }, { 48000, 8192, 35 }, { 88200, 16384, 38 }, { 96000, 16384, 35 }, { 44100, 0, 1 }, { 0, 100, 0 } };
    for (const auto& [rate, length, expected] : frames)
        EXPECT_EQ (GetFrameCountForF0 (rate, length, 5.0), expected) << rate << " Hz, " << length;

    const auto bands = GetF0BandBoundaries (&option);
    const double expected[] = { 100.4, 142.0, 200.8, 284.0, 401.6, 568.0, 803.3 };
    ASSERT_EQ (bands.size(), std::size (expected));
    for (size_t i = 0; i < bands.size(); ++i)
        EXPECT_NEAR (bands[i], expected[i], 0.05) << "band " << i;
}

TEST (VocoderF0Analysis, ZeroCrossingIntervalsOfASine)
{
    const double rate = 8000.0, hz = 123.0;
    std::vector<double> x (4000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin (2.0 * std::numbers::pi * hz * ((double) i - 10.3) / rate);

    std::vector<double> locations (x.size()), f0 (x.size());
    const int count = ZeroCrossingEngine (x.data(), (int) x.size(), rate, locations.data(), f0.data());
    ASSERT_EQ (count, 60); // 61 falling crossings in half a second of 123 Hz

    // Falling crossings at 10.3 samples + (k + 0.5) periods; each interval is located halfway between two.
    for (int k = 0; k < count; ++k)
    {
        EXPECT_NEAR (f0[(size_t) k], hz, 0.05) << k;
        EXPECT_NEAR (locations[(size_t) k] * rate, 10.3 + (k + 1.0) * rate / hz, 0.05) << k;
    }

    const double flat[] = { 1.0, 1.0, -1.0, -1.0 };
    EXPECT_EQ (ZeroCrossingEngine (flat, 4, rate, locations.data(), f0.data()), 0);
}

TEST (VocoderF0Analysis, SilenceConstantAndShortSignalsAreUnvoiced)
{
    for (const int rate : { 44100, 48000 })
    {
        const std::vector<double> silence (8192, 0.0), constant (8192, 0.3);
        for (const auto& x : { silence, constant })
            for (const double f0 : estimate (x, rate))
                EXPECT_EQ (f0, 0.0);

        // No more frames than the stability check spans: the whole contour is written as unvoiced.
        const int shortLength = (stabilitySpan - 1) * rate / 200; // 7 frames
        const auto tooShort = estimate (voice (200.0, rate, shortLength), rate);
        ASSERT_EQ ((int) tooShort.size(), stabilitySpan);
        for (const double f0 : tooShort)
            EXPECT_EQ (f0, 0.0);
    }
}

TEST (VocoderF0Analysis, EdgeFramesAreFilledOnlyByTheExtensions)
{
    const int rate = 44100;
    const auto steady = estimate (voice (200.0, rate, 8192), rate);

    // The stability check clears the first and last frames; the backward extension refills them down to frame 1,
    // the forward extension up to the last frame, each within the allowed range of its neighbour.
    EXPECT_EQ (steady.front(), 0.0);
    for (size_t i = 1; i < steady.size(); ++i)
    {
        const bool edge = i < stabilitySpan || i + stabilitySpan >= steady.size();
        EXPECT_NEAR (steady[i], 200.0, edge ? 10.0 : 1.0) << "frame " << i;
    }

    // Voiced only in the middle: the extensions stop where the candidates stop, so the edges stay unvoiced.
    auto middle = voice (200.0, rate, 8192);
    std::fill (middle.begin(), middle.begin() + 2500, 0.0);
    std::fill (middle.end() - 2500, middle.end(), 0.0);
    const auto contour = estimate (middle, rate);
    for (int i = 0; i < stabilitySpan; ++i)
    {
        EXPECT_EQ (contour[(size_t) i], 0.0) << "frame " << i;
        EXPECT_EQ (contour[contour.size() - 1 - (size_t) i], 0.0) << "frame from the end " << i;
    }
    EXPECT_NEAR (contour[contour.size() / 2], 200.0, 2.0);
}

TEST (VocoderF0Analysis, DecimatedEstimateFindsTheSameF0)
{
    auto option = defaults();
    option.speed = 4;
    const auto contour = estimate (voice (150.0, 44100, 16384), 44100, option);
    for (size_t i = stabilitySpan; i + stabilitySpan < contour.size(); ++i)
        EXPECT_NEAR (contour[i], 150.0, 3.0) << "frame " << i;
}

TEST (VocoderF0Analysis, RefinementLimits)
{
    const int rate = 44100;
    const auto x = voice (200.0, rate, 8192);

    // Out of range: 0.
    for (const double initial : { 0.0, 30.0, 40.0, rate / 12.0 + 0.01, 5000.0 })
        EXPECT_EQ (refineOne (x, rate, 0.09, initial), 0.0) << initial;

    // Close to the truth: refined to it.
    for (const double initial : { 185.0, 200.0, 215.0 })
        EXPECT_NEAR (refineOne (x, rate, 0.09, initial), 200.0, 0.5) << initial;

    // A refinement never moves the F0 by more than 20 %: it gives the initial F0 back instead.
    for (double initial = 100.0; initial <= 400.0; initial += 5.0)
    {
        const double refined = refineOne (x, rate, 0.09, initial);
        EXPECT_TRUE (refined == initial || std::abs (refined - initial) <= 0.2 * initial) << initial << " refined to " << refined;
    }
    EXPECT_EQ (refineOne (x, rate, 0.09, 150.0), 150.0);
}
