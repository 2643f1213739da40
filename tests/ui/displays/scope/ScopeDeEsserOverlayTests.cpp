/*
 * These tests paint the de-esser overlay and check where its band lies, when its meter and figure
 * appear and when the analysing banner shows. View and smoothed readings are written straight into
 * the overlay animation, so no frame has to run before a painting. The checks then compare single
 * pixels or the strongest alpha within small areas.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeDeEsserOverlay.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopeScene.h"
#include "ui/displays/scope/ScopeTestRig.h"
#include "ui/rig/Drawing.h"

#include <cmath>

namespace
{
using ScopeScene::area;

// A placed scope with the de-esser view on at 12 kHz and width 1; a test varies the reduction, the
// analysing flag and the sample rate.
struct DeEsserScope
{
    DeEsserScope (float grDb, bool analysing = false, double sampleRate = 48000.0)
    {
        placed.scope.sampleRate = sampleRate;
        auto& o = placed.scope.getOverlayAnimation();
        o.deEsserView.on = true;
        o.deEsserView.freqHz = 12000.0f;
        o.deEsserView.width = 1.0f;
        o.deEsserView.analysing = analysing;
        o.deEsserGrSmooth = grDb;
        o.deEsserReadingBSmooth = 0.5f;
        o.deEsserMeterPeak.value = 0.6f;
    }

    Painting paint()
    {
        return drawing (area.getWidth(), area.getHeight(), [&] (juce::Graphics& g)
                        { placed.scope.drawDeEsserOverlay (g, area); });
    }

    // Declared before the scope so that it is constructed first and outlives it.
    const ScopeSwitches switches;
    ScopeInEditor placed;
};

using ScopeScene::xOnFixedScale;
} // namespace

TEST (ScopeDeEsserOverlay, TheBandSpansItsWidthOnTheFixedScaleWhateverTheSampleRate)
{
    // Width 1 at 12 kHz spans 12 kHz, half on each side, hence 6 and 18 kHz. Frequencies off the
    // scale are held at its ends.
    const ScopeDeEsserBand band (area, 12000.0f, 1.0f);
    EXPECT_NEAR (band.xLo, xOnFixedScale (6000.0f), 1e-3f);
    EXPECT_NEAR (band.xCentre, xOnFixedScale (12000.0f), 1e-3f);
    EXPECT_NEAR (band.xHi, xOnFixedScale (18000.0f), 1e-3f);
    EXPECT_FLOAT_EQ (ScopeDeEsserBand::xFor (area.toFloat(), 10.0f), 0.0f);
    EXPECT_FLOAT_EQ (ScopeDeEsserBand::xFor (area.toFloat(), 30000.0f), 528.0f);

    // Half of 32 kHz is 16 kHz, below the band's upper edge of 18 kHz, so a scale that followed
    // the sample rate would move the band out of the expected area.
    DeEsserScope at32k (-6.0f, false, 32000.0);
    EXPECT_TRUE (nothingOutside (at32k.paint(), { xOnFixedScale (6000.0f) - 2.0f, 0.0f, xOnFixedScale (18000.0f) - xOnFixedScale (6000.0f) + 4.0f, 186.0f }));

    // Below 1 kHz the fraction is cut off, not rounded: 850.7 gives 850.
    EXPECT_EQ (deEsserFrequencyLabel (6500.0f), "6.5 kHz");
    EXPECT_EQ (deEsserFrequencyLabel (850.7f), "850 Hz");
}

TEST (ScopeDeEsserOverlay, TheMeterAndTheFigureShowOnlyWhileItReduces)
{
    const auto xC = xOnFixedScale (12000.0f);
    const juce::Rectangle<float> figure { xC - 52.0f, 5.0f, 44.0f, 11.0f };
    const auto meterPixel = [&] (const Painting& p)
    { return p.image.getPixelAt ((int) xC + 8, 140); };
    const auto fillPixel = [&] (const Painting& p)
    { return p.image.getPixelAt ((int) xC + 3, 140); };
    // Takes the highest alpha in the figure's place, since text is told from the bell's faint edge
    // by its strength, not by its presence.
    const auto strongestInk = [&] (const Painting& p)
    {
        int alpha = 0;
        for (int y = (int) figure.getY(); y < (int) figure.getBottom(); ++y)
            for (int x = (int) figure.getX(); x < (int) figure.getRight(); ++x)
                alpha = std::max (alpha, (int) p.image.getPixelAt (x, y).getAlpha());
        return alpha;
    };

    const auto idle = DeEsserScope (0.0f).paint();
    EXPECT_LT (strongestInk (idle), 0x80) << "no figure, only the bell's faint edge";
    EXPECT_EQ (meterPixel (idle), fillPixel (idle)) << "no meter: the bell's fill alone";

    const auto working = DeEsserScope (-6.0f).paint();
    EXPECT_GE (strongestInk (working), 0xa0) << "-6.0 dB";
    EXPECT_NE (meterPixel (working), fillPixel (working)) << "the meter's track";
}

TEST (ScopeDeEsserOverlay, AnalyzingShowsOnlyWhileTheAutoListensAndNothingWhileOff)
{
    // Cuts the banner's rectangle into an image of its own, so that the bell elsewhere can't make
    // the blank check fail.
    const juce::Rectangle<float> banner { 219.0f, 8.0f, 90.0f, 16.0f };
    const auto outsideBanner = [&] (const Painting& p)
    {
        return drawing (90, 16, [&] (juce::Graphics& g)
                        { g.drawImageAt (p.image.getClippedImage (banner.toNearestInt()), 0, 0); });
    };
    EXPECT_TRUE (isBlank (outsideBanner (DeEsserScope (0.0f, false).paint())));
    EXPECT_FALSE (isBlank (outsideBanner (DeEsserScope (0.0f, true).paint())));

    // Reduction and analysing are both set here, so a blank painting can come only from the view
    // being off.
    DeEsserScope off (-6.0f, true);
    off.placed.scope.getOverlayAnimation().deEsserView.on = false;
    EXPECT_TRUE (isBlank (off.paint()));
}
