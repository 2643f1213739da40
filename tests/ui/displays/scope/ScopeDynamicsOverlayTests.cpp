/*
 * These tests check the dynamics overlay, from its curve arithmetic and path building to the
 * finished pixels and the caches behind them. Most write readings straight into a scope's dynamics
 * history, paint the overlay without running a frame, and probe places worked out from the shared
 * layout. Expected pictures are often drawn by the same renderer, so they can be compared pixel
 * for pixel. The later tests count cache builds across repeated paintings, where the order of
 * paintings matters because each one leaves its pictures for the next.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeDynamicsHistory.h"
#include "ui/displays/scope/ScopeDynamicsOverlay.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopePaintCaches.h"
#include "ui/displays/scope/ScopeScene.h"
#include "ui/displays/scope/ScopeTestRig.h"
#include "ui/rig/ClipRegion.h"
#include "ui/rig/Drawing.h"
#include "ui/rig/ImageDifference.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"
#include "ui/theme/Shading.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
using namespace ScopeDynamicsOverlay;
using Ring = ScopeDynamicsHistory::Ring;

using ScopeScene::area;
// The geometry for the shared area. Probes take their positions from it, so they move along if the
// layout's proportions change.
const Layout layout { area };

/** A scope whose dynamics view is live with the stages asked for; every ring, smoothed value and hold at 0. */
struct DynamicsScope
{
    // Only the live flag and the two amounts are set; thresholds, ratios and knees keep their
    // construction values, which tests compare against when they change one setting.
    DynamicsScope (bool peakOn, bool levelOn)
    {
        auto& v = history().dynamicsView;
        v.dynLive = true;
        v.peakAmount = peakOn ? 0.5f : 0.0f;
        v.levelAmount = levelOn ? 0.5f : 0.0f;
    }

    ScopeDynamicsHistory& history() { return placed.scope.getDynamicsHistory(); }

    /** Fills each ring with one value: peak stage, level stage, total, level. */
    void fillRings (float peak, float levelGr, float total, float level)
    {
        // The values are indexed by ring number, so their order here has to match the order of the
        // Ring constants.
        const float values[] = { peak, levelGr, total, level };
        for (size_t ring = 0; ring < 4; ++ring)
            history().dynamicsHistory[ring].fill (values[ring]);
    }

    // Writes the smoothed values themselves, not the view's targets. As no frame runs before the
    // painting, the chips and bars show exactly these numbers.
    void smoothed (float peakDb, float levelDb, float totalDb)
    {
        history().dynPeakGrSmooth = peakDb;
        history().dynLevelGrSmooth = levelDb;
        history().dynTotalGrSmooth = totalDb;
    }

    Painting paint()
    {
        return drawing (area.getWidth(), area.getHeight(), [&] (juce::Graphics& g)
                        { placed.scope.drawDynamicsOverlay (g, area); });
    }

    // Constructed before the scope and destroyed after it, by declaration order.
    const ScopeSwitches switches;
    ScopeInEditor placed;
};

/** How many pixels of the logical area satisfy the test. */
int countPixels (const Painting& p, juce::Rectangle<float> logicalArea, const std::function<bool (juce::Colour)>& test)
{
    int count = 0;
    // The area is given in logical units and converted to the painting's pixels, so the same area
    // holds at other scales.
    const auto pixels = p.pixelsOf (logicalArea);
    for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
        for (int x = pixels.getX(); x < pixels.getRight(); ++x)
            count += test (p.image.getPixelAt (x, y)) ? 1 : 0;
    return count;
}

// Tells the orange of the peak stage and the total from the teal of the level stage. The chip
// colour 0xffff6b35, for example, has red 255 against green 107 and blue 53, so it passes both
// margins. Pixels with alpha 0x20 or less don't count.
bool warm (juce::Colour c)
{
    return c.getAlpha() > 0x20 && c.getRed() > c.getGreen() + 60 && c.getRed() > c.getBlue() + 100;
}

// Red has to be well below green here and well above it in the warm test, so no pixel can count as
// both.
bool isTeal (juce::Colour c)
{
    return c.getAlpha() > 0x20 && c.getGreen() > c.getRed() + 60 && c.getBlue() > c.getRed() + 40;
}

int strongestAlpha (const Painting& p, juce::Rectangle<float> logicalArea)
{
    // Uses the pixel walk for its side effect: the test records the highest alpha and returns
    // false, and the count is ignored.
    int alpha = 0;
    countPixels (p, logicalArea, [&] (juce::Colour c)
                 { alpha = std::max (alpha, (int) c.getAlpha()); return false; });
    return alpha;
}

/** The part of a painting within an area, as an image of its own. */
juce::Image cut (const juce::Image& image, juce::Rectangle<int> part)
{
    // A clipped JUCE image refers to its source's pixels; the copy makes the part independent of
    // it.
    return image.getClippedImage (part).createCopy();
}

/** The chip rows, from the top: where a chip stands when it is the row-th drawn. */
juce::Rectangle<int> chipRow (int row)
{
    // Rows are 15 px apart and chips 13 px high, which leaves 2 px between them: row 2 starts 30
    // px below the first.
    return { (int) layout.chipX(), (int) layout.chipTop() + 15 * row, 74, 13 };
}

/** The image with a chip drawn over it at that row, as a value chip shows its text. */
juce::Image withChip (const juce::Image& painted, int row, const juce::String& text, juce::Colour colour)
{
    // A juce::Image shares its pixels when copied by value. Without this copy the chip would be
    // drawn into the caller's reference picture and spoil later comparisons.
    auto image = painted.createCopy();
    juce::Graphics g (image);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x66));
    g.fillRoundedRectangle (chipRow (row).toFloat(), 4.0f);
    g.setColour (colour);
    g.setFont (CvFonts::mono (9.0f, true));
    g.drawText (text, chipRow (row), juce::Justification::centred, false);
    return image;
}

/** The colour of a fill over another, as the renderer lays them. */
juce::Colour laidOver (juce::Colour below, juce::Colour above)
{
    // Lets the renderer do the blending, so that the expected colour carries its rounding as well.
    return drawing (1, 1, [&] (juce::Graphics& g)
                    { g.fillAll (below); g.fillAll (above); })
        .image.getPixelAt (0, 0);
}
} // namespace

TEST (ScopeDynamicsOverlay, TheStaticCurveBendsAcrossTheKneeAndTheOperatingPointSitsOnIt)
{
    // A threshold of -18 dB, a ratio of 4 and a knee of 2 dB, which reaches from -19 to -17.
    const Stage stage { -18.0f, 4.0f, 2.0f };
    struct Case
    {
        float input, output;
    };
    // Outside the knee the curve is straight: 0 dB in gives -18 + 18 / 4 = -13.5. Within it the
    // reduction grows with the square of the distance from the knee's start, 0.75 x 1² / 4 =
    // 0.1875 dB at the threshold and 0.75 x 2² / 4 = 0.75 dB at its end, where it meets the
    // straight part at -17.75.
    for (const auto& c : { Case { -30.0f, -30.0f }, Case { -19.0f, -19.0f }, Case { -18.0f, -18.1875f }, Case { -17.0f, -17.75f }, Case { 0.0f, -13.5f } })
        EXPECT_FLOAT_EQ (outputDb (stage, c.input), c.output) << c.input;
    EXPECT_FLOAT_EQ (outputDb ({ -18.0f, 4.0f, 0.0f }, -18.0f), -18.0f) << "no knee: the corner itself";
    EXPECT_TRUE (hasCurve (stage));
    EXPECT_FALSE (hasCurve ({ -18.0f, 1.01f, 2.0f }));

    // The input is worked back from the reduction: 3 / (1 - 1/4) = 4 dB above the threshold.
    const auto working = operatingPoint (stage, 3.0f, true);
    ASSERT_TRUE (working.has_value());
    EXPECT_FLOAT_EQ (working->x, -14.0f) << "T + 4 dB at ratio 4 reduces by 3 dB";
    EXPECT_FLOAT_EQ (working->y, outputDb (stage, -14.0f));
    EXPECT_FLOAT_EQ (working->x - working->y, 3.0f);

    // At a ratio this near 1 the same division would put the point far off, so the threshold
    // stands in for it.
    const auto flat = operatingPoint ({ -18.0f, 1.01f, 2.0f }, 3.0f, true);
    ASSERT_TRUE (flat.has_value());
    EXPECT_EQ (flat->x, -18.0f) << "at the threshold";

    // 20 dB at ratio 1.5 would need an input 60 dB above the threshold, at +54 dB; the point stops
    // at 0 dB, the panel's end.
    const auto pinned = operatingPoint ({ -6.0f, 1.5f, 0.0f }, 20.0f, true);
    ASSERT_TRUE (pinned.has_value());
    EXPECT_EQ (pinned->x, 0.0f) << "held within the panel";

    // A point appears from somewhere between 0.04 and 0.05 dB of reduction, by magnitude, and not
    // at all when the last argument is false.
    EXPECT_FALSE (operatingPoint (stage, 0.04f, true).has_value());
    EXPECT_TRUE (operatingPoint (stage, -0.05f, true).has_value()) << "the size of the reduction counts";
    EXPECT_FALSE (operatingPoint (stage, 3.0f, false).has_value());
}

TEST (ScopeDynamicsOverlay, ATraceJoinsItsPointsByCubicsWhoseEndsStandInForThePointsBeyond)
{
    // Uneven heights give each neighbour its own effect on the control points. A control point
    // lies a sixth of the distance between the neighbours on either side away from its own point:
    // the first is (0, 0) + (6, 12) / 6 = (1, 2), the second (6, 12) - (12, 0) / 6 = (4, 12).
    const juce::Point<float> p[] = { { 0.0f, 0.0f }, { 6.0f, 12.0f }, { 12.0f, 0.0f }, { 18.0f, 24.0f } };
    juce::Path path;
    addSmoothCurve (path, p, 4);

    std::vector<std::array<juce::Point<float>, 3>> cubics;
    // Keeps the cubic elements, skipping the path's opening move. x1 and x2 are the control points
    // and x3 the end, so four points have to give three entries.
    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::cubicTo)
            cubics.push_back ({ juce::Point<float> { it.x1, it.y1 }, { it.x2, it.y2 }, { it.x3, it.y3 } });
    ASSERT_EQ (cubics.size(), 3u);
    EXPECT_EQ (cubics[0][0], p[0] + (p[1] - p[0]) / 6.0f) << "p(-1) is p(0)";
    EXPECT_EQ (cubics[0][1], p[1] - (p[2] - p[0]) / 6.0f);
    EXPECT_EQ (cubics[1][0], p[1] + (p[2] - p[0]) / 6.0f);
    EXPECT_EQ (cubics[2][1], p[3] - (p[3] - p[2]) / 6.0f) << "p(4) is p(3)";
    EXPECT_EQ (cubics[2][2], p[3]);
}

TEST (ScopeDynamicsOverlay, NothingIsDrawnUnlessTheViewIsLiveAndAStageIsOn)
{
    struct Case
    {
        bool live;
        float peakAmount, levelAmount;
        bool draws;
    };
    // An amount of 0.001 still counts as off and 0.002 as on, and one stage is enough to draw.
    for (const auto& c : { Case { false, 0.5f, 0.5f, false }, Case { true, 0.0f, 0.0f, false }, Case { true, 0.001f, 0.001f, false },
                           Case { true, 0.002f, 0.0f, true }, Case { true, 0.0f, 0.002f, true } })
    {
        // Rings and reductions hold readings in every case, so a blank painting can come only from
        // the live flag or the amounts.
        DynamicsScope s (true, true);
        s.fillRings (0.3f, 0.2f, 0.4f, 0.8f);
        s.smoothed (6.0f, 3.0f, 9.0f);
        auto& v = s.history().dynamicsView;
        v.dynLive = c.live;
        v.peakAmount = c.peakAmount;
        v.levelAmount = c.levelAmount;
        EXPECT_EQ (isBlank (s.paint(), 0), ! c.draws) << c.live << " " << c.peakAmount << " " << c.levelAmount;
    }
}

TEST (ScopeDynamicsOverlay, WithOnlyTheLevelStageOnNothingOfThePeakStageShowsButItsDimmedBar)
{
    const auto panel = juce::Rectangle<float> (layout.x, layout.y + 16.0f, layout.panelWidth, layout.h - 20.0f);
    // The place of PEAK with both stages on serves as origin for both paintings, because LEVEL is
    // expected to move up to it when the peak stage is off.
    const auto legendOrigin = ScopeTextPlaces::dynamicsLegend (layout.area(), true, true).peak->getPosition().toFloat();
    const juce::Rectangle<float> legend { legendOrigin.x, legendOrigin.y, 80.0f, 10.0f };
    const juce::Rectangle<float> peakLabel { layout.peakBarX(), layout.bottom - 12.0f, 5.0f, 10.0f };
    // The middle of the 5 px bar, 40 % of the way down, away from the bar's ends.
    const juce::Point<float> inPeakWell { layout.peakBarX() + 2.5f, layout.barTop() + 0.4f * layout.barHeight() };
    // Scans the legend in columns 1 px wide, from the left. Finding none gives -1, which fails the
    // lower bounds below instead of passing unseen.
    const auto leftmostTeal = [&] (const Painting& p)
    {
        for (float x = legend.getX(); x < legend.getRight(); x += 1.0f)
            if (countPixels (p, legend.withX (x).withWidth (1.0f), isTeal) > 0)
                return x;
        return -1.0f;
    };

    // Painted first with both stages on, to show that each probe does find what it looks for.
    // Without that, the zero counts for the level stage alone would prove little.
    DynamicsScope both (true, true);
    both.smoothed (3.2f, 1.0f, 4.2f);
    const auto bothShown = both.paint();
    EXPECT_GT (countPixels (bothShown, panel, warm), 20) << "the peak curve";
    EXPECT_GT (countPixels (bothShown, legend, warm), 5) << "PEAK";
    EXPECT_GE (leftmostTeal (bothShown), legendOrigin.x + 34.0f) << "LEVEL after PEAK";
    EXPECT_GE (strongestAlpha (bothShown, peakLabel), 0x80);

    DynamicsScope levelOnly (false, true);
    levelOnly.smoothed (0.0f, 1.0f, 0.1f); // a total that reads but lights no glow
    const auto shown = levelOnly.paint();
    EXPECT_EQ (countPixels (shown, panel, warm), 0) << "no peak curve or point";
    EXPECT_EQ (countPixels (shown, legend, warm), 0) << "no PEAK";
    const auto levelX = leftmostTeal (shown);
    EXPECT_GE (levelX, legendOrigin.x);
    EXPECT_LE (levelX, legendOrigin.x + 2.0f) << "LEVEL first in the legend";
    EXPECT_TRUE (pixelIs (shown, inPeakWell, juce::Colours::black.withAlpha ((juce::uint8) 0x4c), 1)) << "the peak bar's well";
    // The P stays readable with its stage off, though faint: its alpha lies between 0x10 and 0x26,
    // against 0x80 or more when on.
    EXPECT_GT (strongestAlpha (shown, peakLabel), 0x10);
    EXPECT_LE (strongestAlpha (shown, peakLabel), 0x26) << "P dimmed";
    // The expected chip is drawn over the same scope without readings, and only its row is
    // compared, since the bars and the operating point differ elsewhere.
    EXPECT_TRUE (samePixels (cut (shown.image, chipRow (0)), cut (withChip (DynamicsScope (false, true).paint().image, 0, "L 1.0 dB", HeaderLook::accentTeal), chipRow (0))))
        << "the level chip alone, on the first row; no GR chip after it";
    EXPECT_TRUE (samePixels (cut (shown.image, chipRow (1)), cut (DynamicsScope (false, true).paint().image, chipRow (1))));
}

TEST (ScopeDynamicsOverlay, ValueChipsTakeARowOnlyFromFiveHundredthsOfADecibel)
{
    DynamicsScope quiet (true, true);
    quiet.smoothed (0.0f, 0.0f, 0.0f);
    // The picture under the chips. The expected chips are laid onto it, so whatever else lies in
    // those rows is part of the comparison.
    const auto noChips = quiet.paint();

    struct Case
    {
        float peak, level, total;
        std::vector<std::pair<juce::String, juce::Colour>> rows;
    };
    // Rows are handed out in the order peak, level, total, and a missing chip leaves no gap: with
    // the peak at 0.04 dB the level chip moves up to the first row. A total of 0.05 dB takes no
    // row.
    const Case cases[] = {
        { 3.2f, 1.0f, 0.0f, { { "P 3.2 dB", HeaderLook::accentOrange }, { "L 1.0 dB", HeaderLook::accentTeal } } },
        { 0.04f, 1.0f, 0.0f, { { "L 1.0 dB", HeaderLook::accentTeal } } },
        { 3.2f, 0.0f, 0.0f, { { "P 3.2 dB", HeaderLook::accentOrange } } },
        { 3.2f, 1.0f, 4.2f, { { "P 3.2 dB", HeaderLook::accentOrange }, { "L 1.0 dB", HeaderLook::accentTeal }, { "GR 4.2 dB", juce::Colour (0xffff6b35) } } },
        { 3.2f, 1.0f, 0.05f, { { "P 3.2 dB", HeaderLook::accentOrange }, { "L 1.0 dB", HeaderLook::accentTeal } } },
    };
    for (const auto& c : cases)
    {
        DynamicsScope s (true, true);
        s.smoothed (c.peak, c.level, c.total);
        const auto shown = s.paint();
        // The top glow of a total reduction lies over the first rows; the rows below it are compared from the third.
        const auto firstCompared = c.total > 0.12f ? 2 : 0;
        auto expected = noChips.image;
        for (size_t row = 0; row < c.rows.size(); ++row)
            expected = withChip (expected, (int) row, c.rows[row].first, c.rows[row].second);
        // Runs to the fourth row, one more than the chips can fill, so that an unexpected extra
        // chip shows up as a difference from the empty picture.
        for (int row = firstCompared; row < 4; ++row)
            EXPECT_TRUE (samePixels (cut (shown.image, chipRow (row)), cut (expected, chipRow (row)))) << c.peak << " " << c.level << " " << c.total << " row " << row;
    }
}

TEST (ScopeDynamicsOverlay, TracesFollowTheirOwnRingsOverTheHistoryWidth)
{
    // Half way along the traces. With each ring filled with one value the traces are level, so one
    // column is enough to read their heights.
    const auto column = layout.x + 0.5f * layout.traceWidth;
    // Takes a value as a share of the height measured downwards from the top, as the reductions
    // are drawn: 0.5 is half way down.
    const auto strokeAt = [&] (const Painting& p, float value)
    { return p.image.getPixelAt ((int) column, (int) (layout.y + layout.h * value)); };

    DynamicsScope s (true, true);
    // The level has a scale of its own. Its entry of 0.9 stands for 0.9 x 60 - 60 = -6 dBFS and is
    // drawn over 24 dB, at 6 / 24 of the height.
    s.fillRings (0.1f, 0.2f, 0.5f, 0.9f); // the level at -6 dB stands at a quarter of the height
    const auto shown = s.paint();
    const auto total = strokeAt (shown, 0.5f);
    EXPECT_GE (total.getAlpha(), 0xa0) << "the total's core at y + h x T";
    EXPECT_TRUE (warm (total));
    EXPECT_LT (strokeAt (shown, 0.9f).getAlpha(), 0x40) << "not at the level's height";
    EXPECT_TRUE (isTeal (strokeAt (shown, 0.2f))) << "the level stage's reduction";
    EXPECT_TRUE (warm (strokeAt (shown, 0.1f))) << "the peak stage's reduction";
    EXPECT_GT (strokeAt (shown, 0.25f).getAlpha(), strokeAt (shown, 0.35f).getAlpha()) << "the level's stroke";

    const auto withLevel = [] (float level)
    {
        DynamicsScope quiet (true, true);
        quiet.fillRings (0.1f, 0.2f, 0.5f, level);
        return quiet.paint();
    };
    // An entry of 0.6 is -24 dBFS, the bottom of the 24 dB drawn, and anything lower is held
    // there. 0.7 is -18 dBFS and already lifts the trace.
    EXPECT_TRUE (samePixels (withLevel (0.0f).image, withLevel (0.6f).image)) << "-60 and -24 dBFS both on the bottom edge";
    EXPECT_FALSE (samePixels (withLevel (0.6f).image, withLevel (0.7f).image));

    // The oldest entry (at the write position) stands at the left edge, the newest at the right: a ring rising from
    // 0.25 to 0.75 over its age draws a straight rise.
    DynamicsScope ramp (true, false);
    auto& d = ramp.history();
    // A write position inside the ring makes the reading wrap: the oldest entry is in slot 100,
    // and age 156 falls in slot 0. Drawn in plain slot order the rise would break there.
    d.dynamicsHistoryIndex = 100;
    const auto valueAt = [] (float age)
    { return 0.25f + 0.5f * age / 255.0f; };
    for (int age = 0; age < 256; ++age)
        d.dynamicsHistory[Ring::totalRing][(size_t) ((100 + age) % 256)] = valueAt ((float) age);
    const auto rising = ramp.paint();
    // The ramp should pass about 0.376 of the height at age 64 and 0.626 at age 192. Two points on
    // either side of the middle also tell a rise from its mirror image.
    for (const auto age : { 64.0f, 192.0f })
    {
        const auto x = layout.x + layout.traceWidth * age / 255.0f;
        EXPECT_GE (rising.image.getPixelAt ((int) x, (int) (layout.y + layout.h * valueAt (age))).getAlpha(), 0xa0) << age;
    }
}

TEST (ScopeDynamicsOverlay, BarsFillFromHalfAPixelAndHoldTicksShowAboveAHundredth)
{
    const auto top = layout.barTop(), height = layout.barHeight();
    const auto bar = [&] (float column)
    { return juce::Rectangle<float> (column, top, 5.0f, height).toNearestInt(); };
    // Paints with everything but the peak bar's fill and hold at rest, and returns the bar alone,
    // so the comparisons see no chip or curve.
    const auto peakBarWith = [&] (float peakDb, float hold, bool peakOn)
    {
        DynamicsScope s (peakOn, true);
        s.smoothed (peakDb, 0.0f, 0.0f);
        s.history().dynamicsPeakHolds[0].value = hold;
        return cut (s.paint().image, bar (layout.peakBarX()));
    };
    // Turns a fill height in pixels into the reduction that gives it; the full bar is 24 dB.
    const auto dbFor = [&] (float pixels)
    { return 24.0f * pixels / height; };
    const auto empty = peakBarWith (0.0f, 0.0f, true);
    EXPECT_TRUE (samePixels (peakBarWith (dbFor (0.45f), 0.0f, true), empty)) << "a fill under half a pixel";
    EXPECT_FALSE (samePixels (peakBarWith (dbFor (0.6f), 0.0f, true), empty));
    EXPECT_TRUE (samePixels (peakBarWith (0.0f, 0.01f, true), empty)) << "a hold of 0.01";
    EXPECT_FALSE (samePixels (peakBarWith (0.0f, 0.02f, true), empty));

    // A hold whose tick covers a whole row of the well: the tick's colour laid over the well's.
    const auto hold = 126.5f / height;
    const auto well = juce::Colours::black.withAlpha ((juce::uint8) 0x4c);
    // With its stage off the tick is still drawn, at alpha 0x33 instead of 0xf2.
    for (const auto on : { true, false })
    {
        const auto tick = peakBarWith (0.0f, hold, on).getPixelAt (2, 126);
        const auto expected = laidOver (well, HeaderLook::accentOrange.withAlpha ((juce::uint8) (on ? 0xf2 : 0x33)));
        EXPECT_LE (colourDistance (tick, expected), 2) << (on ? "on" : "off");
    }
}

TEST (ScopeDynamicsOverlay, TheTopGlowShowsOnlyAboveAFiveThousandthOfTheTotal)
{
    // In the topmost pixel row near the right edge, where nothing but the glow should add any
    // alpha.
    const juce::Point<float> beyondTheBars { layout.x + layout.w - 3.0f, layout.y + 0.5f };
    const auto glowWith = [&] (float totalDb)
    {
        DynamicsScope s (true, true);
        s.smoothed (0.0f, 0.0f, totalDb);
        return s.paint().image.getPixelAt ((int) beyondTheBars.x, (int) beyondTheBars.y).getAlpha();
    };
    // The total is taken as a share of 24 dB: 0.12 dB is exactly 0.005 and gives no glow, 0.13 dB
    // is just above it. From 12 dB on the glow grows no further.
    EXPECT_EQ (glowWith (0.12f), 0);
    EXPECT_GT (glowWith (0.13f), 0);
    EXPECT_GT (glowWith (24.0f), glowWith (3.0f));
    EXPECT_EQ (glowWith (24.0f), glowWith (12.0f)) << "full from half the range";
}

TEST (ScopeDynamicsOverlay, AStaticCurveDrawsItsThresholdAlwaysAndItsKneeMarksFromHalfADecibel)
{
    // Only the level stage is on, so any teal curve, tick or dash in the picture belongs to the
    // stage passed in.
    const auto withLevelStage = [] (Stage stage)
    {
        DynamicsScope s (false, true);
        auto& v = s.history().dynamicsView;
        v.levelThresholdDb = stage.thresholdDb;
        v.levelRatio = stage.ratio;
        v.levelKneeDb = stage.kneeDb;
        return s.paint();
    };
    const Stage wide { -20.0f, 2.5f, 10.0f };
    // Input and output both at the threshold give the height of the curve's corner, from which the
    // marks are placed.
    const auto yK = layout.inPanel (-20.0f, -20.0f).y;
    const auto knee = withLevelStage (wide);
    // A knee of 10 dB reaches 5 dB to each side of the threshold, so its left tick stands at -25
    // dB.
    EXPECT_TRUE (isTeal (knee.image.getPixelAt ((int) layout.inPanel (-25.0f, 0.0f).x, (int) (yK - 2.0f)))) << "the knee's left tick";
    // Half way between the knee's left end and the threshold, clear of the tick and of the dashes.
    // The same spot without a knee is the comparison.
    const auto acrossKnee = juce::Point<int> ((int) layout.inPanel (-22.5f, 0.0f).x, (int) yK);
    EXPECT_GT (colourDistance (knee.image.getPixelAt (acrossKnee.x, acrossKnee.y), withLevelStage ({ -20.0f, 2.5f, 0.0f }).image.getPixelAt (acrossKnee.x, acrossKnee.y)), 8)
        << "the line across the knee";
    const auto thresholdAbove = juce::Rectangle<float> (layout.inPanel (-20.0f, 0.0f).x - 1.0f, layout.y + 2.0f, 2.0f, 10.0f);
    EXPECT_GE (countPixels (knee, thresholdAbove, isTeal), 4) << "the threshold's dashes";

    // The knee marks stand 3 px above the curve's corner; below 0.5 dB of knee they are not drawn at all.
    const auto around = juce::Rectangle<float> (layout.inPanel (-21.0f, 0.0f).x, yK - 4.0f, layout.inPanel (-19.0f, 0.0f).x - layout.inPanel (-21.0f, 0.0f).x, 2.0f);
    const auto differing = [&] (const Painting& a, const Painting& b)
    {
        int count = 0;
        const auto pixels = a.pixelsOf (around);
        for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
            for (int x = pixels.getX(); x < pixels.getRight(); ++x)
                count += colourDistance (a.image.getPixelAt (x, y), b.image.getPixelAt (x, y)) > 12 ? 1 : 0;
        return count;
    };
    // At ratio 20 the curve is almost flat past the threshold, an input of -19 giving -19.95, so
    // it stays below the compared strip and a difference there comes from the knee marks.
    const auto cornered = withLevelStage ({ -20.0f, 20.0f, 0.0f });
    EXPECT_EQ (differing (withLevelStage ({ -20.0f, 20.0f, 0.5f }), cornered), 0);
    EXPECT_GT (differing (withLevelStage ({ -20.0f, 20.0f, 0.6f }), cornered), 0);

    const auto noCurve = withLevelStage ({ -20.0f, 1.01f, 10.0f });
    EXPECT_EQ (countPixels (noCurve, { layout.x, layout.y + 16.0f, layout.panelWidth, layout.h - 20.0f }, isTeal), 0) << "ratio 1.01: no curve, no marks";
}

TEST (ScopeDynamicsOverlay, TheStillPartIsPaintedAgainOnlyWhenTheStagesSettingsOrTheAreaChange)
{
    DynamicsScope s (true, true);
    // Counts how often the still part was painted. It has to rise for a changed setting and stay
    // put for a changed reading.
    const auto builds = [&]
    { return s.placed.scope.getPaintCaches().dynamicsBackdrop.builds; };
    auto& d = s.history();
    const auto first = s.paint();
    EXPECT_EQ (builds(), 1);

    struct Step
    {
        const char* change;
        std::function<void()> apply;
        int buildsAfter;
    };
    // The steps build on each other: a change stays in force for the later ones, and the expected
    // count is the running total since the first painting, not the builds of that step.
    const Step steps[] = {
        { "nothing", [] {}, 1 },
        { "the reductions and the history", [&]
          {
              s.smoothed (5.0f, 2.0f, 7.0f);
              s.fillRings (0.2f, 0.1f, 0.3f, 0.8f);
              d.dynamicsPeakHolds[0].value = 0.4f; },
          1 },
        { "the level stage's threshold", [&]
          { d.dynamicsView.levelThresholdDb = -26.0f; },
          2 },
        { "the peak stage's ratio", [&]
          { d.dynamicsView.peakRatio = 8.0f; },
          3 },
        { "the peak stage off", [&]
          { d.dynamicsView.peakAmount = 0.0f; },
          4 },
    };
    for (const auto& step : steps)
    {
        step.apply();
        s.paint();
        EXPECT_EQ (builds(), step.buildsAfter) << step.change;
    }

    // Back where it started, the kept picture gives the pixels of the first paint.
    DynamicsScope again (true, true);
    again.paint();
    // The second painting is the one compared. As the count is still 1 after it, its still part
    // came from the kept picture.
    EXPECT_TRUE (samePixels (again.paint().image, first.image));
    EXPECT_EQ (again.placed.scope.getPaintCaches().dynamicsBackdrop.builds, 1);

    // The settings are the same as before, so the extra build comes from the area's size alone.
    const auto smaller = drawing (400, 150, [&] (juce::Graphics& g)
                                  { again.placed.scope.drawDynamicsOverlay (g, { 0, 0, 400, 150 }); });
    EXPECT_EQ (again.placed.scope.getPaintCaches().dynamicsBackdrop.builds, 2) << "a smaller area";
    EXPECT_FALSE (isBlank (smaller));
}

TEST (ScopeDynamicsOverlay, AFrameWithTheSameReadingsBuildsNoPathTableOrGlyphLayout)
{
    DynamicsScope s (true, true);
    auto& d = s.history();
    s.smoothed (4.5f, 2.2f, 6.7f);
    // Holds above 0.01 put both ticks on show, so their drawing is covered by the count as well.
    d.dynamicsPeakHolds[0].value = 0.3f;
    d.dynamicsPeakHolds[1].value = 0.12f;
    const auto builds = [&]
    { return s.placed.scope.getPaintCaches().dynamicsParts.builds(); };
    // The first painting fills the cache. The count must be above 0 here, or the equal counts that
    // follow would mean nothing.
    const auto first = s.paint();
    const auto afterFirst = builds();
    EXPECT_GT (afterFirst, 0);

    const auto second = s.paint();
    EXPECT_EQ (builds(), afterFirst) << "the same readings";
    EXPECT_TRUE (samePixels (second.image, first.image));

    // A tenth of a decibel is the smallest step that changes the chip's text, here from 4.5 to
    // 4.6.
    s.smoothed (4.6f, 2.2f, 6.7f);
    s.paint();
    const auto afterNewText = builds();
    EXPECT_GT (afterNewText, afterFirst) << "the peak chip's new text is laid out";
    s.paint();
    EXPECT_EQ (builds(), afterNewText) << "and kept";
}

TEST (ScopeDynamicsOverlay, ChipsWhoseReadingsWaverAmongAFewFiguresLayEachFigureOutOnce)
{
    DynamicsScope quiet (true, true);
    quiet.smoothed (0.0f, 0.0f, 0.0f);
    const auto noChips = quiet.paint();

    // Readings as a smoothed reduction wavers: the peak among four figures, the level among three, the total (with
    // its row) among five, each on a cycle of its own.
    const float peaks[] = { 3.21f, 3.14f, 3.33f, 3.08f };
    const float levels[] = { 1.02f, 0.97f, 1.12f };
    const float totals[] = { 4.2f, 4.31f, 4.14f, 4.42f, 4.09f };
    const juce::String peakTexts[] = { "P 3.2 dB", "P 3.1 dB", "P 3.3 dB", "P 3.1 dB" };
    const juce::String levelTexts[] = { "L 1.0 dB", "L 1.0 dB", "L 1.1 dB" };
    // The least common multiple of 4, 3 and 5, the lengths of the three cycles.
    const int cycle = 60; // every pairing of the figures

    DynamicsScope s (true, true);
    const auto builds = [&]
    { return s.placed.scope.getPaintCaches().dynamicsParts.builds(); };
    // Runs one whole cycle and checks the pixels of each frame. This way a layout taken from the
    // cache for the wrong figure is caught, not just an extra build.
    const auto pass = [&] (bool withTotal)
    {
        for (int frame = 0; frame < cycle; ++frame)
        {
            const auto peak = (size_t) frame % 4, level = (size_t) frame % 3, total = (size_t) frame % 5;
            s.smoothed (peaks[peak], levels[level], withTotal ? totals[total] : 0.0f);
            const auto shown = s.paint();
            if (withTotal)
            {
                // The total's glow lies over the first rows: the frame is held against a scope that lays its chips
                // out afresh.
                DynamicsScope fresh (true, true);
                // Built anew for each frame with the same readings, so nothing it shows can come
                // from an earlier figure.
                fresh.smoothed (peaks[peak], levels[level], totals[total]);
                EXPECT_TRUE (samePixels (shown.image, fresh.paint().image)) << "frame " << frame;
                continue;
            }
            // The same pixels as the renderer's own drawing of the texts, to the level.
            const auto expected = withChip (withChip (noChips.image, 0, peakTexts[peak], HeaderLook::accentOrange), 1, levelTexts[level], HeaderLook::accentTeal);
            for (int row = 0; row < 2; ++row)
                EXPECT_TRUE (samePixels (cut (shown.image, chipRow (row)), cut (expected, chipRow (row)))) << "frame " << frame << " row " << row;
        }
    };

    // The order matters: the first pass meets each peak and level figure, the second must find
    // them all kept, and only then does the total come in with figures not yet seen.
    pass (false);
    const auto afterFirstCycle = builds();
    pass (false);
    EXPECT_EQ (builds(), afterFirstCycle) << "every figure was shown in the first cycle";

    pass (true);
    const auto withTotalShown = builds();
    EXPECT_GT (withTotalShown, afterFirstCycle) << "the total's row lays its figures out";
    pass (true);
    EXPECT_EQ (builds(), withTotalShown) << "and keeps them";
}

TEST (ScopeDynamicsOverlay, TracesLaidStraightOntoTheWindowLeaveWhatTheLayerLeavesWithinTwoLevels)
{
    // Under a clip of rectangles the traces' columns the clip takes whole are laid straight onto the window's pixels,
    // under a path of the same region through the history strokes' layer: blending in another order rounds two
    // levels of a channel apart at most.
    DynamicsScope s (true, true);
    auto& rings = s.history().dynamicsHistory;
    for (size_t i = 0; i < 256; ++i)
    {
        // The product of two sines, cut off at 0, gives bursts with silence between them, so the
        // traces have steep flanks as well as flat stretches.
        const auto syllable = std::max (0.0f, std::sin (0.21f * (float) i) * std::sin (0.047f * (float) i));
        rings[Ring::peakRing][i] = 0.5f * syllable;
        rings[Ring::levelGrRing][i] = 0.3f * std::max (0.0f, std::sin (0.13f * (float) i));
        rings[Ring::totalRing][i] = 0.6f * syllable + 0.05f;
        rings[Ring::levelRing][i] = 0.75f + 0.2f * std::sin (0.08f * (float) i);
    }
    s.smoothed (4.5f, 2.2f, 6.7f);
    juce::RectangleList<int> holed (area);
    // The hole cuts through the middle of some columns. Those are taken only in part, while the
    // columns beside it are whole, so one painting goes both ways.
    holed.subtract ({ 203, 30, 57, 60 });
    for (const auto scale : { 1.0f, 2.0f })
        for (const auto& clip : { juce::RectangleList<int> (area), holed })
        {
            // Paints the same scope under the same region, given once as rectangles and once as a
            // path; the readings stay fixed, so a difference can come only from how the traces are
            // laid.
            const auto paint = [&] (bool throughPath)
            {
                return drawing (
                    area.getWidth(), area.getHeight(), [&] (juce::Graphics& g)
                    {
                        reduceClipTo (g, clip, throughPath);
                        // Painted over the screen's colour, as on the window, and not into a clear
                        // image, because the blending onto what lies below is what is compared.
                        s.placed.scope.drawDynamicsOverlay (g, area); },
                    HeaderLook::screenInner, scale);
            };
            EXPECT_LE (largestChannelDifference (paint (false).image, paint (true).image), 2) << "scale " << scale << ", rectangles " << clip.getNumRectangles();
        }
}

TEST (ScopeDynamicsOverlay, AtPartEmphasisTheKeptStillPartIsCopiedIntoTheLayerWithTheSamePixels)
{
    DynamicsScope s (true, true);
    s.fillRings (0.3f, 0.2f, 0.4f, 0.6f);
    s.smoothed (3.0f, 2.0f, 5.0f);
    auto& scope = s.placed.scope;
    // Two seconds after its creation the scope is past the boot and the settle, during which it
    // runs no frame.
    s.placed.clock.setNow (PlacedScope::createdMs + 2000.0);
    scope.getOverlayAnimation().layerEmphasis[ScopeOverlayAnimation::dynamicsLayer] = 0.35f; // the layer at rest
    // Hides the shared area of the same name: from here on the area is the plot's own place in the
    // scope, which need not start at 0, 0.
    const auto area = scope.getPlotBounds();

    // The whole layer drawn into a clear image, and drawn over the still part copied in.
    const auto layerDrawn = [&] (bool copied)
    {
        juce::Image layer (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        const auto laid = copied && scope.layDynamicsBackdrop (layer, area);
        juce::Graphics g (layer);
        // The layer's pixels start at 0, 0 while the overlay draws in the scope's coordinates; the
        // shift brings the plot's corner to the layer's.
        g.setOrigin (-area.getPosition());
        scope.drawDynamicsOverlay (g, area, laid);
        return std::pair { layer, laid };
    };
    // Stays clear throughout: each of the three refused calls gets this image, and the last check
    // shows that none of them left a pixel in it.
    juce::Image untouched (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    EXPECT_FALSE (scope.layDynamicsBackdrop (untouched, area)) << "before the still part was painted at the layer's size";

    // Painting the whole scope is what makes the still part at the layer's size. Before it the
    // copy is refused, after it the copy succeeds, so this line must stay between the two.
    const auto firstFrame = Painting::of (scope);
    const auto [copied, laid] = layerDrawn (true);
    ASSERT_TRUE (laid) << "a frame at part emphasis keeps the still part at the layer's size";
    EXPECT_EQ (largestChannelDifference (copied, layerDrawn (false).first), 0);
    EXPECT_EQ (largestChannelDifference (Painting::of (scope).image, firstFrame.image), 0) << "a frame laid on the copy looks as one drawn whole";

    s.history().dynamicsView.peakThresholdDb = -12.0f;
    EXPECT_FALSE (scope.layDynamicsBackdrop (untouched, area)) << "a new threshold: the kept still part is out of date";
    // Puts the threshold back to the value of the kept picture, so the next refusal comes from the
    // live flag and not from outdated settings.
    s.history().dynamicsView.peakThresholdDb = -18.0f;
    s.history().dynamicsView.dynLive = false;
    EXPECT_FALSE (scope.layDynamicsBackdrop (untouched, area)) << "nothing shown";
    EXPECT_EQ (largestChannelDifference (untouched, juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true)), 0) << "and nothing laid";
}
