/*
 * Paints the EQ overlay into images and checks it by comparing whole pictures or sampling single
 * pixels. Most cases show a state on an EqScope, set smoothed animation values by hand where
 * needed, call eqOverlay() and compare with a second painting that differs in one thing. Readout
 * texts, handle labels and the colour response are checked directly, without painting. The last
 * test paints the whole scope instead, since it counts how often the cached view is built.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeEqColour.h"
#include "ui/displays/scope/ScopeEqFixture.h"
#include "ui/displays/scope/ScopeEqOverlay.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopePaintCaches.h"
#include "ui/displays/scope/ScopeReadoutChip.h"
#include "ui/displays/scope/ScopeScene.h"
#include "ui/rig/Drawing.h"
#include "ui/theme/HeaderLook.h"

#include <functional>

namespace
{
using State = ScopeFeed::EqOverlayState;
using Band = State::Band;
using Node = ScopePanel::DraggedNode;

/** The EQ overlay over the scope's own plot, painted at the scope's size. */
Painting eqOverlay (EqScope& eq)
{
    // The image has the scope's full size, so a position from at() or point() is also a pixel
    // position in the painting.
    return drawing (eq.scope.getWidth(), eq.scope.getHeight(), [&] (juce::Graphics& g)
                    { eq.scope.drawEqOverlay (g, eq.scope.getPlotBounds()); });
}

Painting eqOverlay (const State& state, const std::function<void (EqScope&)>& more = {})
{
    EqScope eq;
    // The state goes in before the hook runs, so values that the hook sets by hand are still in
    // place when the overlay is painted.
    eq.show (state);
    if (more)
        more (eq);
    return eqOverlay (eq);
}

using ScopeScene::hueAt;
} // namespace

TEST (ScopeEqOverlay, AnEqThatIsOffDrawsNothingNotEvenTheZeroLine)
{
    EqScope eq;
    auto state = EqScope::eqOn();
    state.enabled = false;
    // This band, the cleanup page and the AUTO marker would each have something to draw if the EQ
    // were on.
    state.bands[0] = Band { true, 500.0f, 6.0f, 1.0f, ScopeFeed::bell };
    state.cleanupView = true;
    state.autoMarkerFade = 1.0f;
    state.autoMudHz = 300.0f;
    eq.show (state);
    // A filled area in the cached curve stands for one left over from before the switch. It must
    // not be painted either.
    eq.scope.getEqEditing().eqCurvePath.addRectangle (20.0f, 100.0f, 300.0f, 20.0f);
    EXPECT_TRUE (isBlank (eqOverlay (eq)));
}

TEST (ScopeEqOverlay, AParametricBandShowsOnceItCutsOrMovesMoreThanHalfADecibel)
{
    const auto without = eqOverlay (EqScope::eqOn());
    struct Case
    {
        const char* what;
        Band band;
        bool shows;
    };
    // The limit of 0.5 dB is exclusive and applies to both signs. A cut shapes the sound without
    // any gain, so it shows even at 0 dB.
    const Case cases[] = {
        { "bell at +0.5 dB", { true, 500.0f, 0.5f, 1.0f, ScopeFeed::bell }, false },
        { "bell at -0.5 dB", { true, 500.0f, -0.5f, 1.0f, ScopeFeed::bell }, false },
        { "bell at +0.6 dB", { true, 500.0f, 0.6f, 1.0f, ScopeFeed::bell }, true },
        { "bell switched off", { false, 500.0f, 6.0f, 1.0f, ScopeFeed::bell }, false },
        { "low cut at 0 dB", { true, 500.0f, 0.0f, 1.0f, ScopeFeed::lowCut }, true },
    };
    for (const auto& c : cases)
    {
        auto state = EqScope::eqOn();
        state.bands[3] = c.band;
        EXPECT_EQ (! samePixels (eqOverlay (state).image, without.image), c.shows) << c.what;
    }

    EqScope eq;
    auto state = EqScope::eqOn();
    // The 9 dB would put a bell a quarter of the plot's height above the middle; a cut ignores its
    // gain and stays on the 0 dB line.
    state.bands[3] = Band { true, 500.0f, 9.0f, 1.0f, ScopeFeed::lowCut };
    eq.show (state);
    const auto onZeroLine = eq.point (500.0f, 0.0f);
    EXPECT_LE (colourDistance (hueAt (eqOverlay (eq), onZeroLine), juce::Colour (0xff78dcff)), 24) << "a low cut's triangle sits on the zero line";

    // Types outside 0 to 4 still get a label: -1 reads as the first type and 9 as the last.
    const std::pair<int, const char*> labels[] = { { -1, "B" }, { 0, "B" }, { 1, "LS" }, { 2, "HS" }, { 3, "LC" }, { 4, "HC" }, { 9, "HC" } };
    for (const auto& [type, label] : labels)
        EXPECT_STREQ (ScopeEqReadout::handleLabel (type), label) << type;
}

TEST (ScopeEqOverlay, ADraggedNodeReadsItsFrequencyNoteAndGain)
{
    auto state = EqScope::eqOn();
    state.bodyHz = 105.0f;
    state.bodyGainDb = 3.5f;
    state.hpfHz = 80.0f;
    state.bands[1] = Band { true, 2500.0f, -4.0f, 1.0f, ScopeFeed::bell };
    struct Case
    {
        Node node;
        const char* main;
        const char* sub;
    };
    // The note is the nearest one with A4 at 440 Hz, plus the distance in cents: G#2 is 103.83 Hz,
    // and 1200 log2 (105 / 103.83) = 19. Two decimals and kHz are used for 2500 Hz, one decimal
    // for 80 Hz. A filter has no gain to read.
    const Case cases[] = {
        { Node::body, "105 Hz", "G#2 +19 ct    +3.5 dB" },
        { Node::highPass, "80.0 Hz", "D#2 +49 ct" },
        { Node::band2, "2.50 kHz", "D#7 +8 ct    -4.0 dB" },
        { Node::none, "", "" },
    };
    for (const auto& c : cases)
    {
        const auto texts = ScopeEqReadout::forNode (state, c.node);
        EXPECT_EQ (texts.main, c.main) << (int) c.node;
        EXPECT_EQ (texts.sub, c.sub) << (int) c.node;
    }

    EqScope eq;
    eq.show (state);
    const auto body = eq.at (Node::body);
    eq.press (body);
    ASSERT_EQ (eq.scope.getDraggedNode(), Node::body);
    // The expected area is computed from the same texts the drag should show, since the chip's
    // size depends on them. The sample 6 px inside its right edge, at mid height, expects the mean
    // of the two background colours.
    const auto chip = ScopeReadouts::readoutChipArea (eq.scope.getPlotBounds(), body, "105 Hz", "G#2 +19 ct    +3.5 dB");
    EXPECT_TRUE (pixelIs (eqOverlay (eq), { chip.getRight() - 6.0f, chip.getCentreY() }, HeaderLook::screenBase.brighter (0.06f).interpolatedWith (HeaderLook::screenInner, 0.5f), 40));
}

TEST (ScopeEqOverlay, TheColourPictureNeedsTheColourPageAndALiveReading)
{
    auto state = EqScope::eqOn();
    state.colourView = true;
    // Sets the smoothed values directly, as no animation runs here. The pulse phase is fixed so
    // that two paintings can differ only through the live value or the page.
    const auto withLive = [] (float live)
    {
        return [live] (EqScope& eq)
        {
            auto& o = eq.scope.getOverlayAnimation();
            o.colourLiveSmooth = live;
            o.colourReadingsSmooth = { 3.0f, 2.0f, 2.5f, 3.0f };
            o.eqPulsePhase = 1.3f;
        };
    };
    const auto none = eqOverlay (state, withLive (0.0f));
    // The live value has to exceed 0.06, so at exactly 0.06 the picture equals the one without any
    // reading.
    EXPECT_TRUE (samePixels (eqOverlay (state, withLive (0.06f)).image, none.image)) << "not above 0.06";
    EXPECT_FALSE (samePixels (eqOverlay (state, withLive (0.5f)).image, none.image));
    state.colourView = false;
    EXPECT_TRUE (samePixels (eqOverlay (state, withLive (0.5f)).image, none.image)) << "another page";
}

TEST (ScopeEqColour, TheResponseAddsTheClampedColourTerms)
{
    EXPECT_NEAR (ScopeEqColour ({ 2.0f, 0.0f, 0.0f, 0.0f }).responseDb (180.0f), 1.0f, 1e-5f) << "warmth is half way at 180 Hz";
    // 820 Hz is this term's centre, so the whole clamped amount shows: 9 becomes 4.4. An octave
    // above its centre the bite term keeps exp (-0.56 x 0.56) = 0.73 of its 3 dB, about 2.19 dB.
    EXPECT_NEAR (ScopeEqColour ({ 0.0f, 9.0f, 0.0f, 0.0f }).responseDb (820.0f), 4.4f, 1e-5f) << "honey clamps to 4.4";
    EXPECT_NEAR (ScopeEqColour ({ 0.0f, 0.0f, 3.0f, 0.0f }).responseDb (6400.0f), 3.0f * std::exp (-0.56f * 0.56f), 1e-5f) << "bite an octave up";
    EXPECT_NEAR (ScopeEqColour ({ 0.0f, 0.0f, 0.0f, 4.0f }).responseDb (10500.0f), 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ (ScopeEqColour ({ 0.09f, -3.0f, 0.0f, 0.0f }).responseDb (180.0f), 0.0f) << "below 0.1 and negative count nothing";
    // The clamping comes before the comparison: 9 is held to 4.4 and 7 to 5.8, so the fourth
    // amount wins although the second was larger.
    EXPECT_FLOAT_EQ (ScopeEqColour ({ 1.0f, 9.0f, 2.0f, 7.0f }).strongest(), 5.8f);
}

TEST (ScopeEqOverlay, AnAutoResultMarksTheCleanupCentresItFoundWhileItFades)
{
    auto state = EqScope::eqOn();
    state.autoMudHz = 300.0f;
    state.autoMarkerFade = 0.0f;
    const auto without = eqOverlay (state);
    state.autoMarkerFade = 0.5f;
    EqScope eq;
    eq.show (state);
    const auto marked = eqOverlay (eq);
    // The marker's line sits on a whole pixel column, so the position is cut down to an integer in
    // the same way.
    const auto column = (float) (int) eq.plot().xForHz (300.0f);
    const auto plot = eq.scope.getPlotBounds().toFloat();
    const auto alphaAt = [&] (float x, float y)
    { return marked.image.getPixelAt ((int) x, (int) y).getAlpha(); };
    EXPECT_LE (colourDistance (hueAt (marked, { column, plot.getY() + 40.0f }), juce::Colour (0xff64dcff)), 4) << "the line";
    // The line lies over the band, so the alphas combine: 0.06 + 0.275 x (1 - 0.06) = 0.32, or
    // about 81 of 255. The chip does the same with 0.225, about 69. The sampled heights keep clear
    // of the 0 dB line at mid plot.
    EXPECT_NEAR (alphaAt (column, plot.getY() + 40.0f), 255.0f * (0.06f + 0.275f * 0.94f), 4.0f);
    EXPECT_NEAR (alphaAt (column - 6.0f, plot.getBottom() - 30.0f), 255.0f * 0.06f, 2.0f) << "the band";
    EXPECT_NEAR (alphaAt (column - 22.0f, plot.getY() + 14.0f), 255.0f * (0.06f + 0.225f * 0.94f), 4.0f) << "the chip";
    EXPECT_FALSE (samePixels (marked.image, without.image));
    // The state without a marker still holds the 300 Hz result, so the fade alone must hide it.
    EXPECT_TRUE (samePixels (without.image, eqOverlay (EqScope::eqOn()).image)) << "no marker at fade 0";
}

TEST (ScopeEqOverlay, AtPartEmphasisTheViewIsDrawnAnewOnlyWhenWhatItShows)
{
    EqScope eq;
    auto& o = eq.scope.getOverlayAnimation();
    // A value between 0 and 1 puts the layer at part emphasis, the condition under which the view
    // is kept and reused.
    o.layerEmphasis[ScopeOverlayAnimation::eqLayer] = 0.35f;
    const auto builds = [&]
    { return eq.scope.getPaintCaches().eqOverlay.builds; };
    // The image is thrown away. Painting the whole component matters because the counter is read
    // from the scope's paint caches.
    const auto paintScope = [&]
    {
        juce::Image image (juce::Image::ARGB, eq.scope.getWidth(), eq.scope.getHeight(), true);
        juce::Graphics g (image);
        eq.scope.paintEntireComponent (g, true);
    };

    auto state = EqScope::eqOn();
    state.bodyGainDb = 4.0f;
    struct Step
    {
        const char* what;
        std::function<void()> change;
        int builds;
    };
    // The counts are running totals and the steps share one state, so their order can't be
    // changed. A step that keeps the total was painted without a new build of the view.
    const Step steps[] = {
        { "the first paint", [&]
          { eq.show (state); },
          1 },
        { "nothing changed", [] {}, 1 },
        { "Body moved", [&]
          {
              state.bodyGainDb = 5.0f;
              eq.show (state);
          },
          2 },
        { "the colour page's live picture, drawn on every frame", [&]
          {
              // A copy carries the colour page, so the tone page's state stays unchanged for the
              // step that returns to it.
              auto listening = state;
              listening.colourView = true;
              eq.show (listening);
              o.colourLiveSmooth = 1.0f;
          },
          2 },
        { "back to the tone page: its curve is built anew, and the view with it", [&]
          {
              // Body's gain is the same as at the second build, yet changing the page marks the
              // curve, so the kept view can't be used again and the total rises to 3.
              eq.show (state);
              o.colourLiveSmooth = 0.0f;
          },
          3 },
        { "nothing changed again", [] {}, 3 },
    };
    for (const auto& step : steps)
    {
        step.change();
        paintScope();
        EXPECT_EQ (builds(), step.builds) << step.what;
    }
}
