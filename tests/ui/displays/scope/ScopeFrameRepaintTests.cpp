#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeDynamicsHistory.h"
#include "ui/displays/scope/ScopeEqEditing.h"
#include "ui/displays/scope/ScopeFrameRepaint.h"
#include "ui/displays/scope/ScopeSpectrumRig.h"
#include "ui/rig/ImageDifference.h"
#include "ui/rig/Painting.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
/** A scope fed a sine whose level swells from tick to tick, so that only its trace moves. */
struct SwellingTrace : ScopeWithTaps
{
    void frame()
    {
        feed.amplitude = 0.25f + 0.2f * (float) std::sin (0.7 * ticks);
        feed.into (*output, 800);
        tick();
    }

    /** Runs frames until the whole plot has been painted and trace-only frames follow. */
    void settle()
    {
        for (int i = 0; i < 12; ++i)
            frame();
    }

    const ScopeFrameRepaint& repaint() const { return scope.getFrameRepaint(); }

    SineFeed feed { 440.0 };
};

/** Paints the areas the last frame asked to repaint into the screen, as the window does. */
void paintAsked (SwellingTrace& s, juce::Image& screen, float scale)
{
    for (const auto& area : s.repaints.areas())
    {
        juce::Graphics g (screen);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (area - s.scope.getPosition());
        s.scope.paintEntireComponent (g, true);
    }
}

juce::Image paintedScope (ScopePanel& scope, float scale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) scope.getWidth() * scale), juce::roundToInt ((float) scope.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    scope.paintEntireComponent (g, true);
    return image;
}

/** The pixels where two whole paints of the scope at scale 1 differ that lie outside the areas asked to be repainted
    (in the editor), as "x,y" texts; the first few only. */
std::vector<juce::String> changesOutside (const juce::Image& before, const juce::Image& after, const std::vector<juce::Rectangle<int>>& asked, juce::Point<int> scopeInEditor)
{
    juce::RectangleList<int> repainted;
    for (const auto& area : asked)
        repainted.add (area - scopeInEditor);
    std::vector<juce::String> outside;
    for (int y = 0; y < after.getHeight() && outside.size() < 5; ++y)
        for (int x = 0; x < after.getWidth() && outside.size() < 5; ++x)
            if (before.getPixelAt (x, y) != after.getPixelAt (x, y) && ! repainted.containsPoint ({ x, y }))
                outside.push_back (juce::String (x) + "," + juce::String (y));
    return outside;
}
} // namespace

TEST (ScopeFrameRepaint, WhileOnlyTheTraceMovesAFrameRepaintsWhereItMovedAndTheScreenEndsAsIfPaintedWhole)
{
    for (const auto scale : { 1.0f, 0.65f })
    {
        SwellingTrace s;
        s.settle();
        auto screen = paintedScope (s.scope, scale);
        const auto before = s.repaint().traceRepaints;
        const auto plot = s.plotInEditor();
        double repainted = 0.0;
        for (int i = 0; i < 10; ++i)
        {
            s.repaints.clear();
            s.frame();
            for (const auto& area : s.repaints.areas())
            {
                EXPECT_TRUE (plot.contains (area)) << area.toString();
                repainted += (double) area.getWidth() * area.getHeight();
            }
            paintAsked (s, screen, scale);
            // The renderer rounds a path's fill by a level or two where a clip's rectangle cuts it.
            EXPECT_LE (largestChannelDifference (screen, paintedScope (s.scope, scale)), 3) << "frame " << i << " at scale " << scale;
        }
        EXPECT_EQ (s.repaint().traceRepaints - before, 10) << "scale " << scale;
        EXPECT_LT (repainted / 10.0, 0.6 * plot.getWidth() * plot.getHeight()) << "scale " << scale;
    }
}

/** The swelling trace with the Dynamics layer live over it: both stages reduce by amounts that wander from tick to
    tick, as a voice's would, or stay. At rest the layer sits at a middle emphasis and is laid through a layer; with
    its panel touched it is drawn at full emphasis, straight. */
struct SwellingWithDynamics : SwellingTrace
{
    SwellingWithDynamics (bool touched, bool wandering) : steady (! wandering)
    {
        auto& view = scope.getDynamicsHistory().dynamicsView;
        view.dynLive = true;
        view.peakAmount = 0.6f;
        view.levelAmount = 0.5f;
        if (touched)
            touch();
    }

    void touch()
    {
        auto& o = scope.getOverlayAnimation();
        o.focusSection = SectionID::dynamics;
        o.focusSectionTime = (ScopeInEditor::createdMs + ms) * 0.001;
    }

    void frame()
    {
        auto& view = scope.getDynamicsHistory().dynamicsView;
        const auto wander = steady ? shift : (float) std::sin (0.37 * ticks);
        view.peakGrDb = 6.0f + 4.0f * wander;
        view.levelGrDb = 3.0f - 2.0f * wander;
        view.totalGrDb = view.peakGrDb + view.levelGrDb;
        view.dynLevelDb = -14.0f + 6.0f * wander;
        SwellingTrace::frame();
    }

    /** Runs frames until the emphasis and the readings settled and the history holds nothing else. */
    void settleLayer (bool touched)
    {
        for (int i = 0; i < 700; ++i)
        {
            if (touched && i % 60 == 0)
                touch();
            frame();
        }
    }

    /** New readings: both stages reduce more, the level rises. */
    void step()
    {
        shift = 1.0f;
    }

    /** A jump in every ring of the history, that many entries after the oldest, which moves along the traces a point
        per tick from then on. */
    void addJump (int afterOldest)
    {
        auto& d = scope.getDynamicsHistory();
        for (auto& ring : d.dynamicsHistory)
        {
            auto& entry = ring[(size_t) ((d.dynamicsHistoryIndex + afterOldest) % ScopeDynamicsHistory::historySize)];
            entry = entry > 0.5f ? entry - 0.3f : entry + 0.3f;
        }
    }

    const bool steady;
    float shift = 0.0f;
};

TEST (ScopeFrameRepaint, WhileOnlyTheDynamicsReadingsMoveAFrameRepaintsWhereTheLayerMovedAndTheScreenEndsAsIfPaintedWhole)
{
    enum class Move
    {
        jump,
        jumpLeaving, ///< a jump near the oldest entry, which leaves the plot at its left edge
        step,
        wander
    };
    struct Case
    {
        const char* what;
        bool touched;
        Move move;
        float scale;
    };
    const Case cases[] = {
        { "at rest, readings steady, a jump passing along the history", false, Move::jump, 1.0f },
        { "at rest, readings steady, a jump passing along the history, at a fractional scale", false, Move::jump, 0.65f },
        { "touched, readings steady, a jump passing along the history", true, Move::jump, 1.0f },
        { "at rest, readings steady, a jump leaving at the left edge", false, Move::jumpLeaving, 1.0f },
        { "at rest, readings stepping to new values", false, Move::step, 1.0f },
        { "touched, readings stepping to new values", true, Move::step, 1.0f },
        { "at rest, readings wandering", false, Move::wander, 1.0f },
    };
    for (const auto& c : cases)
    {
        SwellingWithDynamics s (c.touched, c.move == Move::wander);
        s.settleLayer (c.touched);
        if (c.move == Move::jump || c.move == Move::jumpLeaving)
            s.addJump (c.move == Move::jump ? 200 : 4);
        if (c.move == Move::step)
            s.step();
        s.frame();
        auto screen = paintedScope (s.scope, c.scale);
        const auto inParts = s.repaint().traceRepaints, whole = s.repaint().wholeRepaints;
        const auto plot = s.plotInEditor();
        double repainted = 0.0;
        for (int i = 0; i < 10; ++i)
        {
            const auto paintedBefore = paintedScope (s.scope, 1.0f);
            s.repaints.clear();
            s.frame();
            for (const auto& area : s.repaints.areas())
            {
                EXPECT_TRUE (plot.contains (area)) << c.what << ": " << area.toString();
                repainted += (double) area.getWidth() * area.getHeight();
            }
            // Whatever moved lies within what the frame asked to repaint, to the last level.
            const auto outside = changesOutside (paintedBefore, paintedScope (s.scope, 1.0f), s.repaints.areas(), s.scope.getPosition());
            EXPECT_TRUE (outside.empty()) << c.what << ", frame " << i << ": " << (outside.empty() ? juce::String() : outside.front());
            paintAsked (s, screen, c.scale);
            EXPECT_LE (largestChannelDifference (screen, paintedScope (s.scope, c.scale)), 3) << c.what << ", frame " << i;
        }
        if (c.move == Move::wander)
        {
            // Every point of the traces changes at every tick: the whole plot, in one piece.
            EXPECT_EQ (s.repaint().wholeRepaints - whole, 10) << c.what;
            continue;
        }
        EXPECT_EQ (s.repaint().traceRepaints - inParts, 10) << c.what;
        EXPECT_LT (repainted / 10.0, 0.5 * plot.getWidth() * plot.getHeight()) << c.what;
    }
}

TEST (ScopeFrameRepaint, TheDynamicsLayerAppearingOrChangingItsStagesRepaintsTheWholePlot)
{
    struct Case
    {
        const char* what;
        std::function<void (ScopeDynamicsHistory::View&)> change;
    };
    const Case cases[] = {
        { "the layer goes", [] (ScopeDynamicsHistory::View& v)
          { v.dynLive = false; } },
        { "a threshold moves", [] (ScopeDynamicsHistory::View& v)
          { v.peakThresholdDb -= 1.0f; } },
        { "a stage goes off", [] (ScopeDynamicsHistory::View& v)
          { v.levelAmount = 0.0f; } },
    };
    for (const auto& c : cases)
    {
        SwellingWithDynamics s (true, false);
        s.settleLayer (true);
        const auto traceOnly = s.repaint().traceRepaints;
        s.frame();
        ASSERT_EQ (s.repaint().traceRepaints, traceOnly + 1) << c.what << ": only the trace and the readings moved before";

        c.change (s.scope.getDynamicsHistory().dynamicsView);
        s.repaints.clear();
        const auto whole = s.repaint().wholeRepaints;
        s.frame();
        EXPECT_EQ (s.repaint().wholeRepaints, whole + 1) << c.what;
    }
}

TEST (ScopeFrameRepaint, ATickWhereTheTraceStaysRepaintsNothing)
{
    SwellingTrace s;
    s.settle();
    scopeButton (s.scope, "HOLD").setToggleState (true, juce::sendNotificationSync);
    s.frame(); // the first held frame still paints where the last trace was
    s.repaints.clear();
    const auto still = s.repaint().stillFrames;
    s.frame();
    s.frame();
    EXPECT_EQ (s.repaint().stillFrames - still, 2);
    EXPECT_TRUE (s.repaints.areas().empty());
}

TEST (ScopeFrameRepaint, AnythingElseThatMovesOrChangesRepaintsTheWholePlot)
{
    struct Case
    {
        const char* what;
        std::function<void (SwellingTrace&)> change;
    };
    const Case cases[] = {
        { "a focus report", [] (SwellingTrace& s)
          {
              ScopeFeed::FocusEvent event;
              event.label = "GAIN";
              s.scope.setFocus (event);
          } },
        { "the mouse over the plot", [] (SwellingTrace& s)
          { s.scope.pointerSource = [&s]
            { return ScopePanel::Pointer { s.scope.getPlotBounds().getCentre(), true }; }; } },
        { "the EQ on", [] (SwellingTrace& s)
          {
              ScopeFeed::EqOverlayState eq;
              eq.enabled = true;
              s.scope.setEqOverlayState (eq);
          } },
        { "the high-pass moved", [] (SwellingTrace& s)
          {
              ScopeFeed::EqOverlayState eq;
              eq.hpfHz = 90.0f;
              s.scope.setEqOverlayState (eq);
          } },
        { "the tape on", [] (SwellingTrace& s)
          { s.scope.getOverlayAnimation().tapeView.on = true; } },
        { "the de-esser on", [] (SwellingTrace& s)
          { s.scope.getOverlayAnimation().deEsserView.on = true; } },
        { "the input shown", [] (SwellingTrace& s)
          { s.scope.setMode (ScopePanel::ScopeMode::input); } },
    };
    for (const auto& c : cases)
    {
        SwellingTrace s;
        s.settle();
        const auto traceOnly = s.repaint().traceRepaints;
        s.frame();
        ASSERT_EQ (s.repaint().traceRepaints, traceOnly + 1) << c.what << ": only the trace moved before";

        c.change (s);
        s.repaints.clear();
        const auto whole = s.repaint().wholeRepaints;
        s.frame();
        EXPECT_EQ (s.repaint().wholeRepaints, whole + 1) << c.what;
        juce::RectangleList<int> asked;
        for (const auto& area : s.repaints.areas())
            asked.add (area);
        EXPECT_TRUE (asked.containsRectangle (s.plotInEditor())) << c.what;
    }
}

TEST (ScopeFrameRepaint, AShownViewRepaintsTheWholePlotOnlyWhileWhatItShowsMoves)
{
    using Tool = ScopeCleanView::Tool;
    const auto cleanTool = [] (int tool)
    {
        return [tool] (SwellingTrace& s)
        {
            auto& view = s.scope.getOverlayAnimation().cleanView;
            view.tool = tool;
            view.live = true;
            view.gateGain = 1.0f;
            view.denoiseGrDb = -6.0f;
        };
    };
    ScopeFeed::EqOverlayState eqOn;
    eqOn.enabled = true;
    eqOn.bodyGainDb = 3.0f;
    eqOn.bands[0] = { true, 2500.0f, -4.0f, 1.2f, ScopeFeed::bell };
    const auto showEq = [eqOn] (SwellingTrace& s)
    { s.scope.setEqOverlayState (eqOn); };

    struct Case
    {
        const char* what;
        std::function<void (SwellingTrace&)> show, move;
    };
    const Case cases[] = {
        { "the gate starts reducing", cleanTool (Tool::gate), [] (SwellingTrace& s)
          { s.scope.getOverlayAnimation().cleanView.gateGrDb = -3.0f; } },
        { "de-noise reduces more", cleanTool (Tool::deNoise), [] (SwellingTrace& s)
          { s.scope.getOverlayAnimation().cleanView.denoiseGrDb = -9.0f; } },
        { "a click is marked", cleanTool (Tool::deClick), [] (SwellingTrace& s)
          { s.scope.appendClickMarker ({ (ScopeInEditor::createdMs + s.ms) * 0.001, 0.4f, 0.5f }); } },
        { "an EQ band's gain moves by a hundredth of a decibel", showEq, [eqOn] (SwellingTrace& s)
          {
              auto moved = eqOn;
              moved.bands[0].gainDb += 0.01f;
              s.scope.setEqOverlayState (moved);
          } },
        { "the EQ's colour page listens", showEq, [eqOn] (SwellingTrace& s)
          {
              auto listening = eqOn;
              listening.colourView = true;
              listening.colourLive = 1.0f;
              listening.colourReadings = { 0.5f, 0.4f, 0.3f, 0.2f };
              s.scope.setEqOverlayState (listening);
          } },
    };
    for (const auto& c : cases)
    {
        SwellingTrace s;
        c.show (s);
        // Long enough for the readings to settle and the histories to fill with them.
        for (int i = 0; i < 600; ++i)
            s.frame();

        // A frame repaints what it asked for, and the window paints it, before the counting starts: a view that
        // builds what it draws at its first paint (the EQ curve) asks for the whole plot until it was painted once.
        auto screen = paintedScope (s.scope, 1.0f);
        const auto frameOnScreen = [&]
        {
            s.repaints.clear();
            s.frame();
            paintAsked (s, screen, 1.0f);
        };
        frameOnScreen();
        const auto traceOnly = s.repaint().traceRepaints;
        for (int i = 0; i < 3; ++i)
            frameOnScreen();
        EXPECT_EQ (s.repaint().traceRepaints, traceOnly + 3) << c.what << ": what does not move leaves the view as it was";
        EXPECT_LE (largestChannelDifference (screen, paintedScope (s.scope, 1.0f)), 3) << c.what;

        c.move (s);
        const auto whole = s.repaint().wholeRepaints;
        for (int i = 0; i < 3; ++i)
            frameOnScreen();
        EXPECT_GE (s.repaint().wholeRepaints, whole + 1) << c.what;
        EXPECT_LE (largestChannelDifference (screen, paintedScope (s.scope, 1.0f)), 3) << c.what << ": the screen shows the move";
    }
}

TEST (ScopeFrameRepaint, TheChangedAreaHoldsTheRowsBetweenTheTwoTracesWhereTheAreaBeneathThemChanged)
{
    const juce::Rectangle<int> plot { 20, 40, 200, 150 };
    const auto flatAt = [&] (float y)
    {
        std::vector<float> trace;
        for (int x = 0; x < plot.getWidth(); ++x)
            trace.insert (trace.end(), { (float) (plot.getX() + x), x == 100 ? 50.0f : y }); // a peak in one column
        return trace;
    };
    std::vector<juce::Range<int>> before, now;
    const auto pointsBefore = flatAt (100.0f), points = flatAt (160.0f);
    ScopeFrameRepaint::measure (pointsBefore, plot, before);
    ScopeFrameRepaint::measure (points, plot, now);
    std::vector<char> moved;
    ScopeFrameRepaint::markMovedBands (pointsBefore, points, plot, moved);
    juce::RectangleList<int> area;
    ScopeFrameRepaint::changedArea (before, now, moved, plot, area);

    for (int x = plot.getX(); x < plot.getRight(); ++x)
        EXPECT_TRUE (area.containsRectangle ({ x, 100 - 5, 1, 166 - 95 })) << "column " << x;
    EXPECT_TRUE (area.containsRectangle ({ 120, 50 - 5, 1, 10 })) << "the peak";
    juce::int64 covered = 0;
    for (const auto& r : area)
        covered += (juce::int64) r.getWidth() * r.getHeight();
    EXPECT_LT ((double) covered, 0.6 * plot.getWidth() * plot.getHeight()) << "the peak's band alone reaches up to it";
}

TEST (ScopeFrameRepaint, ATraceThatTurnsBackLeavesItsRowsInEveryBandItCrossed)
{
    const juce::Rectangle<int> plot { 20, 40, 200, 150 };
    // Out to the right and back: the segments near the start reach the first two bands, the two long ones the first
    // seven. Only the last segment, back near the start, rises to row 20.
    const std::vector<float> points { 30.0f, 60.0f, 32.0f, 50.0f, 120.0f, 90.0f, 32.0f, 130.0f, 30.0f, 70.0f, 28.0f, 20.0f };
    std::vector<juce::Range<int>> rows;
    ScopeFrameRepaint::measure (points, plot, rows);

    constexpr auto reach = ScopeFrameRepaint::reach;
    const juce::Range<int> nearStart { 20 - reach, 130 + reach + 1 }, along { 50 - reach, 130 + reach + 1 };
    ASSERT_EQ (rows.size(), 13u);
    EXPECT_EQ (rows[0], nearStart);
    EXPECT_EQ (rows[1], nearStart);
    for (size_t band = 2; band < 7; ++band)
        EXPECT_EQ (rows[band], along) << "band " << band;
    for (size_t band = 7; band < rows.size(); ++band)
        EXPECT_TRUE (rows[band].isEmpty()) << "band " << band;
}

TEST (ScopeFrameRepaint, WhereTheTraceStayedNothingIsRepainted)
{
    const juce::Rectangle<int> plot { 20, 40, 200, 150 };
    const auto withPeakAt = [&] (int peakColumn, float peakY)
    {
        std::vector<float> trace;
        for (int x = 0; x < plot.getWidth(); ++x)
            trace.insert (trace.end(), { (float) (plot.getX() + x), x == peakColumn ? peakY : 120.0f });
        return trace;
    };
    struct Case
    {
        const char* what;
        std::vector<float> before, now;
        juce::Range<int> columns; ///< where the frames differ, in the plot's columns
    };
    const Case cases[] = {
        { "a peak that rose", withPeakAt (100, 80.0f), withPeakAt (100, 60.0f), { 99, 102 } },
        { "a peak that moved along", withPeakAt (30, 80.0f), withPeakAt (40, 80.0f), { 29, 42 } },
        { "the first point", withPeakAt (0, 80.0f), withPeakAt (0, 70.0f), { 0, 2 } },
        { "the last point", withPeakAt (199, 80.0f), withPeakAt (199, 70.0f), { 198, 200 } },
    };
    for (const auto& c : cases)
    {
        std::vector<juce::Range<int>> before, now;
        ScopeFrameRepaint::measure (c.before, plot, before);
        ScopeFrameRepaint::measure (c.now, plot, now);
        std::vector<char> moved;
        ScopeFrameRepaint::markMovedBands (c.before, c.now, plot, moved);
        juce::RectangleList<int> area;
        ScopeFrameRepaint::changedArea (before, now, moved, plot, area);

        for (int x = c.columns.getStart(); x < c.columns.getEnd(); ++x)
            EXPECT_TRUE (area.containsRectangle ({ plot.getX() + x, 80, 1, 40 })) << c.what << ", column " << x;
        const auto bounds = area.getBounds();
        EXPECT_LE (bounds.getWidth(), 3 * ScopeFrameRepaint::bandColumns) << c.what << ": " << bounds.toString();
    }

    // A frame with another number of points may differ anywhere.
    const std::vector<float> shorter { (float) plot.getX(), 120.0f, (float) plot.getRight() - 1.0f, 120.0f };
    std::vector<char> moved;
    ScopeFrameRepaint::markMovedBands (withPeakAt (100, 80.0f), shorter, plot, moved);
    EXPECT_EQ (std::count (moved.begin(), moved.end(), 1), (long) moved.size());
}
