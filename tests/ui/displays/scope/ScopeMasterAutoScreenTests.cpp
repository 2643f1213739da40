/*
 * Checks the screen a scope draws over its plot while a master-auto pass runs: its fade, text,
 * progress bar, glitches, dashes, corners and the pictures it keeps between frames. Some tests go
 * through a whole scope, where Pass sets a clock and then paints, so the elapsed time is exact.
 * The others ask Screen::frameAt for the state at a time and height, and use that frame for
 * drawing or for reading the layout. Results are read either as pixels of a painting or as a list
 * of recorded drawing calls, whose order counts. The expected sizes and times are written out as
 * numbers, so changing a proportion or a timing of the screen means changing them here too.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeMasterAutoScreen.h"
#include "ui/displays/scope/ScopeTestRig.h"
#include "ui/rig/DrawCalls.h"
#include "ui/rig/Drawing.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace
{
namespace Screen = ScopeMasterAutoScreen;
const juce::Colour white { 0xffffffff };

/** A scope whose pass started 5 s after it was made, its working screen painted at a time after the start. */
struct Pass
{
    static constexpr double startMs = 5000.0;

    explicit Pass (float progress = 0.4f)
    {
        // The clock has to be set before the pass is switched on, because the pass is stamped with
        // the time it reads at that moment. The seconds given to at() count from the same moment.
        s.clock.setNow (PlacedScope::createdMs + startMs);
        s.scope.setMasterAutoWorking (true, progress);
    }

    /** The plot's picture, over a background, that many seconds after the start; the screen drawn over the plot or
        over another area. */
    Painting at (double seconds, juce::Colour background = white, std::optional<juce::Rectangle<int>> area = std::nullopt)
    {
        // The time is set outright rather than advanced: 0.22 s gives createdMs + 5220 ms,
        // whatever earlier calls asked for.
        s.clock.setNow (PlacedScope::createdMs + startMs + seconds * 1000.0);
        const auto plot = s.scope.getPlotBounds();
        const auto drawn = area.value_or (plot);
        return drawing (
            plot.getWidth(), plot.getHeight(), [&] (juce::Graphics& g)
            {
                            // Puts the plot's top left corner on pixel (0, 0). The overlay is
                            // still given its area in the scope's own coordinates, while probes in
                            // the painting count from the plot's corner.
                            g.setOrigin (-plot.getPosition());
                            s.scope.drawMasterAutoWorkingOverlay (g, drawn); },
            background);
    }

    ScopeInEditor s;
};

/** The median of each channel over a patch of logical pixels around a point: thin lines and specks drop out. */
juce::Colour medianAround (const Painting& painting, juce::Point<int> centre, int halfWidth = 4, int halfHeight = 2)
{
    // The channels are gathered and sorted apart, so the colour returned need not be that of a
    // single pixel in the patch. The centre is used directly as an image position, so a caller
    // that paints at scale 2 has to double its coordinates first.
    std::vector<int> r, g, b;
    for (int y = centre.y - halfHeight; y <= centre.y + halfHeight; ++y)
        for (int x = centre.x - halfWidth; x <= centre.x + halfWidth; ++x)
        {
            const auto pixel = painting.image.getPixelAt (x, y);
            r.push_back (pixel.getRed());
            g.push_back (pixel.getGreen());
            b.push_back (pixel.getBlue());
        }
    const auto median = [] (std::vector<int>& v)
    {
        // Only the middle element has to be in its sorted place. The default patch is 9 by 5,
        // which makes 45 values, and index 22 has as many values before it as after it.
        std::nth_element (v.begin(), v.begin() + (long) v.size() / 2, v.end());
        return (juce::uint8) v[v.size() / 2];
    };
    return juce::Colour (median (r), median (g), median (b));
}

/** A typeface with glyphs that have no outline. */
class OutlineFreeTypeface final : public juce::Typeface
{
public:
    OutlineFreeTypeface() : juce::Typeface ("Outline free", "Regular") {}
    float getAscent() const override { return 0.8f; }
    float getDescent() const override { return 0.2f; }
    float getHeightToPointsFactor() const override { return 1.0f; }
    float getStringWidth (const juce::String& text) override { return 0.6f * (float) text.length(); }
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override
    {
        // The offsets hold one entry more than the glyphs, the last being the end of the text: two
        // characters give 0, 0.6 and 1.2. That end agrees with getStringWidth.
        xOffsets.add (0.0f);
        for (int i = 0; i < text.length(); ++i)
        {
            // The character code serves as the glyph number, which is enough here since no glyph
            // is ever looked up for a shape.
            glyphs.add ((int) text[i]);
            xOffsets.add (0.6f * (float) (i + 1));
        }
    }
    // Returning false reports that the glyph has no outline, so text set in this typeface has
    // positions and widths but adds nothing to a path.
    bool getOutlineForGlyph (int, juce::Path&) override { return false; }
};

// Has the same parameters as CvFonts::mono, so that either can be passed as the screen's word
// font. The bold flag is ignored because the typeface has a single style.
juce::Font outlineFreeFont (float size, bool)
{
    return juce::Font (juce::Typeface::Ptr (new OutlineFreeTypeface())).withHeight (size);
}

/** The mean green of a row over the screen's sides, left and right of the text block (the grid's columns, the same
    in every row, drop out when rows are compared). */
double sidesGreen (const Painting& painting, int row)
{
    // Two bands of 72 columns are read, 16 to 87 and 440 to 511, so the mean is over 144 pixels
    // and can show a change smaller than one level. The painting has to be at least 512 pixels
    // wide.
    double sum = 0.0;
    int count = 0;
    for (const auto& [from, to] : { std::pair { 16, 88 }, std::pair { 440, 512 } })
        for (int x = from; x < to; ++x, ++count)
            sum += painting.image.getPixelAt (x, row).getGreen();
    return sum / count;
}
} // namespace

TEST (ScopeMasterAutoScreen, ShowsNothingWhileNoPassRunsForAnEmptyAreaAtTheFirstPaintOrWithoutAStartTime)
{
    const ScopeSwitches switches;
    {
        // No pass is ever started here, so the overlay call has to leave the white background
        // exactly as it was, with a tolerance of 0.
        ScopeInEditor idle;
        const auto plot = idle.scope.getPlotBounds();
        EXPECT_TRUE (isBlank (drawing (
                                  plot.getWidth(), plot.getHeight(), [&] (juce::Graphics& g)
                                  { idle.scope.drawMasterAutoWorkingOverlay (g, plot.withPosition (0, 0)); },
                                  white),
                              0))
            << "not working";
    }
    {
        Pass pass;
        EXPECT_TRUE (isBlank (pass.at (0.0), 0)) << "t = 0: every layer at alpha 0";
        // No width, no height and a negative width. The time is 1 s, well after the fade, so a
        // blank picture can only come from the area and not from a layer that is still
        // transparent.
        for (const auto area : { juce::Rectangle<int> (20, 44, 0, 186), juce::Rectangle<int> (20, 44, 528, 0), juce::Rectangle<int> (20, 44, -5, 186) })
            EXPECT_TRUE (isBlank (pass.at (1.0, white, area), 0)) << area.toString();
    }
    {
        ScopeInEditor s;
        s.clock.setNow (0.0); // a pass stamped at 0 s has no start time
        s.scope.setMasterAutoWorking (true, 0.5f);
        // Five seconds go by after the stamp, which would be enough for a full picture if the
        // stamp counted as a start.
        s.clock.setNow (5000.0);
        const auto plot = s.scope.getPlotBounds();
        EXPECT_TRUE (isBlank (drawing (
                                  plot.getWidth(), plot.getHeight(), [&] (juce::Graphics& g)
                                  {
                                           g.setOrigin (-plot.getPosition());
                                           s.scope.drawMasterAutoWorkingOverlay (g, plot); },
                                  white),
                              0))
            << "t stays 0";
    }
}

TEST (ScopeMasterAutoScreen, TheBackdropFadesInToEightyTwoPercentBlackOverAFifthOfASecond)
{
    const ScopeSwitches switches;
    Pass pass;
    // Below the progress bar, on the middle column: clear of the word, the caption and the vignette.
    const auto plot = pass.s.scope.getPlotBounds();
    const juce::Point<int> probe { plot.getWidth() / 2, plot.getHeight() - 10 };
    struct Case
    {
        double seconds;
        float black;
    };
    // The fade is a straight line that stops at its end: 0.055 s is a quarter of 0.22 s and gives
    // 0.82 / 4 = 0.205, half the time gives 0.41, and 2 s still gives 0.82. Over white the red
    // falls to about 203, 150 and 46.
    for (const auto& c : { Case { 0.055, 0.205f }, Case { 0.11, 0.41f }, Case { 0.22, 0.82f }, Case { 2.0, 0.82f } })
    {
        // Red only: the faint teal grid lines barely touch it.
        const auto expected = white.overlaidWith (juce::Colours::black.withAlpha (c.black));
        const auto seen = medianAround (pass.at (c.seconds), probe);
        EXPECT_NEAR (seen.getRed(), expected.getRed(), 3) << c.seconds << " s: " << seen.toDisplayString (false) << " vs " << expected.toDisplayString (false);
    }
}

TEST (ScopeMasterAutoScreen, KeptPicturesAndShapesDrawTheSameFrameAndAreMadeAgainOnlyForANewSize)
{
    // Shared by all the cases below, so its build counters add up from one case to the next and
    // the order of the cases matters.
    Screen::Kept kept;
    const auto frameOver = [&] (juce::Rectangle<float> area, double seconds, Screen::Kept* what)
    {
        // With a null pointer for the kept state, everything is made for this one frame, which
        // gives the reference picture. Otherwise the two calls draw from the same arguments.
        return drawing (
            568, 250, [&] (juce::Graphics& g)
            { Screen::draw (g, area, Screen::frameAt (seconds, area.getHeight()), 0.5f, &CvFonts::mono, what); },
            white);
    };
    /** How far the frame drawn with what was kept is from the frame made afresh: within a level, but where the
        screen's rounded corners cut through the backdrop's (the corner clip weighs the two fills as one there), by a
        few levels, and over the word and the caption, whose layers and copies laid from pictures each round a level
        differently from their fills (a level or two each), by a few levels. */
    struct Difference
    {
        int largestInside = 0, largestInCorners = 0, largestOverTheText = 0, beyondALevel = 0;
    };
    const auto differenceOf = [] (const Painting& a, const Painting& b, juce::Rectangle<float> area, double seconds)
    {
        Difference d;
        // Squares of 14 pixels at the four corners of the area, where the looser corner limit
        // applies.
        const auto inACorner = [area] (float x, float y)
        {
            return (x < area.getX() + 14.0f || x > area.getRight() - 14.0f) && (y < area.getY() + 14.0f || y > area.getBottom() - 14.0f);
        };
        const auto frame = Screen::frameAt (seconds, area.getHeight());
        const auto block = Screen::textBlockFor (area, frame);
        // The margins take in what spills out of the text boxes. The word's margin grows with its
        // size: at a height of 186, big is 66.96 and the margin is 12 + 3.35, or about 15.3
        // pixels.
        const auto overTheWord = block.wordBox.expanded (12.0f + 0.05f * frame.big), overTheCaption = block.captionBox.expanded (6.0f);
        for (int y = 0; y < a.image.getHeight(); ++y)
            for (int x = 0; x < a.image.getWidth(); ++x)
            {
                const auto distance = colourDistance (a.image.getPixelAt (x, y), b.image.getPixelAt (x, y));
                const auto centre = juce::Point<float> ((float) x + 0.5f, (float) y + 0.5f);
                // Tested before the corners, and the loop then moves on, so a pixel over the text
                // counts neither towards the other two maxima nor towards beyondALevel.
                if (overTheWord.contains (centre) || overTheCaption.contains (centre))
                {
                    d.largestOverTheText = std::max (d.largestOverTheText, distance);
                    continue;
                }
                auto& largest = inACorner (centre.x, centre.y) ? d.largestInCorners : d.largestInside;
                largest = std::max (largest, distance);
                // Corner pixels are counted here as well. The count bounds how many pixels may be
                // off by more than a level, while the maxima bound how far off they may be.
                d.beyondALevel += distance > 1 ? 1 : 0;
            }
        return d;
    };
    const juce::Rectangle<float> plot (20.0f, 44.0f, 528.0f, 186.0f), smaller (20.0f, 44.0f, 400.0f, 150.0f);
    struct Case
    {
        juce::Rectangle<float> area;
        double seconds;
        int backdropBuilds, shapeBuilds;
    };
    // 7.53 s is in a glitch.
    for (const auto& c : { Case { plot, 0.1, 0, 1 }, Case { plot, 0.3, 1, 1 }, Case { plot, 5.0, 1, 1 }, Case { plot, 7.53, 1, 1 }, Case { smaller, 2.0, 2, 2 },
                           Case { plot, 9.0, 3, 3 } })
    {
        const auto d = differenceOf (frameOver (c.area, c.seconds, &kept), frameOver (c.area, c.seconds, nullptr), c.area, c.seconds);
        EXPECT_LE (d.largestInside, 1) << c.seconds << " s";
        EXPECT_LE (d.largestOverTheText, 8) << c.seconds << " s";
        EXPECT_LE (d.largestInCorners, 12) << c.seconds << " s";
        EXPECT_LE (d.beyondALevel, 40) << c.seconds << " s";
        EXPECT_EQ (kept.backdropBuilds, c.backdropBuilds) << c.seconds << " s: painted while fading in, or again for the same size";
        EXPECT_EQ (kept.shapes.wordBuilds(), c.shapeBuilds) << c.seconds << " s: the word laid out again for the same size";
        EXPECT_EQ (kept.shapes.captionBuilds(), c.shapeBuilds) << c.seconds << " s: the caption laid out again for the same size";
        // The caption's copies are kept as several pictures, each with its own counter, so the sum
        // shows whether any of them was made again.
        const auto copyBuilds = [&kept]
        {
            int builds = 0;
            for (const auto& level : kept.captionCopies)
                builds += level.builds;
            return builds;
        };
        const auto glowBuilds = kept.captionGlow.builds, layerPaints = kept.wordLayers.paints(), copiesBuilt = copyBuilds();
        EXPECT_EQ (copiesBuilt > 0, c.seconds > 0.22) << c.seconds << " s: the caption's copies from a picture once faded in";
        // Draws the same frame a second time and drops the picture. Only the counters matter, and
        // they must stand where they stood just before.
        frameOver (c.area, c.seconds, &kept);
        EXPECT_EQ (kept.captionGlow.builds, glowBuilds) << c.seconds << " s: the caption's glow painted again for the same colours";
        EXPECT_EQ (kept.wordLayers.paints(), layerPaints) << c.seconds << " s: the word's layers painted again for the same frame";
        EXPECT_EQ (copyBuilds(), copiesBuilt) << c.seconds << " s: the caption's copies painted again for the same frame";
    }
}

TEST (ScopeMasterAutoScreen, ItsCornersAreCutRoundAndInsideTheRoundingTheScreenRunsOnAsBesideIt)
{
    const juce::Rectangle<float> area (20.0f, 44.0f, 528.0f, 186.0f);
    const auto frame = Screen::frameAt (5.0, area.getHeight());
    for (const float scale : { 1.0f, 2.0f })
    {
        Screen::Kept kept;
        const auto painting = drawing (
            568, 250, [&] (juce::Graphics& g)
            { Screen::draw (g, area, frame, 0.5f, &CvFonts::mono, &kept); },
            white, scale);
        struct Probe
        {
            juce::Point<int> corner, inward; // a corner of the area, and the way into the screen from it
        };
        // The area covers columns 20 to 547 and rows 44 to 229, so these are its outermost pixels.
        // The inward signs let one set of offsets serve all four corners: (12, 10) from the top
        // right corner is pixel (535, 54).
        for (const auto& p : { Probe { { 20, 44 }, { 1, 1 } }, Probe { { 547, 44 }, { -1, 1 } }, Probe { { 20, 229 }, { 1, -1 } }, Probe { { 547, 229 }, { -1, -1 } } })
        {
            const auto at = [&p] (int along, int across)
            { return juce::Point<int> (p.corner.x + along * p.inward.x, p.corner.y + across * p.inward.y); };
            // One pixel in from both edges still lies outside the curve, so the background must
            // show through untouched.
            EXPECT_TRUE (pixelIs (painting, at (1, 1).toFloat(), white, 0)) << "outside the rounding at " << p.corner.toString() << ", scale " << scale;
            // Ten pixels in from the top or bottom edge, inside the corner's square and just beyond it.
            const auto pixelAt = [&] (int along, int across)
            { return (at (along, across).toFloat() * scale).roundToInt(); };
            // Twelve pixels along is inside the 14 pixel corner square and eighteen is past it.
            // Patches of 3 by 3 image pixels keep the two probes apart, and their medians drop a
            // stray speck.
            const auto inCorner = medianAround (painting, pixelAt (12, 10), 1, 1), beside = medianAround (painting, pixelAt (18, 10), 1, 1);
            EXPECT_LE (colourDistance (inCorner, beside), 6) << p.corner.toString() << ", scale " << scale << ": " << inCorner.toDisplayString (false) << " vs "
                                                             << beside.toDisplayString (false);
            // Two equally white patches would pass the comparison above, so this makes sure that
            // the screen was really drawn there.
            EXPECT_LT (inCorner.getBrightness(), 0.4f) << "the backdrop darkens the corner";
        }
    }
}

TEST (ScopeMasterAutoScreen, TheProgressBarShowsAtLeastItsFirstThreeAndAHalfPercentAndAllOfItFromOne)
{
    const ScopeSwitches switches;
    constexpr double t = 1.0;
    struct Case
    {
        float progress;
        float along; // where along the bar the probe is, 0..1
        bool filled;
    };
    // Each value is probed on either side of the fill's end where that matters. At 0 the fill
    // still reaches 0.035, so 0.02 is lit and 0.08 is not; -1 behaves like 0 and 1.5 like 1. At
    // 0.9 the probe at 0.97 lies beyond the fill.
    const Case cases[] = {
        { 0.0f, 0.02f, true },
        { 0.0f, 0.08f, false },
        { -1.0f, 0.08f, false },
        { 0.5f, 0.45f, true },
        { 0.5f, 0.55f, false },
        { 1.0f, 0.97f, true },
        { 1.5f, 0.97f, true },
        { 0.9f, 0.97f, false },
    };
    for (const auto& c : cases)
    {
        Pass pass (c.progress);
        const auto plot = pass.s.scope.getPlotBounds();
        const auto local = plot.withZeroOrigin().toFloat();
        // The block is worked out for a plot moved to the origin, because the painting from at()
        // has its origin there too.
        const auto bar = Screen::textBlockFor (local, Screen::frameAt (t, local.getHeight()));
        // Black behind the screen leaves the bar as the source of the brightness, so a threshold
        // of 0.5 can tell fill from track.
        const auto painting = pass.at (t, juce::Colours::black);
        const auto pixel = painting.image.getPixelAt ((int) (bar.barX + c.along * bar.barWidth), (int) (bar.barY + 1.0f));
        // The fill is drawn at 0.9 of the intensity and more, the track beneath it at 0.14.
        EXPECT_EQ (pixel.getBrightness() > 0.5f, c.filled) << c.progress << " at " << c.along << ": " << pixel.toDisplayString (false);
    }
}

TEST (ScopeMasterAutoScreen, SizesTheWordCaptionAndBlockByTheHeightOfThePlot)
{
    struct Case
    {
        float height;
        float big, mid, small, total, topFromY;
    };
    // The sizes are 0.36, 0.105 and 0.035 of the height, held within limits: at 186 they give
    // 66.96, 19.53 and 6.51. At 300 big would be 108 but stops at 80 and mid stops at 22, while at
    // 80 all three sit on their lower limits of 44, 13 and 5.
    for (const auto& c : { Case { 300.0f, 80.0f, 22.0f, 10.5f, 141.54f, 76.0608f }, Case { 80.0f, 44.0f, 13.0f, 5.0f, 85.1f, -2.448f },
                           Case { 186.0f, 66.96f, 19.53f, 6.51f, 120.2202f, 31.5743f } })
    {
        const juce::Rectangle<float> area (10.0f, 20.0f, 600.0f, c.height);
        const auto frame = Screen::frameAt (0.0, c.height);
        const auto block = Screen::textBlockFor (area, frame);
        EXPECT_NEAR (frame.big, c.big, 1e-4) << c.height;
        EXPECT_NEAR (frame.mid, c.mid, 1e-4) << c.height;
        EXPECT_NEAR (frame.small, c.small, 1e-4) << c.height;
        // The total is 1.06 big + small + 1.42 mid + 15. At a height of 300 that is 84.8 + 10.5 +
        // 31.24 + 15 = 141.54.
        EXPECT_NEAR (block.total, c.total, 1e-3) << c.height;
        // The block starts at 0.48 of the spare height, a little above centre: 0.48 * (300 -
        // 141.54) = 76.0608. At a height of 80 the block is 5.1 taller than the plot, so its top
        // lies 2.448 above the plot's edge.
        EXPECT_NEAR (block.top, 20.0f + c.topFromY, 1e-3) << c.height;
        EXPECT_NEAR (block.captionBox.getY(), block.top + 1.06f * c.big + c.small, 1e-3) << c.height;
        EXPECT_NEAR (block.barY, block.captionBox.getBottom() + 9.0f, 1e-3) << c.height;
    }
}

TEST (ScopeMasterAutoScreen, AGlitchStartsFullAsItsPhasePasses712AndFadesOutAtTheWrap)
{
    // The glitch phase t + 0.43 sin(0.71 t) grows steadily; find the time it reaches a value, cycle by cycle.
    const auto timeAtPhase = [] (double phase)
    {
        // The sine term moves the phase by at most 0.43, so the wanted time is below phase + 1 and
        // the interval holds it from the start. The slope never falls below 1 - 0.43 * 0.71, about
        // 0.69, so there is exactly one such time.
        double lo = 0.0, hi = phase + 1.0;
        // Eighty halvings shrink the interval past what a double can tell apart, so the error left
        // over comes from rounding alone.
        for (int i = 0; i < 80; ++i)
        {
            const auto mid = 0.5 * (lo + hi);
            (mid + 0.43 * std::sin (0.71 * mid) < phase ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    };
    struct Case
    {
        double phase;
        float glitch;
    };
    for (const int cycle : { 0, 1, 3 })
        for (const auto& c : { Case { 7.0, 0.0f }, Case { 7.119, 0.0f }, Case { 7.1201, 1.0f }, Case { 7.26, 0.5f }, Case { 7.399, 0.0f }, Case { 7.5, 0.0f } })
        {
            const auto frame = Screen::frameAt (timeAtPhase (7.4 * cycle + c.phase), 186.0f);
            EXPECT_NEAR (frame.glitch, c.glitch, 0.01f) << "cycle " << cycle << ", phase " << c.phase;
        }
}

TEST (ScopeMasterAutoScreen, DashesEverySeventhAndStreaksOneAndThreeAreOrangeTheRestTeal)
{
    const auto teal = HeaderLook::accentTeal.withSaturation (0.98f).withBrightness (0.98f);
    const auto orange = HeaderLook::accentOrange.withSaturation (0.9f).withBrightness (1.0f);
    const juce::Rectangle<float> area (0.0f, 0.0f, 528.0f, 186.0f);
    // At 28.5 s every streak shows.
    const auto frame = Screen::frameAt (28.5, area.getHeight());
    const auto drawn = DrawCalls::of (528, 186, [&] (juce::Graphics& g)
                                      { Screen::draw (g, area, frame, 0.5f, &CvFonts::mono); });

    // The dashes are the screen's only fills one pixel high and at most 16 wide; the streaks the thin tall paths.
    std::vector<juce::Colour> dashes, streaks;
    for (const auto& call : drawn.calls)
    {
        // A call recorded without a plain colour becomes transparent black here, which matches
        // neither accent below and so fails the test instead of being passed over.
        if (call.kind == DrawCalls::Kind::rectangle && call.bounds.getHeight() == 1.0f && call.bounds.getWidth() <= 16.0f)
            dashes.push_back (call.colour.value_or (juce::Colour()));
        if (call.kind == DrawCalls::Kind::path && call.bounds.getWidth() < 4.0f && call.bounds.getHeight() > 0.3f * area.getHeight())
            streaks.push_back (call.colour.value_or (juce::Colour()));
    }
    // The exact count comes first because the colours are checked by index, in the order of
    // drawing: one missing or extra call would shift every later one.
    ASSERT_EQ (dashes.size(), 46u);
    // Alpha is set to full before comparing, so that only the hue counts and not how strongly a
    // dash shows at this moment. Dashes 0, 7, 14 and so on up to 42 are the orange ones.
    for (size_t i = 0; i < dashes.size(); ++i)
        EXPECT_EQ (dashes[i].withAlpha ((juce::uint8) 0xff), i % 7 == 0 ? orange : teal) << "dash " << i;
    ASSERT_EQ (streaks.size(), 5u);
    for (size_t i = 0; i < streaks.size(); ++i)
        EXPECT_EQ (streaks[i].withAlpha ((juce::uint8) 0xff), i % 2 == 1 ? orange : teal) << "streak " << i;
}

TEST (ScopeMasterAutoScreen, DashesLieOnWholeRowsWithinTheScreenAndMoveEighteenTimesASecond)
{
    // The top edge is at a fractional 44.3 on purpose: a dash taken straight from it would fall
    // between rows, so whole rows show that the place is rounded.
    const juce::Rectangle<float> area (20.0f, 44.3f, 528.0f, 186.0f);
    for (const auto seconds : { 0.5, 5.0, 28.5, 61.07 })
    {
        const auto frame = Screen::frameAt (seconds, area.getHeight());
        const auto dashes = Screen::dashesFor (area, frame);
        ASSERT_GE (dashes.count, 40u) << seconds << " s: few dashes cut at the right edge";
        for (size_t i = 0; i < dashes.count; ++i)
        {
            const auto box = dashes.dashes[i].box;
            EXPECT_EQ (box.getHeight(), 1.0f) << seconds << " s, dash " << i;
            EXPECT_EQ (box.getY(), std::round (box.getY())) << seconds << " s, dash " << i;
            EXPECT_TRUE (box.getWidth() > 0.0f && box.getWidth() <= 16.0f) << seconds << " s, dash " << i;
            // Rounding to a row can carry a dash just past the area's top or bottom, hence the one
            // pixel of slack there. The sides get none.
            EXPECT_TRUE (area.expanded (0.0f, 1.0f).contains (box)) << seconds << " s, dash " << i << " " << box.toString();
        }

        const auto sameStep = Screen::dashesFor (area, Screen::frameAt (seconds + 0.01, area.getHeight()));
        const auto nextStep = Screen::dashesFor (area, Screen::frameAt (seconds + 1.0 / 18.0, area.getHeight()));
        // Dashes hold still within a step of floor(18 t): 0.5 s gives 9 and 0.51 s gives 9.18,
        // which is still step 9. The check is made only where the later time has not crossed into
        // the next step.
        if (std::floor (18.0 * (seconds + 0.01)) == std::floor (18.0 * seconds))
        {
            EXPECT_EQ (sameStep.dashes[0].box, dashes.dashes[0].box) << seconds << " s";
        }
        EXPECT_NE (nextStep.dashes[0].box, dashes.dashes[0].box) << seconds << " s";
    }
}

TEST (ScopeMasterAutoScreen, AFontWithoutOutlinesLeavesOutTheWordButNotTheCaptionBarOrScanlines)
{
    const juce::Rectangle<float> area (0.0f, 0.0f, 528.0f, 186.0f);
    const auto frame = Screen::frameAt (3.0, area.getHeight());
    const auto drawnWith = [&] (Screen::WordFont font)
    {
        return DrawCalls::of (528, 186, [&] (juce::Graphics& g)
                              { Screen::draw (g, area, frame, 0.5f, font); })
            .calls;
    };
    const auto withWord = drawnWith (&CvFonts::mono);
    const auto without = drawnWith (&outlineFreeFont);

    // Without outlines the screen draws what it draws with them, less one run of calls in the middle: the word's.
    const auto same = [] (const DrawCalls::Call& a, const DrawCalls::Call& b)
    { return a.kind == b.kind && a.bounds == b.bounds && a.colour == b.colour && a.glyph == b.glyph; };
    // Finds the end of the common beginning; what is left of the shorter list must then equal the
    // end of the longer one. With A B C against A B W W C, two calls match, the tail is C, and the
    // gap is W W.
    const auto [rest, restWithWord] = std::mismatch (without.begin(), without.end(), withWord.begin(), withWord.end(), same);
    const auto tail = without.end() - rest;
    // The tail must fit behind the first difference, or stepping back by it from the end of the
    // longer list would reach into calls already matched.
    ASSERT_LE (tail, withWord.end() - restWithWord);
    EXPECT_TRUE (std::equal (rest, without.end(), withWord.end() - tail, same)) << "the word's run is all that is missing";
    EXPECT_GE (withWord.size() - without.size(), 4u) << "the word's glints";
    // The word's outline fills and strokes, laid from kept edge tables, and its halo, whose gradient is laid in
    // lanes, go past the recording: they are probed.
    const auto paintedWith = [&] (Screen::WordFont font)
    {
        return drawing (
            528, 186, [&] (juce::Graphics& g)
            { Screen::draw (g, area, frame, 0.5f, font); },
            white);
    };
    const auto wordBox = Screen::textBlockFor (area, frame).wordBox.toNearestInt();
    const auto brightInWordBox = [&wordBox] (const Painting& painting)
    {
        int bright = 0;
        for (int y = wordBox.getY(); y < wordBox.getBottom(); ++y)
            for (int x = wordBox.getX(); x < wordBox.getRight(); ++x)
                bright += painting.image.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;
        return bright;
    };
    const auto wordless = paintedWith (&outlineFreeFont);
    // The backdrop has darkened the white to about 0.18 by this time, so a pixel above 0.6 has to
    // come from something drawn over it. The painting without the word proves this by having none
    // in the same box.
    EXPECT_GT (brightInWordBox (paintedWith (&CvFonts::mono)), 1000) << "the word's fills";
    EXPECT_EQ (brightInWordBox (wordless), 0);

    DrawCalls drawn { without };
    const auto caption = glyphsOf (CvFonts::mono (frame.mid, true).withExtraKerningFactor (0.085f), "working...");
    EXPECT_EQ (drawn.glyphs().size(), 15 * caption.size()) << "the caption's 15 copies";
    const auto block = Screen::textBlockFor (area, frame);
    const auto count = [&without] (auto&& which)
    { return std::count_if (without.begin(), without.end(), which); };
    // The scanlines darken every fourth row from the second by a level or two: such a row is darker than the one
    // above it where neither is a row of the grid.
    const auto gridStep = juce::jlimit (5.0f, 8.0f, area.getHeight() / 32.0f);
    std::vector<int> gridRows;
    for (auto y = (float) std::fmod (4.0 * frame.t, (double) gridStep); y < area.getHeight(); y += gridStep)
        gridRows.push_back (juce::roundToInt (y));
    const auto onGrid = [&gridRows] (int row)
    { return std::find (gridRows.begin(), gridRows.end(), row) != gridRows.end(); };
    int scanlines = 0, darker = 0;
    // Rows 5, 9, 13 and so on are each compared with the row above. Row 13 is passed over, for
    // instance, because row 12 belongs to the grid and would upset the comparison.
    for (int row = 5; row < 186; row += 4)
        if (! onGrid (row) && ! onGrid (row - 1))
        {
            ++scanlines;
            darker += sidesGreen (wordless, row) < sidesGreen (wordless, row - 1) - 0.3 ? 1 : 0;
        }
    // Without enough rows to compare, the share of darker ones on the next line would mean little.
    EXPECT_GE (scanlines, 15);
    EXPECT_GE (darker, scanlines * 3 / 4) << "the scanlines";
    // Picks the paths by height alone: those whose centre lies between one pixel above barY and
    // two below it.
    EXPECT_GE (count ([&] (const DrawCalls::Call& call)
                      { return call.kind == DrawCalls::Kind::path && std::abs (call.bounds.getCentreY() - block.barY - 0.5f) < 1.5f; }),
               3)
        << "the bar's track, fill and runner";
}
