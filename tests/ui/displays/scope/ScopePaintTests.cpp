/*
 * Paints the scope into images at fixed clock times and checks what a viewer would see, together
 * with how often the kept pictures behind it are built. Pixel tests sample columns and rows worked
 * out from frequencies and levels, or compare two paintings that must agree within a small
 * rounding tolerance. Build tests run a table of changes in order on one screen, painting after
 * each and reading a running total from the paint caches. The hover readout, the glass, the screen
 * corners and the power-on static are also called directly, without a panel around them.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeEqFixture.h"
#include "ui/displays/scope/ScopeHoverReadout.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopeOverlayLayer.h"
#include "ui/displays/scope/ScopePaintCaches.h"
#include "ui/displays/scope/ScopeScreen.h"
#include "ui/displays/scope/ScopeSpectrum.h"
#include "ui/render/InkedParts.h"
#include "ui/render/PictureCache.h"
#include "ui/rig/Drawing.h"
#include "ui/theme/HeaderLook.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
/** A scope past its power-on static, painted whole as its window would paint it. */
struct Screen : EqScope
{
    // One second after creation lies past the 550 ms of the power-on static, so two paints of the
    // same state can be compared without its noise.
    explicit Screen (int width = 568, int height = 250) : EqScope (width, height) { placed.clock.setNow (PlacedScope::createdMs + 1000.0); }

    Painting paint() { return Painting::of (scope); }
    juce::Rectangle<int> area() const { return scope.getPlotBounds(); }
    /** The plot's row that far up from its bottom edge, as a fraction of its height. */
    int rowAt (double fraction) const { return juce::roundToInt (area().getBottom() - fraction * area().getHeight()); }
};

/** The column of a frequency on a log scale from 20 Hz at the plot's left edge to fmax at its right. */
int columnOf (double hz, double fmax, juce::Rectangle<int> plot)
{
    // The width less one puts fmax on the last column instead of one past it. In a plot 528 wide
    // with fmax at 16 kHz, 10 kHz gives ln 500 / ln 800 = 0.9297, times 527, which rounds to 490
    // columns from the left edge.
    return plot.getX() + (int) std::lround (std::log (hz / 20.0) / std::log (fmax / 20.0) * (plot.getWidth() - 1));
}

juce::Colour pixel (const Painting& p, int x, int y) { return p.image.getPixelAt (x, y); }

/** Every row of the area has one colour (within 1): nothing is written there. */
bool rowsUniform (const Painting& p, juce::Rectangle<int> area)
{
    // Each pixel is held against the first one of its own row, so a shade that changes from top to
    // bottom passes while a vertical line or a letter does not. An empty area passes too, so
    // callers must hand in a rectangle with some size.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (colourDistance (pixel (p, x, y), pixel (p, area.getX(), y)) > 1)
                return false;
    return true;
}

/** Pixels of the area that read as orange: strong red, well above green, little blue. */
int orangePixels (const Painting& p, juce::Rectangle<int> area)
{
    int count = 0;
    // Greys and whites fail on the gap of 50 between red and green, and teal fails on its red, so
    // neither plain grid ink nor the input's colour is counted.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const auto c = pixel (p, x, y); c.getRed() > 150 && c.getRed() > c.getGreen() + 50 && c.getBlue() < 130)
                ++count;
    return count;
}

// Counts path elements, the opening move included, which equals the number of points as long as
// the path is one open run of straight lines.
int pathPoints (const juce::Path& path)
{
    int points = 0;
    for (juce::Path::Iterator i (path); i.next();)
        ++points;
    return points;
}

/** One change to the screen, and how often a kept picture has been painted once the screen is painted after it. */
struct BuildStep
{
    const char* what;
    std::function<void (Screen&)> change;
    // The total since the screen was made, not what this step adds, so the steps of a table can't
    // be reordered on their own.
    int builds;
};
} // namespace

TEST (ScopePaint, AtThirtyTwoKilohertzTheGridAndItsLabelsEndWithTheRate)
{
    Screen s;
    s.scope.sampleRate = 32000.0;
    const auto p = s.area();
    const auto painting = s.paint();
    const auto row = s.rowAt (0.6); // clear of the level lines, the labels and the glass's reflections
    // 1.5 kHz serves as the bare face: the two line columns are measured by how far they stand out
    // from it on the same row.
    const auto face = pixel (painting, columnOf (1500.0, 16000.0, p), row);
    const auto minor = colourDistance (pixel (painting, columnOf (9000.0, 16000.0, p), row), face);
    const auto major = colourDistance (pixel (painting, columnOf (10000.0, 16000.0, p), row), face);
    EXPECT_GT (minor, 3) << "the 9 kHz line";
    EXPECT_GT (major, minor) << "the 10 kHz line, brighter";
    EXPECT_TRUE (rowsUniform (painting, { columnOf (10000.0, 16000.0, p) + 2, row, p.getRight() - 23 - columnOf (10000.0, 16000.0, p) - 2, 1 }))
        << "no line between 10 kHz and the edge, 20 kHz included";

    // With a plot 528 wide the 10 kHz line is at column 490, so the strip runs from column 492 up
    // to 505, which is 23 short of the right edge: 13 columns that must stay empty.
    const auto right10k = columnOf (10000.0, 16000.0, p) + 2; // where a 20k label would begin, right of the last line
    const juce::Rectangle<int> where20k { right10k, p.getBottom() - 20, p.getRight() - 23 - right10k, 17 };
    EXPECT_TRUE (rowsUniform (painting, where20k)) << "no 20k label";
    // The offset of 5 kHz from the plot's left edge, 435 columns at this width. The box reaches 12
    // to either side of it, so a label centred on its line falls inside.
    const auto d5k = (int) std::lround (std::log (5000.0 / 20.0) / std::log (16000.0 / 20.0) * (p.getWidth() - 1));
    EXPECT_FALSE (rowsUniform (painting, { p.getX() + d5k - 12, p.getBottom() - 20, 24, 17 })) << "the 5k label";

    s.scope.sampleRate = 48000.0;
    // The same rectangle has to hold ink at 48 kHz, which shows that the check above would have
    // noticed a label there.
    EXPECT_FALSE (rowsUniform (s.paint(), where20k)) << "the 20k label at 48 kHz";
}

TEST (ScopePaint, WithoutARateTheGridSpansTwentyFourKilohertzAsFortyEightKilohertzWould)
{
    Screen s;
    // Taken before the rate is touched, so the fixture's own rate is the reference. The comparison
    // is exact, with no rounding allowance, because both paints should take the same path.
    const auto at48k = s.paint();
    s.scope.sampleRate = 0.0;
    EXPECT_TRUE (samePixels (s.paint().image, at48k.image));
}

TEST (ScopePaint, ThePlotsFaceIsTheCaseWithTheGridOnItWhetherOrNotTheMicPreCurveGoesBetween)
{
    // Without the curve the face comes from one picture of the case with the grid and labels on it; with it, the
    // case, the curve and the grid are laid one over the other. A curve too faint to show must leave the same face.
    for (const auto scale : { 1.0f, 2.0f })
        for (const auto eqView : { false, true })
        {
            Screen s;
            if (eqView)
                s.show (EqScope::eqOn());
            // Has to be painted before the curve is filled in below, since both paintings come
            // from the same scope and the curve stays in it.
            const auto merged = Painting::of (s.scope, scale);
            auto& curve = s.scope.getSpectrum().micPre;
            // A flat line across the plot, 10 below its top edge. It is written straight into the
            // spectrum's state, so no audio has to run to bring the curve into the paint.
            curve.micPreDeltaPath.startNewSubPath (s.area().toFloat().getTopLeft().translated (0.0f, 10.0f));
            curve.micPreDeltaPath.lineTo (s.area().toFloat().getTopRight().translated (0.0f, 10.0f));
            curve.micPreCurveFade = 0.011f; // an alpha byte of 1 at most
            const auto layered = Painting::of (s.scope, scale);

            // The plot in image pixels, twice as wide and high at scale 2. Only the plot is
            // compared, as the rest of the panel is not what the two ways of painting differ in.
            const auto pixels = merged.pixelsOf (s.area().toFloat());
            int largest = 0;
            for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
                for (int x = pixels.getX(); x < pixels.getRight(); ++x)
                    largest = std::max (largest, colourDistance (merged.image.getPixelAt (x, y), layered.image.getPixelAt (x, y)));
            // Laying the labels' glow on the case in one step or through the grid's picture rounds a little apart.
            EXPECT_LE (largest, 4) << "scale " << scale << (eqView ? ", EQ view" : "");
        }
}

TEST (ScopePaint, AFramePaintsThePlotWithNothingBeneathItWhileTheMouseStillReachesThePanel)
{
    const ScopeSwitches switches;
    ManualUiClock clock { PlacedScope::createdMs };
    // Stands in for the window behind the panel and counts its paint calls. It draws nothing
    // itself, so the frame's pixels can come only from the panel.
    struct Backdrop final : juce::Component
    {
        int paints = 0;
        void paint (juce::Graphics&) override { ++paints; }
    } editor;
    // Declared after the editor and so destroyed before it: the panel takes itself off its parent
    // while that still exists. Adding a child this way does not hand over ownership.
    ScopePanel scope;
    editor.setBounds (0, 0, 840, 1140);
    editor.addAndMakeVisible (scope);
    scope.setBounds (40, 216, 568, 250);
    editor.setVisible (true);
    clock.advance (2000.0);
    // The plot's bounds are in the panel's coordinates; adding the panel's position gives them in
    // the editor's, where the clip and the mouse lookup below need them.
    const auto plot = scope.getPlotBounds() + scope.getPosition();

    const auto whole = drawing (840, 1140, [&] (juce::Graphics& g)
                                { editor.paintEntireComponent (g, true); });
    // Painting the whole editor reaches the backdrop around the panel, so the count starts again
    // here. JUCE leaves out a parent's paint when opaque components above it cover the entire
    // clip, and the clipped frame below relies on that.
    editor.paints = 0;
    const auto frame = drawing (840, 1140, [&] (juce::Graphics& g)
                                {
                                    g.reduceClipRegion (plot);
                                    editor.paintEntireComponent (g, true); });
    EXPECT_EQ (editor.paints, 0) << "the backdrop is not painted under the plot";
    EXPECT_TRUE (samePixels (frame.image.getClippedImage (plot).createCopy(), whole.image.getClippedImage (plot).createCopy()))
        << "the plot paints all of itself";
    EXPECT_TRUE (nothingOutside (frame, plot.toFloat()));
    EXPECT_EQ (editor.getComponentAt (plot.getCentre()), &scope) << "the plot's mouse events go to the panel";
}

TEST (ScopeScreen, TheGlassHoldsInkOnlyInAFewPartsAlongThePlotsEdges)
{
    // Kept as a picture of the plot, the glass is laid only where it holds something (inkedParts): a few strips along
    // the plot's edges and under its top reflections, far less than the plot, at either pixel density.
    for (const auto plot : { juce::Rectangle<int> { 20, 44, 528, 186 }, juce::Rectangle<int> { 20, 44, 1160, 540 } })
        for (const auto scale : { 1.0f, 2.0f })
        {
            // Starts fully transparent, so what inkedParts finds afterwards was put there by the
            // glass.
            juce::Image picture (juce::Image::ARGB, juce::roundToInt ((float) plot.getWidth() * scale), juce::roundToInt ((float) plot.getHeight() * scale), true);
            {
                juce::Graphics g (picture);
                g.addTransform (juce::AffineTransform::scale (scale));
                // Applied after the scale, so it counts in plot units and brings the plot's corner
                // to pixel 0, 0 at either density.
                g.setOrigin (-plot.getPosition());
                ScopeScreen::paintGlass (g, plot, HeaderLook::accentOrange);
            }
            juce::int64 laid = 0;
            for (const auto& part : inkedParts (picture))
                laid += (juce::int64) part.getWidth() * part.getHeight();
            // For the plot of 528 by 186 at scale 1 the limit is 0.45 of 98208, about 44194
            // pixels.
            EXPECT_LT ((double) laid, 0.45 * picture.getWidth() * picture.getHeight()) << plot.toString() << " at scale " << scale;
        }
}

TEST (ScopeScreen, TheFaceLaidBackOutsideTheScreenGivesThePixelsOfDrawingClippedToTheScreenAndFollowsANewFace)
{
    // Strokes along the edges and through the corners and a wash over the whole plot, drawn over a face: clipped to
    // the plot's rectangle with the face laid back outside the screen, against clipped to the screen's shape.
    const juce::Rectangle<int> plot { 20, 30, 200, 120 };
    PictureCache facePicture { PictureCache::Coverage::opaque }; // the face is one opaque picture, as in the scope
    juce::Colour caseTop (0xffd0d2d4);
    const auto face = [&] (juce::Graphics& g)
    {
        facePicture.draw (g, 240, 180, [&] (juce::Graphics& picture)
                          {
                              // The gradient slants from one corner of the picture to the opposite
                              // one, so the plot's corners lie on different shades and a piece of
                              // face laid in the wrong place would show.
                              picture.setGradientFill ({ caseTop, 0.0f, 0.0f, juce::Colour (0xff606264), 240.0f, 180.0f, false });
                              picture.fillAll();
                              picture.setGradientFill ({ HeaderLook::screenBase, 0.0f, (float) plot.getY(), HeaderLook::screenInner, 0.0f, (float) plot.getBottom(), false });
                              picture.fillRoundedRectangle (plot.toFloat(), 14.0f); });
    };
    const auto over = [&] (juce::Graphics& g)
    {
        // As the scope lays them: a strong trace along the bottom edge and through two corners, then faint layers.
        const auto p = plot.toFloat();
        juce::Path trace;
        trace.startNewSubPath (p.getX(), p.getBottom() - 1.0f);
        trace.lineTo (p.getCentreX(), p.getBottom() - 1.0f);
        trace.lineTo (p.getRight(), p.getY() + 1.0f);
        g.setColour (HeaderLook::accentOrange.withAlpha (0.62f));
        g.strokePath (trace, juce::PathStrokeType (4.0f));
        g.setColour (HeaderLook::accentTeal.withAlpha (0.042f));
        g.fillRect (p.withTrimmedTop (p.getHeight() / 2.0f));
        g.setColour (HeaderLook::accentOrange.withAlpha ((float) 0x11 / 255.0f));
        g.drawRoundedRectangle (p.reduced (1.0f), 13.0f, 0.8f);
    };
    ScopeScreen::FaceCorners corners;                                                                                  // kept across the paints, as the scope keeps them
    for (const auto& [scale, top] : { std::pair { 1.0f, 0xffd0d2d4u }, { 2.0f, 0xffd0d2d4u }, { 2.0f, 0xff2060c0u } }) // the plot's edges on whole pixels: the scope lays the face back only then
    {
        SCOPED_TRACE (testing::Message() << "scale " << scale << ", case top " << std::hex << top);
        // The picture reads caseTop only when it is painted, so a change of the variable alone
        // would leave the old face in the cache. The first two passes use the starting colour and
        // skip this; the third paints the face anew and raises its paint count.
        if (caseTop != juce::Colour (top))
            facePicture.invalidate(); // a new face: the corners must follow it
        caseTop = juce::Colour (top);
        // The reference for this pass, at the same scale and with the same face as the paintings
        // it is compared with.
        const auto clippedToScreen = drawing (
            240, 180, [&] (juce::Graphics& g)
            {
                face (g);
                g.reduceClipRegion (ScopeScreen::screenShape (plot));
                over (g); },
            {}, scale);
        // Draws the strokes clipped to the plain rectangle. With layFace false the corners keep
        // the strokes, which is the counter-check that there is something to cover.
        const auto laidBack = [&] (bool layFace)
        {
            return drawing (
                240, 180, [&] (juce::Graphics& g)
                {
                    face (g);
                    {
                        // Ends the rectangle's clip before the corners are laid. The face's paint
                        // count goes along as the sign of a new face, so the face must be drawn
                        // first in each painting.
                        const juce::Graphics::ScopedSaveState saved (g);
                        g.reduceClipRegion (plot);
                        over (g);
                    }
                    if (layFace)
                        corners.lay (g, plot, facePicture.paints(), face); },
                {}, scale);
        };
        const auto largestDifference = [&] (const Painting& p)
        {
            int largest = 0;
            for (int y = 0; y < p.image.getHeight(); ++y)
                for (int x = 0; x < p.image.getWidth(); ++x)
                    largest = std::max (largest, colourDistance (p.image.getPixelAt (x, y), clippedToScreen.image.getPixelAt (x, y)));
            return largest;
        };
        // The two ways blend the rounded edge a little differently, hence a limit of 8. Leaving
        // the corners out must differ by more than 60 somewhere, or the first check would prove
        // nothing.
        EXPECT_LE (largestDifference (laidBack (true)), 8);
        EXPECT_GT (largestDifference (laidBack (false)), 60) << "the strokes reach the corners";
        // The corners for this scale and face were already built by the call above, so another
        // identical painting must leave the count alone.
        const auto built = corners.builds();
        laidBack (true);
        EXPECT_EQ (corners.builds(), built) << "a paint with the same face and plot paints no corner again";
    }
    EXPECT_EQ (corners.builds(), 12) << "four corners at scale 1, again at scale 2, and again for the new face";
}

TEST (ScopePaint, TheSourceLabelComesFromAPicturePaintedAgainOnlyForANewModeOrPlaceAndHoldsTheWholeWord)
{
    Screen s;
    // A reference, so the lambda and the loop below see the caches as each paint leaves them.
    const auto& caches = s.scope.getPaintCaches();
    /** Ink in the picture and none on its edges: the word lies wholly within it. */
    const auto wordWithin = [&]
    {
        const auto& image = caches.sourceLabel.picture.getImage();
        int inked = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                {
                    if (x == 0 || y == 0 || x == image.getWidth() - 1 || y == image.getHeight() - 1)
                        return false;
                    ++inked;
                }
        // A blank picture has nothing on its edges either; asking for more than 40 inked pixels
        // keeps it from passing.
        return inked > 40;
    };
    // Moving the whole panel keeps the label's place within it, so the total stays at 2. Making
    // the panel 12 taller moves the plot's lower corner, and the picture is painted again.
    const BuildStep steps[] = {
        { "first paint", [] (Screen&) {}, 1 },
        { "nothing changed", [] (Screen&) {}, 1 },
        { "the input", [] (Screen& f)
          { f.scope.setMode (ScopePanel::ScopeMode::input); },
          2 },
        { "the panel moved", [] (Screen& f)
          { f.scope.setTopLeftPosition (60, 230); },
          2 },
        { "a taller plot: the corner moved down", [] (Screen& f)
          { f.scope.setSize (568, 262); },
          3 },
        { "the output", [] (Screen& f)
          { f.scope.setMode (ScopePanel::ScopeMode::output); },
          4 },
    };
    for (const auto& step : steps)
    {
        step.change (s);
        s.paint();
        EXPECT_EQ (caches.sourceLabel.builds, step.builds) << step.what;
        EXPECT_TRUE (wordWithin()) << step.what;
    }
}

TEST (ScopePaint, TheLabelImageIsMadeAgainExactlyWhenWhatItShowsChanges)
{
    Screen s;
    // The two rate steps bracket a tolerance: 0.0005 Hz keeps the image, and a further 0.002 Hz,
    // now 0.0025 above the rate it was made for, replaces it. Switching to the EQ view changes the
    // labels, while a new gain within that view does not.
    const BuildStep steps[] = {
        { "first paint", [] (Screen&) {}, 1 },
        { "nothing changed", [] (Screen&) {}, 1 },
        { "rate up by 0.0005 Hz", [] (Screen& f)
          { f.scope.sampleRate += 0.0005; },
          1 },
        { "rate up by 0.002 Hz", [] (Screen& f)
          { f.scope.sampleRate += 0.002; },
          2 },
        { "input spectrum", [] (Screen& f)
          { f.scope.setMode (ScopePanel::ScopeMode::input); },
          3 },
        { "EQ view on", [] (Screen& f)
          { f.show (EqScope::eqOn()); },
          4 },
        { "an EQ value only", [] (Screen& f)
          {
              auto state = EqScope::eqOn();
              state.bodyGainDb = 4.0f;
              f.show (state);
          },
          4 },
        { "the panel moved", [] (Screen& f)
          { f.scope.setTopLeftPosition (60, 230); },
          4 },
        { "a taller plot", [] (Screen& f)
          { f.scope.setSize (568, 262); },
          5 },
    };
    for (const auto& step : steps)
    {
        step.change (s);
        s.paint();
        EXPECT_EQ (s.scope.getPaintCaches().gridLabelBuilds, step.builds) << step.what;
        // The image covers exactly the plot, so it also has to grow with it in the last step.
        EXPECT_EQ (s.scope.getPaintCaches().gridLabelImage.getBounds(), juce::Rectangle<int> (s.area().getWidth(), s.area().getHeight())) << step.what;
    }
}

TEST (ScopePaint, TheEqViewRelabelsTheLevelsInOrangeAndMovesTheLevelLinesInTheSamePaint)
{
    Screen s;
    s.scope.setMode (ScopePanel::ScopeMode::input); // teal, so that orange labels stand out
    const auto p = s.area();
    // A box centred on a level's row on the EQ scale of -18 to +18 dB. For +12 dB the fraction is
    // 30/36, which in a plot 186 high is 155 up from the bottom.
    const auto labelBox = [&] (double db)
    { return juce::Rectangle<int> (p.getX() + 10, s.rowAt ((db + 18.0) / 36.0) - 9, 44, 18); };
    const auto column = columnOf (1500.0, 20000.0, p);
    // Compares the row with the one 3 further down in the same column. A line makes the two
    // differ, while the slow change of the face between them stays under the limit.
    const auto lineAt = [&] (const Painting& painting, double fraction)
    { return colourDistance (pixel (painting, column, s.rowAt (fraction)), pixel (painting, column, s.rowAt (fraction) + 3)) > 5; };

    // One paint before the switch and a single one after it, so labels or lines that followed only
    // a paint later would be caught.
    const auto spectrumView = s.paint();
    s.show (EqScope::eqOn());
    const auto eqView = s.paint();

    for (const auto db : { 12.0, 0.0, -12.0 })
    {
        EXPECT_GT (orangePixels (eqView, labelBox (db)), 5) << db << " dB";
        EXPECT_EQ (orangePixels (spectrumView, labelBox (db)), 0) << db << " dB before";
    }
    // -12 dB and +12 dB lie 6 and 30 above the bottom of a 36 dB scale, which gives 1/6 and 5/6.
    for (const auto fraction : { 1.0 / 6.0, 5.0 / 6.0 })
    {
        EXPECT_TRUE (lineAt (eqView, fraction)) << "the +-12 dB lines on the -18..+18 dB scale";
        EXPECT_FALSE (lineAt (spectrumView, fraction));
    }
    // -60 dB at a quarter and -20 dB at three quarters of the height, where the EQ scale would
    // have -9 and +9 dB and draws no line.
    for (const auto fraction : { 0.25, 0.75 })
    {
        EXPECT_FALSE (lineAt (eqView, fraction)) << "the spectrum's -60 and -20 dB lines are gone";
        EXPECT_TRUE (lineAt (spectrumView, fraction));
    }
}

TEST (ScopeOverlayLayer, AnOverlaySeenInPartIsLaidOnWholeSoThatItsCrossingStrokesDoNotAddUp)
{
    const juce::Rectangle<int> area { 10, 10, 60, 40 };
    const auto crossingStrokes = [] (juce::Graphics& g)
    {
        g.setColour (juce::Colours::white);
        g.fillRect (10, 26, 60, 8); // across
        g.fillRect (36, 10, 8, 40); // down
    };
    juce::Image layer;
    const auto paintAt = [&] (float emphasis)
    {
        return drawing (80, 60, [&] (juce::Graphics& g)
                        { ScopeOverlayLayer::draw (g, layer, area, emphasis, crossingStrokes); });
    };
    const auto alphaAt = [] (const Painting& p, int x, int y)
    { return (int) p.image.getPixelAt (x, y).getAlpha(); };

    const auto half = paintAt (0.5f);
    // At x 20 there is only the horizontal stroke; x 40 lies in both. Fading each stroke by itself
    // would give the crossing 1 - 0.5 * 0.5 = 0.75, an alpha near 191 instead of 128.
    EXPECT_NEAR (alphaAt (half, 20, 30), 128, 1) << "one stroke";
    EXPECT_NEAR (alphaAt (half, 40, 30), 128, 1) << "the crossing: one stroke's alpha at half opacity";
    EXPECT_EQ (layer.getBounds(), juce::Rectangle<int> (60, 40));

    // Going through the layer would give 0.995 * 255, about 254, so an exact 255 tells the
    // straight path from the layered one.
    const auto full = paintAt (0.995f);
    EXPECT_EQ (alphaAt (full, 20, 30), 255) << "straight, not through the layer at 0.995";
    EXPECT_EQ (alphaAt (full, 40, 30), 255);

    // 0.009 and 0.01 stand on either side of the lower limit. At 0.01 the alpha is 2.55, hence 3
    // with an allowance of 1.
    EXPECT_TRUE (isBlank (paintAt (0.009f)));
    EXPECT_NEAR (alphaAt (paintAt (0.01f), 40, 30), 3, 1) << "drawn from 0.01 on";
}

TEST (ScopeHoverReadout, ReadsTheDisplaySpectrumBetweenItsBinsAboveAFloor)
{
    const juce::Rectangle<int> plot { 20, 44, 528, 186 };
    std::array<float, 2048> display {};
    // Holds a pointer to the array, not a copy: the values written to display further down are
    // read through this same object.
    const ScopeHoverReadout::Spectrum spectrum { 4096, 2048, display.data() };

    EXPECT_NEAR (ScopeHoverReadout::at (plot.getX(), plot, 48000.0, spectrum)->hz, 20.0f, 1e-3f);
    EXPECT_NEAR (ScopeHoverReadout::at (plot.getRight() + 40, plot, 48000.0, spectrum)->hz, 20000.0f, 0.5f) << "held within the plot";
    EXPECT_NEAR (ScopeHoverReadout::at (plot.getX() - 40, plot, 48000.0, spectrum)->hz, 20.0f, 1e-3f);
    // The right edge stands for half the rate or 20 kHz, whichever is lower: 16 kHz here, 20 kHz
    // at a rate of 48 kHz.
    EXPECT_NEAR (ScopeHoverReadout::at (plot.getRight(), plot, 32000.0, spectrum)->hz, 16000.0f, 0.5f);

    // Turns the frequency read at a column back into a fractional bin. One bin is 48000 / 4096 =
    // 11.72 Hz wide, so 1 kHz would be bin 85.33.
    const auto binAt = [&] (int column)
    { return ScopeHoverReadout::at (column, plot, 48000.0, spectrum)->hz * 4096.0 / 48000.0; };
    auto x = plot.getX() + 300;
    // The bin's fraction must lie between 0.25 and 0.75, so that both neighbours weigh in clearly
    // and reading just the nearest bin would fail.
    while (binAt (x) - std::floor (binAt (x)) < 0.25 || binAt (x) - std::floor (binAt (x)) > 0.75)
        ++x; // a column between two bins
    const auto b = binAt (x);
    const auto i = (size_t) b;
    display[i] = 0.1f;
    display[i + 1] = 0.3f;
    // The magnitudes are blended first and turned into decibels afterwards. Halfway between the
    // bins that is 0.2, or -13.98 dB, while averaging -20 and -10.46 dB would give -15.23.
    EXPECT_NEAR (ScopeHoverReadout::at (x, plot, 48000.0, spectrum)->levelDb, 20.0 * std::log10 (0.1 + 0.2 * (b - (double) i)), 1e-3);

    display.fill (1.0e-6f); // -120 dB
    EXPECT_EQ (ScopeHoverReadout::at (x, plot, 48000.0, spectrum)->levelDb, -100.0f);
    // The logarithm of zero has no finite value, so silence must end at the same floor of -100 dB.
    display.fill (0.0f);
    EXPECT_EQ (ScopeHoverReadout::at (x, plot, 48000.0, spectrum)->levelDb, -100.0f);

    // Nothing is returned when there is no scale to read from. Half of 40 Hz is 20 Hz, the very
    // frequency at the left edge, so the span would be zero.
    EXPECT_FALSE (ScopeHoverReadout::at (x, plot, 0.0, spectrum).has_value()) << "no rate";
    EXPECT_FALSE (ScopeHoverReadout::at (x, plot, 40.0, spectrum).has_value()) << "no span above 20 Hz";
    EXPECT_FALSE (ScopeHoverReadout::at (x, {}, 48000.0, spectrum).has_value()) << "no plot";
}

TEST (ScopeHoverReadout, SaysTheLevelAboveMinus79Point5DecibelsAndShowsTheDotAboveMinus68WhenFadedIn)
{
    struct Case
    {
        float levelDb, fade;
        const char* levelText;
        bool dot;
    };
    // The limits themselves are excluded: -79.5 still reads as dashes and -68 has no dot. The dot
    // also needs a fade above 0.6, so -12 dB at exactly 0.6 shows none.
    const Case cases[] = {
        { -79.5f, 1.0f, "--", false },
        { -90.0f, 1.0f, "--", false },
        { -79.4f, 1.0f, "-79.4 dB", false },
        { -68.0f, 1.0f, "-68.0 dB", false },
        { -67.9f, 0.61f, "-67.9 dB", true },
        { -12.0f, 0.6f, "-12.0 dB", false },
        { 0.0f, 1.0f, "0.0 dB", true },
    };
    for (const auto& c : cases)
    {
        const auto text = ScopeHoverReadout::secondLine ({ 440.0f, c.levelDb });
        // 440 Hz is A4, so the note part is the same in each case and only the level text varies.
        EXPECT_EQ (text, juce::String ("A4    ") + c.levelText) << c.levelDb;
        EXPECT_EQ (ScopeHoverReadout::showsDot (c.levelDb, c.fade), c.dot) << c.levelDb << " at " << c.fade;
    }
}

TEST (ScopePaint, TheHoverCursorShowsUnlessANodeIsDraggedOrThereIsNoRate)
{
    Screen s;
    s.show (EqScope::eqOn());
    const juce::Point<int> mouse { 420, 120 };
    // Replaces where the panel reads the mouse from, so the pointer rests at one point of the plot
    // and the real mouse plays no part.
    s.scope.pointerSource = [mouse]
    { return ScopePanel::Pointer { mouse, true }; };
    auto& fade = s.scope.getOverlayAnimation().hoverFade;
    const auto row = s.rowAt (0.7);
    // Paints the same state with the hover faded out and fully in; the fade is the only thing
    // changed between them, so a difference in the pointer's column is the cursor. It sets the
    // fade itself and can be called again after each change below.
    const auto cursorDiffers = [&]
    {
        fade = 0.0f;
        const auto without = s.paint();
        fade = 1.0f;
        const auto with = s.paint();
        return colourDistance (pixel (with, mouse.x, row), pixel (without, mouse.x, row)) > 8;
    };

    EXPECT_TRUE (cursorDiffers());
    s.press (s.at (ScopePanel::DraggedNode::body));
    // Asserted, since without a drag under way the next check would test nothing.
    ASSERT_EQ (s.scope.getDraggedNode(), ScopePanel::DraggedNode::body);
    EXPECT_FALSE (cursorDiffers()) << "while a node is dragged";
    s.release (s.at (ScopePanel::DraggedNode::body));
    EXPECT_TRUE (cursorDiffers());
    s.scope.sampleRate = 0.0;
    EXPECT_FALSE (cursorDiffers()) << "without a rate";
}

TEST (ScopePaint, ThePowerOnStaticFadesFromItsFullStrengthAndItsLastPaintEndsIt)
{
    struct Case
    {
        double seconds;
        std::optional<float> amount;
    };
    // Full strength of 0.18 holds up to 0.18 s, then falls in a straight line to nothing at 0.55
    // s. At 0.365 s, half of those 0.37 s are left, so the amount is 0.09; at 0.549 s it is 0.18 *
    // 0.001 / 0.37, about 0.0005.
    for (const auto& c : { Case { 0.0, 0.18f }, Case { 0.179, 0.18f }, Case { 0.18, 0.18f }, Case { 0.365, 0.09f }, Case { 0.549, 0.0005f },
                           Case { 0.55, std::nullopt }, Case { 3.0, std::nullopt } })
    {
        const auto amount = ScopeScreen::bootStaticAmount (c.seconds);
        // Must stop the test on a mismatch, because the amounts are read from both optionals right
        // after.
        ASSERT_EQ (amount.has_value(), c.amount.has_value()) << c.seconds;
        if (amount.has_value())
        {
            EXPECT_NEAR (*amount, *c.amount, 1e-4f) << c.seconds;
        }
    }

    const ScopeSwitches switches;
    ScopeInEditor s;
    ASSERT_TRUE (s.scope.isBootActive());
    s.clock.setNow (PlacedScope::createdMs + 300.0);
    const auto booting = Painting::of (s.scope);
    EXPECT_TRUE (s.scope.isBootActive());
    // Exactly the end of the static, where no amount is returned any more. This paint has to
    // notice that itself, since nothing else runs between the two paintings.
    s.clock.setNow (PlacedScope::createdMs + 550.0);
    const auto booted = Painting::of (s.scope);
    EXPECT_FALSE (s.scope.isBootActive()) << "ended by the paint, no tick ran";
    EXPECT_FALSE (samePixels (booting.image, booted.image)) << "the static shows while it runs";
}

TEST (ScopePaint, TheEqCurveIsBuiltOncePerMarkFromOneResponsePerColumnAndAtLeast256)
{
    // The plot is 40 narrower than the panel. A panel of 568 gives 528 columns and as many points;
    // one of 200 gives only 160 columns, so the lower limit of 256 points applies.
    for (const auto& [width, points] : { std::pair { 568, 528 }, std::pair { 200, 256 } })
    {
        Screen s (width);
        auto& caches = s.scope.getPaintCaches();
        s.show (EqScope::eqOn());
        s.paint();
        // The second paint finds the mark already cleared by the first and must take the curve as
        // it is.
        s.paint();
        EXPECT_EQ (caches.eqCurveBuilds, 1) << width;
        EXPECT_EQ (pathPoints (s.scope.getEqEditing().eqCurvePath), points) << width;
        EXPECT_FALSE (s.scope.getEqEditing().eqCurveDirty);

        // Showing a changed gain marks the curve once more, and again the two paints after it
        // share one build.
        auto state = EqScope::eqOn();
        state.clarityGainDb = 5.0f;
        s.show (state);
        s.paint();
        s.paint();
        EXPECT_EQ (caches.eqCurveBuilds, 2) << width;
    }
}

TEST (ScopePaint, NoEqCurveIsBuiltWithoutARateOrOnAPlotUnderFivePixels)
{
    struct Case
    {
        const char* what;
        int width, height;
        double rate;
    };
    // The plot is 40 narrower and 64 lower than the panel, so a height of 68 and a width of 44
    // each leave 4 pixels, just under the limit of 5.
    for (const auto& c : { Case { "rate 0", 568, 250, 0.0 }, Case { "plot 4 px high", 568, 68, 48000.0 }, Case { "plot 4 px wide", 44, 250, 48000.0 } })
    {
        Screen s (c.width, c.height);
        s.scope.sampleRate = c.rate;
        // Marks the curve after the rate has been set, so the one paint that follows meets both
        // the mark and the reason not to build.
        s.show (EqScope::eqOn());
        s.paint();
        EXPECT_EQ (s.scope.getPaintCaches().eqCurveBuilds, 0) << c.what;
        EXPECT_TRUE (s.scope.getEqEditing().eqCurvePath.isEmpty()) << c.what;
        EXPECT_FALSE (s.scope.getEqEditing().eqCurveDirty) << c.what << ": the mark is used up";
    }
}
