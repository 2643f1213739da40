/*
 * Tests the short-lived readout that the scope shows over its plot when a control reports a
 * change. Pure helpers (the envelope, the opacity smoothing, texts, band edges, box placement and
 * strip colour) are checked through tables, and the painted result by sampling pixels. Painting
 * runs on a manual clock: a report is sent, then frames are drawn at rising ages, because the
 * opacity advances with each paint and depends on the time since the last one. Single frames far
 * apart would therefore show a different strength.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeFocusReadout.h"
#include "ui/displays/scope/ScopeGrid.h"
#include "ui/displays/scope/ScopeTestRig.h"
#include "ui/displays/scope/ScopeTextBox.h"
#include "ui/rig/Drawing.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"

#include <cmath>

namespace
{
using Kind = ScopeFeed::OverlayKind;

// Edges left at 0 mean that the report carries none. The centre and width keep the event's
// defaults, and tests that need them set them afterwards.
ScopeFeed::FocusEvent report (Kind kind, const juce::String& label, float loHz = 0.0f, float hiHz = 0.0f, float norm = 0.5f)
{
    ScopeFeed::FocusEvent event;
    event.kind = kind;
    event.label = label;
    event.loHz = loHz;
    event.hiHz = hiHz;
    event.norm = norm;
    return event;
}

/** A scope of the editor's width (a 528 px plot) whose focus readout is painted alone over its plot, frame by frame
    at 60 a second on the manual clock. */
struct FocusScope
{
    // The plot is 64 px lower than the scope, so the default 250 gives the 186 px plot whose rows
    // the tests below use.
    explicit FocusScope (int height = 250) : placed (568, height) {}

    ScopePanel& scope() { return placed.scope; }
    juce::Rectangle<int> plot() const { return placed.scope.getPlotBounds(); }

    /** Sends the report now. */
    void send (const ScopeFeed::FocusEvent& event)
    {
        placed.scope.setFocus (event);
        // Ages are counted from this moment, so each new report starts again at age 0.
        reportMs = placed.clock.highResolutionMs();
    }

    /** Paints one frame of the readout that many seconds after the latest report, over black, in plot coordinates
        moved to the image's corner. */
    Painting frameAt (double age)
    {
        // The clock is in milliseconds and is set absolutely, so a frame's age does not build up
        // rounding from earlier frames.
        placed.clock.setNow (reportMs + age * 1000.0);
        const auto area = plot();
        return drawing (
            area.getWidth(), area.getHeight(), [&] (juce::Graphics& g)
            {
                            // The readout draws in the scope's coordinates; this shift brings the
                            // plot's corner to the image's corner.
                            g.setOrigin (-area.getPosition());
                            placed.scope.drawFocusReadout (g); },
            juce::Colours::black);
    }

    /** Sends the report and paints frames every 1/60 s until it is that old; the last frame. */
    Painting shownFor (const ScopeFeed::FocusEvent& event, double age = 0.6)
    {
        // The loop lets the opacity climb step by step. One paint straight at 0.6 s would count as
        // at most 0.05 s and reach only about half strength. At the default age the envelope is
        // holding at 1 and the opacity is within 1 percent of it.
        send (event);
        for (double t = 1.0 / 60.0; t < age; t += 1.0 / 60.0)
            frameAt (t);
        return frameAt (age);
    }

    // Declared before the scope, so it is constructed first and destroyed last; keep this order.
    const ScopeSwitches switches;
    ScopeInEditor placed;
    double reportMs = 0.0;
};

/** The frame's pixel at a point of the scope (the frame's image starts at the plot's corner). */
juce::Colour at (const Painting& frame, juce::Rectangle<int> plot, float x, float y)
{
    return frame.image.getPixelAt ((int) x - plot.getX(), (int) y - plot.getY());
}

// Works only on frames painted over black. Sums of up to 6 over the three channels count as empty.
bool readoutInked (juce::Colour c)
{
    return c.getRed() + c.getGreen() + c.getBlue() > 6;
}
} // namespace

TEST (ScopeFocusReadout, TheEnvelopeRisesHoldsAndFallsWithTheReportsAge)
{
    struct Case
    {
        double age;
        float expected;
    };
    // The rise is a square: halfway through its 0.12 s it gives 0.5 * 0.5 = 0.25. The level then
    // holds until 1.15 s and falls over 0.35 s as one minus a square, so halfway down it is 1 -
    // 0.25 = 0.75. A negative age, a report from the future, gives 0.
    const Case cases[] = {
        { -0.2, 0.0f },
        { 0.0, 0.0f },
        { 0.06, 0.25f },
        { 0.12, 1.0f },
        { 0.8, 1.0f },
        { 1.15, 1.0f },
        { 1.15 + 0.35 / 2.0, 0.75f },
        { 1.5, 0.0f },
        { 1.51, 0.0f },
        { 30.0, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (ScopeFocusReadout::envelope (c.age), c.expected, 1e-5f) << c.age;
}

TEST (ScopeFocusReadout, TheOpacityMovesAtFourteenPerSecondOverAHeldStep)
{
    struct Case
    {
        const char* what;
        double lastTime, now;
        double dt;
    };
    // The step is held between 1/240 s and 0.05 s, and a last time of 0 stands for no earlier
    // paint. After a long pause the opacity goes from 0.2 to 0.2 + 0.8 * (1 - e^-0.7), about 0.60,
    // and does not jump to 1.
    const Case cases[] = {
        { "first paint: a 60th", 0.0, 5.0, 1.0 / 60.0 },
        { "a normal frame", 5.0, 5.02, 0.02 },
        { "a long pause counts as 0.05 s", 5.0, 9.0, 0.05 },
        { "two paints at once count as 1/240 s", 5.0, 5.0001, 1.0 / 240.0 },
    };
    for (const auto& c : cases)
    {
        float alpha = 0.2f;
        double time = c.lastTime;
        ScopeFocusReadout::follow (alpha, time, 1.0f, c.now);
        EXPECT_NEAR (alpha, 0.2f + 0.8f * (1.0f - (float) std::exp (-14.0 * c.dt)), 1e-5f) << c.what;
        // The real time is stored even where the step was limited, so the next frame is measured
        // from this paint.
        EXPECT_EQ (time, c.now) << c.what;
    }
}

TEST (ScopeFocusReadout, TheReportIsDroppedOnlyOnceFadedOutAndANewOneKeepsTheOpacity)
{
    FocusScope s;
    s.shownFor (report (Kind::levelOrAutoText, "GAIN +3.0 dB"), 0.5);
    EXPECT_GT (s.scope().getFocusAlpha(), 0.95f);

    // The new report's envelope restarts near 0 (about 0.02 after one frame), but the opacity
    // moves only about a fifth of the way towards it, to roughly 0.8.
    s.send (report (Kind::levelOrAutoText, "GAIN +3.5 dB"));
    s.frameAt (1.0 / 60.0);
    EXPECT_GT (s.scope().getFocusAlpha(), 0.7f) << "a stream of reports does not flicker";

    double age = 1.0 / 60.0;
    for (; age < 1.5; age += 1.0 / 60.0)
        s.frameAt (age);
    // The envelope reaching 0 is not enough to drop the report; the opacity must have sunk below
    // 0.01 as well. Dropping it earlier would cut the fade short.
    ASSERT_TRUE (s.scope().getFocus().has_value()) << "the envelope is over but the opacity still trails it";
    EXPECT_GT (s.scope().getFocusAlpha(), 0.01f);

    // At most 120 frames, two seconds, so a report that is never dropped fails the check below and
    // does not hang the test. The age runs on from the loop above.
    for (int frame = 0; frame < 120 && s.scope().getFocus().has_value(); ++frame)
        s.frameAt (age += 1.0 / 60.0);
    EXPECT_FALSE (s.scope().getFocus().has_value());
    EXPECT_LT (s.scope().getFocusAlpha(), 0.01f);
    // Falling from 1 to 0.01 at 14 per second takes ln(100) / 14, about 0.33 s, so even a fade
    // starting at 1.5 s ends near 1.83 s.
    EXPECT_LT (age, 1.9) << "gone within the smoothing's tail";
    EXPECT_TRUE (isBlank (s.frameAt (age + 0.1), 0));
}

TEST (ScopeFocusReadout, CutoffsAndFilterTagsReadAsTheInputPanelWrites)
{
    // Zero and negative cut-offs give no text. Below 1 kHz the value is in whole hertz; in
    // kilohertz 1500 gets two decimals and 12000 one.
    EXPECT_EQ (ScopeFocusReadout::formatCutoff (0.0f), "");
    EXPECT_EQ (ScopeFocusReadout::formatCutoff (-20.0f), "");
    EXPECT_EQ (ScopeFocusReadout::formatCutoff (80.0f), "80 Hz");
    EXPECT_EQ (ScopeFocusReadout::formatCutoff (999.4f), "999 Hz");
    EXPECT_EQ (ScopeFocusReadout::formatCutoff (1500.0f), "1.50 kHz");
    EXPECT_EQ (ScopeFocusReadout::formatCutoff (12000.0f), "12.0 kHz");

    struct Case
    {
        const char* label;
        bool highPass;
        float hz;
        const char* tag;
    };
    // A label is kept when it has this filter's own tag or a Hz unit in it, whatever the case.
    // Otherwise the tag is written from the cut-off: "HPF" on a low-pass is replaced, as the tag
    // is the other filter's.
    const Case cases[] = {
        { "", true, 80.0f, "HPF 80 Hz" },
        { "Low cut", true, 80.0f, "HPF 80 Hz" },
        { "hpf steep", true, 80.0f, "hpf steep" },
        { "cut at 95 HZ", true, 95.0f, "cut at 95 HZ" },
        { "LPF 12k", false, 12000.0f, "LPF 12k" },
        { "Top 9 KHz", false, 9000.0f, "Top 9 KHz" },
        { "HPF", false, 12000.0f, "LPF 12.0 kHz" },
        { "", false, 1500.0f, "LPF 1.50 kHz" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ScopeFocusReadout::cutoffTagText (c.label, c.highPass, c.hz), c.tag) << c.label;
}

TEST (ScopeFocusReadout, TextBoxesKeepTheirMinimumWidthAndStayOnThePlot)
{
    const juce::Rectangle<int> plot { 20, 44, 528, 186 };
    // In order: the width added to the text, the least width, the height, and how far above the
    // plot's bottom the box's top must stay.
    const ScopeTextBox::Rule cutoff { 20.0f, 72.0f, 25.0f, 31.0f };
    struct Case
    {
        const char* what;
        juce::Rectangle<int> plot;
        float textWidth;
        juce::Point<float> anchor;
        bool rightAnchored;
        juce::Rectangle<float> box;
    };
    // Boxes keep 6 px from the plot's edges. The plot spans x 20 to 548, so a 72 px box may start
    // no further right than 548 - 6 - 72 = 470 and no further left than 26. Padding is added
    // before rounding up: 80.2 + 20 gives 101. In the last row the least width wins over the
    // plot's 70 - 12 = 58, and the box runs past the plot's right edge.
    const Case cases[] = {
        { "short text: the minimum width", plot, 30.0f, { 200.0f, 100.0f }, false, { 200.0f, 100.0f, 72.0f, 25.0f } },
        { "width rounded up", plot, 80.2f, { 200.0f, 100.0f }, false, { 200.0f, 100.0f, 101.0f, 25.0f } },
        { "right anchor", plot, 30.0f, { 300.0f, 100.0f }, true, { 228.0f, 100.0f, 72.0f, 25.0f } },
        { "past the right edge", plot, 30.0f, { 540.0f, 100.0f }, false, { 548.0f - 78.0f, 100.0f, 72.0f, 25.0f } },
        { "past the left edge", plot, 30.0f, { 40.0f, 100.0f }, true, { 26.0f, 100.0f, 72.0f, 25.0f } },
        { "above the top", plot, 30.0f, { 200.0f, 10.0f }, false, { 200.0f, 50.0f, 72.0f, 25.0f } },
        { "below the bottom limit", plot, 30.0f, { 200.0f, 225.0f }, false, { 200.0f, 230.0f - 31.0f, 72.0f, 25.0f } },
        { "too wide: the plot less 12", plot, 700.0f, { 200.0f, 100.0f }, false, { 26.0f, 100.0f, 516.0f, 25.0f } },
        { "plot under the minimum + 12", { 20, 44, 70, 186 }, 10.0f, { 60.0f, 100.0f }, false, { 26.0f, 100.0f, 72.0f, 25.0f } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ScopeTextBox::place (c.textWidth, c.anchor, c.rightAnchored, cutoff, c.plot), c.box) << c.what;
}

TEST (ScopeFocusReadout, FilterTagsSitTwelvePixelsBesideTheHandle)
{
    struct Case
    {
        const char* what;
        Kind kind;
        float loHz, hiHz;
        const char* text;
    };
    const Case cases[] = {
        { "high-pass: tag starts right of the handle", Kind::inputHighPass, 0.0f, 80.0f, "HPF 80 Hz" },
        { "low-pass: tag ends left of the handle", Kind::inputLowPass, 12000.0f, 0.0f, "LPF 12.0 kHz" },
    };
    for (const auto& c : cases)
    {
        FocusScope s;
        const auto plot = s.plot();
        const auto frame = s.shownFor (report (c.kind, "", c.loHz, c.hiHz));
        const auto highPass = c.kind == Kind::inputHighPass;
        // A high-pass report carries its cut-off in the upper edge and a low-pass report in the
        // lower one; the other edge is 0.
        const auto x = (float) ScopeGrid::frequencyToX (highPass ? c.hiHz : c.loHz, ScopeGrid::labelSpanHz (48000.0), plot);
        const auto tagMiddle = (float) plot.getY() + 75.0f - 34.0f + 12.0f; // the handle's row is 75 px down a 186 px plot
        // Follows the sizing of the text boxes, 20 px of padding and at least 72 px, so the far
        // end can be predicted from the font.
        const auto width = std::max (72.0f, std::ceil (CvFonts::lineWidth (CvFonts::interfaceText (16.95f, true), c.text) + 20.0f));
        // The two ends differ by a pixel because a box covers its left column but not its right
        // one: a tag that ends at x - 12 has its last inked column at x - 13.
        const auto near = highPass ? x + 12.0f : x - 13.0f;
        const auto far = highPass ? x + 12.0f + width - 1.0f : x - 12.0f - width;
        // Points away from the handle, so near - step and far + step lie one pixel outside the tag
        // at either end.
        const auto step = highPass ? 1.0f : -1.0f;
        EXPECT_FALSE (readoutInked (at (frame, plot, near - step, tagMiddle))) << c.what;
        EXPECT_TRUE (readoutInked (at (frame, plot, near, tagMiddle))) << c.what;
        EXPECT_TRUE (readoutInked (at (frame, plot, far, tagMiddle))) << c.what << ": the tag is as wide as its text";
        EXPECT_FALSE (readoutInked (at (frame, plot, far + step, tagMiddle))) << c.what;
    }
}

TEST (ScopeFocusReadout, ABandComesFromItsEdgesOrFromTheValueSlot)
{
    struct Case
    {
        const char* what;
        float lo, hi, centre, width;
        std::optional<ScopeFocusReadout::Band> band;
    };
    // Two positive edges are sorted and take priority. The centre and width serve when there are
    // no edges: 1000 Hz with a width of 400 spans 800 to 1200. The upper edge is held to the span,
    // and a band of no width is none at all.
    const Case cases[] = {
        { "edges", 200.0f, 800.0f, 0.0f, 0.0f, ScopeFocusReadout::Band { 200.0f, 800.0f } },
        { "edges in any order", 800.0f, 200.0f, 0.0f, 0.0f, ScopeFocusReadout::Band { 200.0f, 800.0f } },
        { "edges win over the slot", 200.0f, 800.0f, 1000.0f, 400.0f, ScopeFocusReadout::Band { 200.0f, 800.0f } },
        { "the slot's centre and width", 0.0f, 0.0f, 1000.0f, 400.0f, ScopeFocusReadout::Band { 800.0f, 1200.0f } },
        { "a slot without width", 0.0f, 0.0f, 1000.0f, 0.0f, std::nullopt },
        { "held to the span", 100.0f, 30000.0f, 0.0f, 0.0f, ScopeFocusReadout::Band { 100.0f, 20000.0f } },
        { "no width", 500.0f, 500.0f, 0.0f, 0.0f, std::nullopt },
        { "a 0 Hz edge", 0.0f, 500.0f, 0.0f, 0.0f, std::nullopt },
    };
    for (const auto& c : cases)
    {
        auto event = report (Kind::frequencyBand, "MUD", c.lo, c.hi);
        event.centreHz = c.centre;
        event.widthHz = c.width;
        const auto band = ScopeFocusReadout::bandOf (event, 20000.0f);
        // Stops the test on a mismatch, so the expected band is read below only when both exist.
        ASSERT_EQ (band.has_value(), c.band.has_value()) << c.what;
        if (band.has_value())
        {
            EXPECT_FLOAT_EQ (band->lo, c.band->lo) << c.what;
            EXPECT_FLOAT_EQ (band->hi, c.band->hi) << c.what;
        }
    }

    FocusScope s;
    const auto plot = s.plot();
    auto fromSlot = report (Kind::frequencyBand, "");
    fromSlot.centreHz = 1000.0f;
    fromSlot.widthHz = 400.0f;
    const auto frame = s.shownFor (fromSlot);
    const auto fL = ScopeGrid::labelSpanHz (48000.0);
    // A row well down the plot, where the two edges should be drawn and a frequency outside them
    // should stay black.
    const auto middleRow = (float) plot.getY() + 140.0f;
    for (const auto hz : { 800.0f, 1200.0f })
        EXPECT_GT (at (frame, plot, (float) ScopeGrid::frequencyToX (hz, fL, plot), middleRow).getRed(), 0x60) << hz << " Hz edge";
    EXPECT_FALSE (readoutInked (at (frame, plot, (float) ScopeGrid::frequencyToX (600.0f, fL, plot), middleRow)));

    FocusScope empty;
    // A label alone does not bring up the readout when its band is empty.
    EXPECT_TRUE (isBlank (empty.shownFor (report (Kind::frequencyBand, "DE-ESS", 500.0f, 500.0f)), 0));
}

TEST (ScopeFocusReadout, TheDynamicsStripTakesItsColourFromTheLabel)
{
    const auto midpoint = HeaderLook::accentTeal.interpolatedWith (HeaderLook::accentOrange, 0.5f);
    struct Case
    {
        const char* label;
        juce::Colour strip;
    };
    // The first letter decides in either case, P for orange and L for teal, but PUSH anywhere
    // comes before that: "PUSH 40%" begins with P and still gets the midpoint.
    const Case cases[] = {
        { "PEAK -> LEVEL", HeaderLook::accentOrange },
        { "p 40%", HeaderLook::accentOrange },
        { "Level -> Peak", HeaderLook::accentTeal },
        { "L 25%", HeaderLook::accentTeal },
        { "PUSH 40%", midpoint },
        { "INPUT PUSH SOFT", midpoint },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (ScopeFocusReadout::dynamicsStripColour (c.label), c.strip) << c.label;

        FocusScope s;
        const auto plot = s.plot();
        const auto frame = s.shownFor (report (Kind::dynamics, c.label));
        // Read after the last frame, so it is the opacity that frame was painted with and the
        // expected blend can be worked out from it.
        const auto A = s.scope().getFocusAlpha();
        const auto strip = at (frame, plot, (float) plot.getRight() - 212.0f + 6.0f + 1.0f, (float) plot.getY() + 18.0f);
        const auto expected = juce::Colours::black.overlaidWith (c.strip.withAlpha (0.65f * A));
        EXPECT_LE (colourDistance (strip, expected), 3) << c.label;
    }
}

TEST (ScopeFocusReadout, TheGateBandFollowsThePlotsHeightAndSaysGateWithoutALabel)
{
    struct Case
    {
        int plotHeight, band;
    };
    // The heights fit 24 percent of the plot, rounded, with a floor of 18: 78 gives 18.72 and so
    // 19, while 60 would give 14.4 and is raised to 18.
    for (const auto& c : { Case { 100, 24 }, Case { 60, 18 }, Case { 78, 19 }, Case { 75, 18 }, Case { 186, 45 } })
        EXPECT_EQ (ScopeFocusReadout::gateBandHeight (c.plotHeight), c.band) << c.plotHeight;

    for (const auto& c : { Case { 100, 24 }, Case { 60, 18 } })
    {
        // Adds the 64 px that the scope takes around its plot; the assertion below catches a
        // change in that figure.
        FocusScope s (c.plotHeight + 64);
        const auto plot = s.plot();
        ASSERT_EQ (plot.getHeight(), c.plotHeight);
        const auto frame = s.shownFor (report (Kind::cleanGate, ""));
        const auto x = (float) plot.getX() + 40.0f;
        EXPECT_TRUE (readoutInked (at (frame, plot, x, (float) (plot.getBottom() - c.band)))) << c.plotHeight << ": the band's top edge";
        // Looks two rows above the band's top edge and leaves the row between unchecked.
        EXPECT_FALSE (readoutInked (at (frame, plot, x, (float) (plot.getBottom() - c.band - 2)))) << c.plotHeight;
    }

    // A new scope for each label gives the same clock steps and opacity, so the images can be
    // compared pixel by pixel.
    const auto gateTag = [] (const juce::String& label)
    {
        FocusScope s;
        return s.shownFor (report (Kind::cleanGate, label)).image;
    };
    EXPECT_TRUE (samePixels (gateTag ("  "), gateTag ("GATE")));
    // Shows that the label does reach the picture; otherwise the equality above would prove
    // little.
    EXPECT_FALSE (samePixels (gateTag (""), gateTag ("GATE -40 dB")));
}

TEST (ScopeFocusReadout, BlankLabelsDrawNoBox)
{
    // Three spaces count as no label. These kinds then draw nothing at all, unlike the gate, which
    // falls back to its own word.
    for (const auto kind : { Kind::dynamics, Kind::eqBody, Kind::eqAirAndColour, Kind::levelOrAutoText, (Kind) 42 })
    {
        FocusScope s;
        EXPECT_TRUE (isBlank (s.shownFor (report (kind, "   ")), 0)) << (int) kind;
    }
}
