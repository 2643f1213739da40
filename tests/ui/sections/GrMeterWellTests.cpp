#include <gtest/gtest.h>

#include "ui/rig/ManualUiClock.h"
#include "ui/rig/Painting.h"
#include "ui/rig/RepaintLog.h"
#include "ui/sections/GrMeterWell.h"

#include <cmath>
#include <limits>

namespace
{
constexpr double tickMs = 16.0;

/** A well of the size on a stopped clock, stepped tick by tick. */
struct WellOnAClock
{
    ManualUiClock clock { 1000.0 };
    GrMeterWell well;

    explicit WellOnAClock (int width = 30, int height = 60) { well.setSize (width, height); }

    void tick (double afterMs = tickMs)
    {
        clock.advance (afterMs);
        UiTick::run (well);
    }

    void ticks (int count)
    {
        for (int i = 0; i < count; ++i)
            tick();
    }

    /** Brings the level to about the value and lets the peak line fall back under it: a pause at that level. */
    void settleAt (float value)
    {
        well.target = value;
        ticks (400);
    }
};

/** How far the painting's red channel stands above its blue one, averaged over a logical area: the meter colour's
    warmth, 0 for grey ink. */
float warmthOf (const Painting& painting, juce::Rectangle<float> area)
{
    const auto pixels = painting.pixelsOf (area);
    float sum = 0.0f;
    for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
        for (int x = pixels.getX(); x < pixels.getRight(); ++x)
        {
            const auto c = painting.image.getPixelAt (x, y);
            sum += (float) c.getRed() - (float) c.getBlue();
        }
    return sum / (float) juce::jmax (1, pixels.getWidth() * pixels.getHeight());
}

/** The average brightness (of the green channel) over a logical area. */
float brightnessOf (const Painting& painting, juce::Rectangle<float> area)
{
    const auto pixels = painting.pixelsOf (area);
    float sum = 0.0f;
    for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
        for (int x = pixels.getX(); x < pixels.getRight(); ++x)
            sum += (float) painting.image.getPixelAt (x, y).getGreen();
    return sum / (float) juce::jmax (1, pixels.getWidth() * pixels.getHeight());
}
} // namespace

TEST (GrMeterWell, TheColumnRisesOverThirtyAndFallsOverAHundredAndTwentyMilliseconds)
{
    WellOnAClock w;
    w.tick(); // priming: the first tick only starts the clock
    ASSERT_EQ (w.well.getLevel(), 0.0f);

    w.well.target = 1.0f;
    w.tick();
    EXPECT_NEAR (w.well.getLevel(), 1.0f - std::exp (-0.016f / 0.03f), 1.0e-4f); // 0.413
    w.ticks (9);
    EXPECT_GT (w.well.getLevel(), 0.99f);

    w.well.target = 0.0f;
    w.ticks (34);
    EXPECT_GE (w.well.getLevel(), 0.01f);
    w.tick();
    EXPECT_LT (w.well.getLevel(), 0.01f);

    // The first tick of a well counts as 1/60 s; a tick after a one-second stall as 0.05 s.
    WellOnAClock fresh;
    fresh.well.target = 1.0f;
    fresh.tick();
    EXPECT_NEAR (fresh.well.getLevel(), 1.0f - std::exp (-(1.0f / 60.0f) / 0.03f), 1.0e-4f);
    WellOnAClock stalled;
    stalled.tick();
    stalled.well.target = 1.0f;
    stalled.tick (1000.0);
    EXPECT_NEAR (stalled.well.getLevel(), 1.0f - std::exp (-0.05f / 0.03f), 1.0e-4f);
}

TEST (GrMeterWell, ThePeakLineHoldsThenFallsAndIsCapturedAgain)
{
    WellOnAClock w;
    w.tick();
    w.well.target = 0.6f;
    w.ticks (10); // still rising
    const auto peak = w.well.getPeakHold();
    ASSERT_NEAR (peak, 0.6f, 0.01f);
    ASSERT_EQ (peak, w.well.getLevel());
    EXPECT_FLOAT_EQ (w.well.getHoldLeft(), 0.65f);

    // Let go: the line holds for 0.65 s (40 ticks are 0.64 s) ...
    w.well.target = 0.0f;
    w.ticks (40);
    EXPECT_EQ (w.well.getPeakHold(), peak);
    // ... and falls a third of full scale per second from then on.
    w.ticks (1);
    EXPECT_NEAR (w.well.getPeakHold(), peak - 0.016f / 3.0f, 1.0e-5f);
    w.ticks (25); // 0.4 s more
    const auto falling = w.well.getPeakHold();
    EXPECT_NEAR (falling, peak - 26.0f * 0.016f / 3.0f, 1.0e-4f);
    EXPECT_GE (w.well.getHoldLeft(), 0.0f);

    // A level above the falling line takes it and holds again.
    w.well.target = 1.0f;
    w.ticks (3);
    EXPECT_EQ (w.well.getPeakHold(), w.well.getLevel());
    EXPECT_GT (w.well.getPeakHold(), falling);
    EXPECT_FLOAT_EQ (w.well.getHoldLeft(), 0.65f);

    // A target that is not a number counts as 0.
    for (const auto notANumber : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        w.settleAt (0.5f);
        w.well.target = notANumber;
        w.ticks (60);
        EXPECT_LT (w.well.getLevel(), 0.01f);
        EXPECT_TRUE (std::isfinite (w.well.getPeakHold()));
    }
}

TEST (GrMeterWell, RepaintsOnlyWhatMovedMoreThanAThousandth)
{
    WellOnAClock w;
    w.well.setVisible (true);
    RepaintLog log (w.well);
    w.tick();
    log.clear();
    w.well.target = 0.0009f; // never a thousandth away from what was painted
    w.ticks (100);
    EXPECT_TRUE (log.areas().empty());

    w.well.target = 0.5f;
    w.tick();
    EXPECT_EQ (log.areas(), (std::vector<juce::Rectangle<int>> { w.well.getLocalBounds() }));

    // Back at rest, the column and the peak line gone: nothing moves, nothing is repainted.
    w.well.target = 0.0f;
    w.ticks (600);
    log.clear();
    w.ticks (100);
    EXPECT_TRUE (log.areas().empty());
}

TEST (GrMeterWell, TheFullWellsPartsAtThePanelsSize)
{
    EXPECT_TRUE (GrMeterWell::isFullAt (30, 60));
    EXPECT_TRUE (GrMeterWell::isFullAt (26, 58));
    EXPECT_FALSE (GrMeterWell::isFullAt (25, 60));
    EXPECT_FALSE (GrMeterWell::isFullAt (30, 57));

    const auto layout = GrMeterWell::fullLayoutOf (30, 60);
    EXPECT_EQ (layout.well, juce::Rectangle<float> (6.5f, 15.0f, 17.0f, 43.5f));
    EXPECT_EQ (layout.bars, juce::Rectangle<float> (11.5f, 20.0f, 7.0f, 33.5f));
    EXPECT_FLOAT_EQ (layout.screenCorner, 4.8f);

    // Painted: the dark screen inside, the light bezel at its edge, "GR" above.
    WellOnAClock w;
    const auto painting = Painting::of (w.well, 2.0f);
    EXPECT_LT (brightnessOf (painting, { 13.0f, 30.0f, 4.0f, 10.0f }), 40.0f);
    EXPECT_GT (brightnessOf (painting, { 7.2f, 30.0f, 1.0f, 10.0f }), 150.0f);
    const auto opacityOf = [&painting] (juce::Rectangle<float> area)
    {
        const auto pixels = painting.pixelsOf (area);
        int opaque = 0;
        for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
            for (int x = pixels.getX(); x < pixels.getRight(); ++x)
                opaque += painting.image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
        return opaque;
    };
    EXPECT_GT (opacityOf ({ 8.0f, 1.0f, 14.0f, 12.0f }), 10) << "the caption";
    EXPECT_EQ (opacityOf ({ 0.0f, 20.0f, 5.0f, 30.0f }), 0) << "nothing beside the well";
}

TEST (GrMeterWell, ATinyLevelShowsAtLeastAHundredAndTwentiethOfTheColumn)
{
    // A tall well, so that 1/120 of its bar area is several pixels.
    const auto columnWarmth = [] (float level)
    {
        WellOnAClock w (30, 600);
        w.tick();
        w.well.target = level / (1.0f - std::exp (-0.016f / 0.03f));
        w.tick();
        EXPECT_NEAR (w.well.getLevel(), level, 1.0e-6f);
        const auto bars = GrMeterWell::fullLayoutOf (30, 600).bars;
        const auto painting = Painting::of (w.well, 2.0f);
        // 3 px above the bottom: inside a column of 1/120 (4.8 px), clear of the peak line at the bottom.
        return warmthOf (painting, { bars.getX() + 2.0f, bars.getBottom() - 3.5f, bars.getWidth() - 3.0f, 1.0f });
    };
    EXPECT_LT (columnWarmth (0.0004f), 10.0f) << "no column";
    EXPECT_GT (columnWarmth (0.001f), 60.0f) << "a column of 1/120";
}

TEST (GrMeterWell, GlowAndColoursFollowActiveAndTheLiveLook)
{
    const auto paint = [] (int width, int height, bool active, bool enabledLook, float level)
    {
        WellOnAClock w (width, height);
        w.well.active = active;
        w.well.enabledLook = enabledLook;
        w.settleAt (level);
        return Painting::of (w.well, 2.0f);
    };

    // The full well's glow spills past the bar area only while active and live.
    const auto bars = GrMeterWell::fullLayoutOf (30, 60).bars;
    const juce::Rectangle<float> besideTheColumn (bars.getX() - 1.0f, bars.getBottom() - 10.0f, 0.8f, 6.0f);
    const struct
    {
        bool active, enabledLook, glows;
    } cases[] = { { true, true, true }, { false, true, false }, { true, false, false } };
    for (const auto& c : cases)
    {
        const auto lit = warmthOf (paint (30, 60, c.active, c.enabledLook, 0.5f), besideTheColumn);
        const auto empty = warmthOf (paint (30, 60, c.active, c.enabledLook, 0.0f), besideTheColumn);
        EXPECT_EQ (lit > empty + 3.0f, c.glows) << c.active << c.enabledLook << " " << lit << " " << empty;
    }

    // Compact: the column in the meter colour while active, in grey ink while not.
    const juce::Rectangle<float> compactColumn (5.0f, 26.0f, 8.0f, 8.0f);
    EXPECT_GT (warmthOf (paint (20, 40, true, true, 0.5f), compactColumn), 60.0f);
    EXPECT_LT (std::abs (warmthOf (paint (20, 40, false, true, 0.5f), compactColumn)), 8.0f);

    // Without the live look the full well's scale lines keep 0.42 of their strength.
    const auto lineStrength = [&bars, &paint] (bool enabledLook)
    {
        const auto painting = paint (30, 60, true, enabledLook, 0.0f);
        const auto y = bars.getBottom() - 0.5f * bars.getHeight();
        return brightnessOf (painting, { bars.getX(), y - 0.5f, bars.getWidth(), 1.0f }) - brightnessOf (painting, { bars.getX(), y + 2.5f, bars.getWidth(), 1.0f });
    };
    const auto live = lineStrength (true);
    ASSERT_GT (live, 4.0f);
    EXPECT_NEAR (lineStrength (false) / live, 0.42f, 0.1f);
}
