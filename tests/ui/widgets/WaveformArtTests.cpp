/*
 * Measures the paths waveformart::buildBurst draws in one fixed area, as lists of points. The
 * checks cover both ends resting on the centre line, pulse and phase being ignored without a beat,
 * and the height of the peak for a given amplitude.
 */
#include <gtest/gtest.h>

#include "ui/widgets/WaveformArt.h"

namespace
{
std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    // For a start or a line x1 and y1 are the end point, but for a curve they are a control point,
    // so the list suits straight segments.
    for (juce::Path::Iterator it (path); it.next();)
        points.push_back ({ it.x1, it.y1 });
    return points;
}

const juce::Rectangle<float> area { 40.0f, 100.0f, 200.0f, 16.0f };
} // namespace

TEST (WaveformArt, TheBurstRestsOnItsCentreLineAtBothEnds)
{
    for (const auto& [active, pulse, phase] : { std::tuple (false, 0.0f, 0.0f), std::tuple (true, 0.7f, 0.3f), std::tuple (true, 1.0f, 0.9f) })
    {
        const auto points = pointsOf (waveformart::buildBurst (area, 0.5f, active, pulse, phase));
        ASSERT_EQ (points.size(), 15u);
        for (const auto i : { 0, 1, 13, 14 })
            EXPECT_FLOAT_EQ (points[(size_t) i].y, area.getCentreY()) << i;
        EXPECT_FLOAT_EQ (points.front().x, area.getX());
        EXPECT_FLOAT_EQ (points.back().x, area.getRight());
    }
}

TEST (WaveformArt, WithoutABeatPulseAndPhaseChangeNothing)
{
    const auto still = pointsOf (waveformart::buildBurst (area, 0.5f, false, 0.0f, 0.0f));
    EXPECT_EQ (pointsOf (waveformart::buildBurst (area, 0.5f, false, 0.9f, 0.4f)), still);
    EXPECT_NE (pointsOf (waveformart::buildBurst (area, 0.5f, true, 0.9f, 0.4f)), still);
}

TEST (WaveformArt, TheSeventhPointReachesTheTopAtFullAmplitude)
{
    const auto full = pointsOf (waveformart::buildBurst (area, 1.0f, false, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ (full[6].y, area.getY()) << "heights are drawn upwards";
    EXPECT_GT (full[7].y, area.getCentreY());

    const auto half = pointsOf (waveformart::buildBurst (area, 0.5f, false, 0.0f, 0.0f));
    // Half of the 8 pixels above the centre: 108 - 4 = 104.
    EXPECT_FLOAT_EQ (half[6].y, area.getY() + area.getHeight() / 4.0f);

    // A full pulse lifts the base amplitude to 1, give or take the wobble.
    const auto swollen = pointsOf (waveformart::buildBurst (area, 0.5f, true, 1.0f, 0.25f));
    // The wobble may take a tenth of the half height, 0.8 pixels here.
    EXPECT_NEAR (swollen[6].y, area.getY(), 0.1f * area.getHeight() / 2.0f + 1.0e-4f);
}
