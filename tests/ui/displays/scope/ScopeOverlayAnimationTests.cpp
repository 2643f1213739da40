/*
 * Checks how the scope's overlays move from frame to frame: smoothed values, held peaks, history
 * rings, running phases and the hover point. A test writes the views that describe the current
 * readings, runs frames at chosen times, and compares the animated values with the formula worked
 * out here. Most movements depend on the time between frames, the EQ values move by a fixed share
 * per frame, and the de-esser goes by the time since its own stamp. The order matters: a view set
 * before a frame is used by that frame, so start values are written after the first one.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeDynamicsHistory.h"
#include "ui/displays/scope/ScopeEqEditing.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopeTestRig.h"

#include <cmath>
#include <functional>

namespace
{
constexpr double twoPi = 6.283185307179586;

// The part of the remaining distance covered in dt by an exponential approach, which gives the
// same result however the time is cut into frames. A rate of 12 over 20 ms covers 1 - exp (-0.24)
// = 0.213.
double share (double ratePerSecond, double dt)
{
    return 1.0 - std::exp (-ratePerSecond * dt);
}

ScopeOverlayAnimation& overlays (ScopeFrames& s)
{
    return s.scope.getOverlayAnimation();
}
} // namespace

TEST (ScopeOverlayAnimation, EveryValueMovesTowardItsTargetAtItsRate)
{
    // Each case sets a view and a start value after a first frame; the next frame, 20 ms later, moves the value by
    // the share of its rate over that step (or over the time since the editor's stamp, for the de-esser).
    struct Case
    {
        const char* name;
        // Gets the time of the coming frame in seconds, on the scope's own clock, so that the
        // de-esser's stamp can be placed before it.
        std::function<void (ScopeFrames&, double now)> set;
        // Returns a reference, because the test both writes the start value and reads the result
        // through it.
        std::function<float&(ScopeFrames&)> value;
        float start, target;
        double ratePerSecond;
        // The step between the two frames. The de-esser rows override it with the 50 ms since
        // their stamp.
        double dt = 0.02;
    };
    using S = ScopeFrames;
    // A short name for the function above, so o (s) is a call that gets the overlays of that
    // scope.
    auto& o = overlays;
    // Worked through for the first row: from 0.2 towards 1 at rate 12 the frame gives 0.2 + 0.8 x
    // 0.213 = 0.371. The tape fade has two rates, 18 when rising and 8 when falling, so both
    // directions have a row. The last rates are written as time constants: 1 / 0.08 is a fade with
    // a constant of 80 ms, 1 / 0.06 one of 60 ms.
    const Case cases[] = {
        { "clean fade", [&] (S& s, double)
          { o (s).cleanView.live = true, o (s).cleanView.tool = 2; },
          [&] (S& s) -> float&
          { return o (s).cleanFade; },
          0.2f, 1.0f, 12.0 },
        { "clean fade without a tool", [&] (S& s, double)
          { o (s).cleanView.live = true; },
          [&] (S& s) -> float&
          { return o (s).cleanFade; },
          0.8f, 0.0f, 12.0 },
        { "gate reduction", [&] (S& s, double)
          { o (s).cleanView.gateGrDb = -10.0f; },
          [&] (S& s) -> float&
          { return o (s).cleanSmoothed[0]; },
          0.0f, -10.0f, 12.0 },
        { "gate gain", [&] (S& s, double)
          { o (s).cleanView.gateGain = 0.7f; },
          [&] (S& s) -> float&
          { return o (s).cleanSmoothed[1]; },
          0.0f, 0.7f, 12.0 },
        { "de-noise", [&] (S& s, double)
          { o (s).cleanView.denoiseGrDb = -6.0f; },
          [&] (S& s) -> float&
          { return o (s).cleanSmoothed[2]; },
          0.0f, -6.0f, 12.0 },
        { "de-room", [&] (S& s, double)
          { o (s).cleanView.deroomGrDb = -5.0f; },
          [&] (S& s) -> float&
          { return o (s).cleanSmoothed[3]; },
          0.0f, -5.0f, 12.0 },
        { "de-breath", [&] (S& s, double)
          { o (s).cleanView.debreathGrDb = -4.0f; },
          [&] (S& s) -> float&
          { return o (s).cleanSmoothed[4]; },
          0.0f, -4.0f, 12.0 },
        { "click activity", [&] (S& s, double)
          { o (s).cleanView.clickActivity = 0.9f; },
          [&] (S& s) -> float&
          { return o (s).cleanSmoothed[5]; },
          0.1f, 0.9f, 12.0 },
        { "limiter reduction", [&] (S& s, double)
          { o (s).limiterView = { true, 9.0f }; },
          [&] (S& s) -> float&
          { return o (s).limiterGrSmooth; },
          1.0f, 9.0f, 14.0 },
        { "tape fade rising", [&] (S& s, double)
          { o (s).tapeView.on = true; },
          [&] (S& s) -> float&
          { return o (s).tapeSmooth[0]; },
          0.5f, 1.0f, 18.0 },
        { "tape fade falling", [&] (S& s, double)
          { o (s).tapeView.on = false; },
          [&] (S& s) -> float&
          { return o (s).tapeSmooth[0]; },
          0.5f, 0.0f, 8.0 },
        { "tape saturation", [&] (S& s, double)
          { o (s).tapeView.saturation = 0.8f; },
          [&] (S& s) -> float&
          { return o (s).tapeSmooth[1]; },
          0.2f, 0.8f, 18.0 },
        { "tape push", [&] (S& s, double)
          { o (s).tapeView.push = 12.0f; },
          [&] (S& s) -> float&
          { return o (s).tapeSmooth[2]; },
          0.0f, 12.0f, 18.0 },
        { "tape bump", [&] (S& s, double)
          { o (s).tapeView.bump = 1.5f; },
          [&] (S& s) -> float&
          { return o (s).tapeSmooth[3]; },
          0.0f, 1.5f, 18.0 },
        { "tape tone", [&] (S& s, double)
          { o (s).tapeView.tone = -0.6f; },
          [&] (S& s) -> float&
          { return o (s).tapeSmooth2[0]; },
          0.0f, -0.6f, 18.0 },
        { "tape motion", [&] (S& s, double)
          { o (s).tapeView.motion = 0.7f; },
          [&] (S& s) -> float&
          { return o (s).tapeSmooth2[1]; },
          0.0f, 0.7f, 18.0 },
        { "de-esser reduction, 50 ms after the editor's stamp", [&] (S& s, double now)
          { o (s).deEsserView = { true, 6000.0f, 0.5f, -8.0f, 0.4f, false }, o (s).deEsserStamp = now - 0.05; },
          [&] (S& s) -> float&
          { return o (s).deEsserGrSmooth; },
          0.0f, -8.0f, 18.0, 0.05 },
        { "de-esser detector", [&] (S& s, double now)
          { o (s).deEsserView = { true, 6000.0f, 0.5f, -8.0f, 0.4f, false }, o (s).deEsserStamp = now - 0.05; },
          [&] (S& s) -> float&
          { return o (s).deEsserReadingBSmooth; },
          0.0f, 0.4f, 14.0, 0.05 },
        { "de-esser off", [&] (S& s, double now)
          { o (s).deEsserView = { false, 6000.0f, 0.5f, -8.0f, 0.4f, false }, o (s).deEsserStamp = now - 0.05; },
          [&] (S& s) -> float&
          { return o (s).deEsserGrSmooth; },
          -4.0f, 0.0f, 18.0, 0.05 },
        { "mic-pre fade, on and driven", [&] (S& s, double)
          { o (s).micPreView = { true, 1, 0.5f, 1.0f, 0 }; },
          [&] (S& s) -> float&
          { return o (s).micPreFade; },
          0.0f, 1.0f, 1.0 / 0.08 },
        { "mic-pre fade, drive 0.02", [&] (S& s, double)
          { o (s).micPreView = { true, 1, 0.02f, 1.0f, 0 }; },
          [&] (S& s) -> float&
          { return o (s).micPreFade; },
          0.6f, 0.0f, 1.0 / 0.08 },
        { "hover fade", [&] (S& s, double)
          { s.scope.pointerSource = []
            { return ScopePanel::Pointer { { 100, 100 }, true }; }; },
          [&] (S& s) -> float&
          { return o (s).hoverFade; },
          0.0f, 1.0f, 1.0 / 0.06 },
    };
    for (const auto& c : cases)
    {
        const ScopeSwitches switches;
        ScopeFrames s;
        // Gives the second frame an earlier one to measure its 20 ms from.
        s.frameAt (0.0);
        c.set (s, ScopeFrames::seconds (0.02));
        // Written after the first frame, which has moved the value already, and after the view, so
        // that only the next frame works on it.
        c.value (s) = c.start;
        s.frameAt (0.02);
        // For the de-esser reduction the step is 0.05 s: -8 x (1 - exp (-0.9)) = -4.75, while 20
        // ms would give only -2.42.
        EXPECT_NEAR (c.value (s), c.start + (c.target - c.start) * share (c.ratePerSecond, c.dt), 1e-5) << c.name;
    }
}

TEST (ScopeOverlayAnimation, PeaksHoldThenFall)
{
    // A frame at 0 raises the peak; from then on the level is lower. The peak stays until the hold is over and then
    // falls by its rate times the step (16 ms a frame; the de-esser's step is the 50 ms since the editor's stamp),
    // not below 0.
    struct Case
    {
        const char* name;
        // raise sets the view for the first frame, lower the one for the frames after it.
        std::function<void (ScopeFrames&)> raise, lower;
        std::function<float (ScopeFrames&)> peak;
        // A hold of 0 means that the fall begins with the first frame after the level drops.
        double holdSeconds, fallPerSecond;
        double step = 0.016;
    };
    using S = ScopeFrames;
    auto& o = overlays;
    // Sets Clean live, the chosen tool and the gate's reduction together, since the gate's peak
    // depends on all three.
    const auto gate = [&] (S& s, int tool, float grDb)
    { o (s).cleanView.live = true, o (s).cleanView.tool = tool, o (s).cleanView.gateGrDb = grDb; };
    // With tool 1 the gate's work peak holds for 0.35 s and falls by 40 a second; with tool 3 or
    // with Clean off it falls at once by 24 a second. The de-noise, de-room and de-breath peaks
    // have rows under other tools and with Clean off, because their hold must not depend on the
    // tool.
    const Case cases[] = {
        { "gate work peak", [&] (S& s)
          { gate (s, 1, -24.0f); },
          [&] (S& s)
          { gate (s, 1, 0.0f); },
          [&] (S& s)
          { return o (s).cleanPeak.value; },
          0.35, 40.0 },
        { "gate work peak with the de-noise tool: no hold", [&] (S& s)
          { gate (s, 1, -24.0f); },
          [&] (S& s)
          { gate (s, 3, -24.0f); },
          [&] (S& s)
          { return o (s).cleanPeak.value; },
          0.0, 24.0 },
        { "gate work peak with Clean off: no hold", [&] (S& s)
          { gate (s, 1, -24.0f); },
          [&] (S& s)
          { o (s).cleanView = {}; },
          [&] (S& s)
          { return o (s).cleanPeak.value; },
          0.0, 24.0 },
        { "de-noise peak under the gate tool", [&] (S& s)
          { gate (s, 1, 0.0f), o (s).cleanView.denoiseGrDb = -12.0f; },
          [&] (S& s)
          { o (s).cleanView.denoiseGrDb = 0.0f; },
          [&] (S& s)
          { return o (s).cleanPeaks[0].value; },
          0.35, 40.0 },
        { "de-room peak under the de-click tool", [&] (S& s)
          { gate (s, 4, 0.0f), o (s).cleanView.deroomGrDb = -12.0f; },
          [&] (S& s)
          { o (s).cleanView.deroomGrDb = 0.0f; },
          [&] (S& s)
          { return o (s).cleanPeaks[1].value; },
          0.35, 40.0 },
        { "de-breath peak with Clean off", [&] (S& s)
          { o (s).cleanView.debreathGrDb = -12.0f; },
          [&] (S& s)
          { o (s).cleanView.debreathGrDb = 0.0f; },
          [&] (S& s)
          { return o (s).cleanPeaks[2].value; },
          0.35, 40.0 },
        { "limiter", [&] (S& s)
          { o (s).limiterView = { true, 12.0f }; },
          [&] (S& s)
          { o (s).limiterView = { true, 0.0f }; },
          [&] (S& s)
          { return o (s).limiterMeterPeak.value; },
          0.3, 0.8 },
        { "de-esser", [&] (S& s)
          { o (s).deEsserView = { true, 6000.0f, 0.5f, -12.0f, 0.0f, false }; },
          [&] (S& s)
          { o (s).deEsserView.grDb = 0.0f; },
          [&] (S& s)
          { return o (s).deEsserMeterPeak.value; },
          0.25, 1.0, 0.05 },
        { "dynamics peak stage", [&] (S& s)
          { s.scope.getDynamicsHistory().dynamicsView.dynLive = true, s.scope.getDynamicsHistory().dynamicsView.peakGrDb = 12.0f; },
          [&] (S& s)
          { s.scope.getDynamicsHistory().dynamicsView.peakGrDb = 0.0f; },
          [&] (S& s)
          { return s.scope.getDynamicsHistory().dynamicsPeakHolds[0].value; },
          0.3, 0.8 },
        { "dynamics level stage", [&] (S& s)
          { s.scope.getDynamicsHistory().dynamicsView.dynLive = true, s.scope.getDynamicsHistory().dynamicsView.levelGrDb = 12.0f; },
          [&] (S& s)
          { s.scope.getDynamicsHistory().dynamicsView.levelGrDb = 0.0f; },
          [&] (S& s)
          { return s.scope.getDynamicsHistory().dynamicsPeakHolds[1].value; },
          0.3, 0.8 },
    };
    for (const auto& c : cases)
    {
        const ScopeSwitches switches;
        ScopeFrames s;
        const auto frame = [&] (double t)
        {
            // Renewed before each frame, so the de-esser sees the same step every time instead of
            // a growing one. Its peak therefore falls by 1.0 x 0.05 a frame, although the frames
            // are 16 ms apart.
            overlays (s).deEsserStamp = ScopeFrames::seconds (t) - c.step;
            s.frameAt (t);
        };
        c.raise (s);
        frame (0.0);
        // The peak follows a smoothed level, so its height after one frame is measured and not
        // assumed. It must be above 0, or the rest would prove nothing.
        const auto raised = c.peak (s);
        ASSERT_GT (raised, 0.0f) << c.name;
        c.lower (s);

        // Once the peak is down, it only takes up what is left of the decaying level.
        auto expected = (double) raised;
        // 400 frames of 16 ms cover 6.4 s; the check after the loop makes sure that the fall ended
        // within them.
        for (int k = 1; k <= 400; ++k)
        {
            const auto t = 0.016 * k;
            frame (t);
            // The comparison is exact because std::max has put a true 0.0 here. From then on the
            // level's own remainder may lift the peak a little, so only an upper limit of 2
            // percent is asked for.
            if (expected == 0.0)
            {
                ASSERT_LT (c.peak (s), 0.02 * raised) << c.name << " at " << t << " s";
                continue;
            }
            // The fall starts with the first frame at or past the hold: for 0.35 s that is frame
            // 22, at 0.352 s. At 40 a second each frame then takes off 0.64.
            if (t >= c.holdSeconds)
                expected = std::max (0.0, expected - c.fallPerSecond * c.step);
            // The frame in which the expected peak reaches 0 is not compared, as the real one may
            // rest on what is left of the level.
            if (expected > 0.0)
            {
                ASSERT_NEAR (c.peak (s), expected, 1e-4) << c.name << " at " << t << " s";
            }
        }
        EXPECT_EQ (expected, 0.0) << c.name;
        // By the last frame the smoothed level has died away as well, so the peak has nothing left
        // to take up.
        EXPECT_LT (c.peak (s), 1e-6) << c.name;
    }
}

TEST (ScopeOverlayAnimation, CleanHistoryKeepsFiveRingsInItsOrderWrappingAt256)
{
    const ScopeSwitches switches;
    ScopeFrames s;
    auto& o = overlays (s);
    // De-noise 6 dB, de-room 12 dB, click level 18 dB, click activity 0.4, de-breath 3 dB; then, each beyond its
    // range, 30 dB, 48 dB, 30 dB, 1.5 and 25 dB.
    o.cleanView = { 4, true, -70.0f, false, 0.0f, 1.0f, -6.0f, -12.0f, -3.0f, false, 0, 0, 0.0f, 0, 18.0f, 0.4f, 0 };
    s.framesFrom (0.0, 5.0);
    const auto frames = s.scope.getFramesRun();
    // More frames than a ring has places, so the index has gone round at least once.
    ASSERT_GT (frames, 256);
    // One entry is written per frame and the index names the next place to write: after 300 frames
    // it is 44.
    EXPECT_EQ (o.cleanHistoryIndex, frames % 256);

    // The newest entry lies one before the index. Adding 255 instead of subtracting 1 keeps the
    // sum from going negative: index 0 gives 255.
    const auto newest = [&o] (int ring)
    { return o.cleanHistory[(size_t) ring][(size_t) ((o.cleanHistoryIndex + 255) % 256)]; };
    // The decibel readings are stored as a share of 24 dB, without sign: 6 / 24 = 0.25, 12 / 24 =
    // 0.5, 18 / 24 = 0.75 and 3 / 24 = 0.125. The click activity, in ring 3, is already a share
    // and is stored unchanged.
    const float settled[] = { 0.25f, 0.5f, 0.75f, 0.4f, 0.125f };
    for (int ring = 0; ring < 5; ++ring)
        EXPECT_NEAR (newest (ring), settled[ring], 1e-5) << "ring " << ring;

    // Scaled by 24 dB these would be 1.25, 2, 1.25 and 1.04, and the activity is 1.5; the rings
    // must stop at exactly 1.
    o.cleanView = { 4, true, -70.0f, false, 0.0f, 1.0f, -30.0f, -48.0f, -25.0f, false, 0, 0, 0.0f, 0, 30.0f, 1.5f, 0 };
    s.framesFrom (5.016, 8.0);
    for (int ring = 0; ring < 5; ++ring)
        EXPECT_EQ (newest (ring), 1.0f) << "ring " << ring;
    // Unlike its ring, the copy is neither scaled nor limited.
    EXPECT_EQ (o.cleanLevelCopy, 30.0f) << "the click level is copied as it is";
}

TEST (ScopeOverlayAnimation, TapeWobblePhaseAdvancesWithMotionAndStaysWithinOneTurn)
{
    const ScopeSwitches switches;
    ScopeFrames s;
    auto& o = overlays (s);
    o.tapeView = { true, 0.5f, 6.0f, 1.0f, 0.0f, 1.0f, 1 };
    for (int k = 0; k <= 600; ++k)
    {
        // Read before the frame, so that the difference below is the advance of this one frame.
        const auto before = (double) o.tapeWobblePhase;
        s.frameAt (0.016 * k);
        const auto phase = (double) o.tapeWobblePhase;
        ASSERT_GE (phase, 0.0);
        ASSERT_LT (phase, twoPi);
        // The first frame has no earlier one 16 ms before it, so its advance is not compared.
        if (k > 0)
        {
            // The speed is 2.5 turns a second plus 3 for full motion, and it uses the motion as
            // smoothed in this same frame. Once settled at 1 that is 5.5 turns a second, or 0.088
            // of a turn per frame.
            const auto turns = 3.0 * o.tapeSmooth2[1] + 2.5;
            // std::remainder takes out whole turns. Without it, a frame in which the phase wraps
            // would seem to go back by nearly 2 pi.
            ASSERT_NEAR (std::remainder (phase - before - turns * twoPi * 0.016, twoPi), 0.0, 1e-4) << "frame " << k;
        }
    }
}

TEST (ScopeOverlayAnimation, EqCleanupAndColourMoveAQuarterOfTheWayEachFrameAndSnapNearNothing)
{
    const ScopeSwitches switches;
    ScopeFrames s;
    auto& o = overlays (s);
    auto& eq = s.scope.getEqEditing();

    // A quarter of the distance per frame, whatever the time between frames.
    eq.eqState.cleanupView = true;
    eq.eqState.mudCutDb = -8.0f;
    eq.eqState.boxCutDb = -4.0f;
    eq.eqState.colourView = true;
    eq.eqState.colourLive = 4.0f;
    eq.eqState.colourReadings = { 0.8f, 0.4f, 0.2f, 1.0f };
    struct Step
    {
        double t;
        float mud, box, live, reading0;
    };
    // The times are uneven on purpose: 50 ms and then 4 ms, and still each frame covers a quarter
    // of what is left. Towards -8 that gives -2, then -3.5, then -4.625.
    for (const auto& step : { Step { 0.0, -2.0f, -1.0f, 1.0f, 0.2f }, Step { 0.05, -3.5f, -1.75f, 1.75f, 0.35f }, Step { 0.054, -4.625f, -2.3125f, 2.3125f, 0.4625f } })
    {
        s.frameAt (step.t);
        EXPECT_FLOAT_EQ (o.cleanupCutSmooth[0], step.mud) << step.t;
        EXPECT_FLOAT_EQ (o.cleanupCutSmooth[1], step.box) << step.t;
        EXPECT_FLOAT_EQ (o.colourLiveSmooth, step.live) << step.t;
        EXPECT_FLOAT_EQ (o.colourReadingsSmooth[0], step.reading0) << step.t;
    }

    // The curve is dirty when a cut moved by more than 0.05 dB in the frame; snaps near nothing.
    struct Case
    {
        const char* name;
        bool cleanupView;
        float target, start, expected;
        bool dirty;
    };
    // A cut snaps to 0 when it is within 0.1 and its target within 0.05. With the page hidden the
    // target counts as 0: -0.12 moves to -0.09 and snaps, and the whole change of 0.12 makes the
    // curve dirty. -0.18 moves to -0.135, which is too far to snap, and its change of 0.045 is too
    // small to count.
    const Case cases[] = {
        { "large move", true, -8.0f, -4.0f, -5.0f, true },
        { "0.075 dB move", true, -8.0f, -7.7f, -7.775f, true },
        { "0.025 dB move", true, -8.0f, -7.9f, -7.925f, false },
        { "page hidden: toward 0, then snapped", false, -8.0f, -0.12f, 0.0f, true },
        { "page hidden, still above 0.1", false, -8.0f, -0.18f, -0.135f, false },
        { "target beyond 0.05: no snap", true, -0.06f, -0.1f, -0.09f, false },
    };
    // Later than the frames above, and moved on before each frame, so that time does not run
    // backwards.
    double t = 1.0;
    for (const auto& c : cases)
    {
        eq.eqState.cleanupView = c.cleanupView;
        eq.eqState.mudCutDb = c.target;
        eq.eqState.boxCutDb = c.target;
        o.cleanupCutSmooth = { c.start, c.start };
        // Cleared here so that a set flag can only come from the coming frame.
        eq.eqCurveDirty = false;
        s.frameAt (t += 0.016);
        EXPECT_NEAR (o.cleanupCutSmooth[0], c.expected, 1e-6) << c.name;
        EXPECT_NEAR (o.cleanupCutSmooth[1], c.expected, 1e-6) << c.name;
        EXPECT_EQ (eq.eqCurveDirty, c.dirty) << c.name;
    }

    struct ColourCase
    {
        bool colourView;
        float target, start, expected;
    };
    // The colour values snap closer to nothing than the cuts: 0.04 towards 0.02 gives 0.035 and
    // snaps, while towards 0.03 it stays at 0.0375 because the target is too large. With the view
    // off, a target of 1 counts as 0, so 0.06 moves to 0.045 and snaps. 0.06 itself, reached from
    // 0.08, does not.
    for (const auto& c : { ColourCase { true, 0.02f, 0.04f, 0.0f }, ColourCase { true, 0.03f, 0.04f, 0.0375f }, ColourCase { false, 1.0f, 0.06f, 0.0f }, ColourCase { true, 0.0f, 0.08f, 0.06f } })
    {
        eq.eqState.colourView = c.colourView;
        eq.eqState.colourLive = c.target;
        // All the readings get the same target and start as the live level, so one expected value
        // serves for both.
        eq.eqState.colourReadings.fill (c.target);
        o.colourLiveSmooth = c.start;
        o.colourReadingsSmooth.fill (c.start);
        s.frameAt (t += 0.016);
        EXPECT_NEAR (o.colourLiveSmooth, c.expected, 1e-6) << c.start << " toward " << c.target;
        for (const auto reading : o.colourReadingsSmooth)
            EXPECT_NEAR (reading, c.expected, 1e-6) << c.start << " toward " << c.target;
    }
}

TEST (ScopeOverlayAnimation, EqPulseTurnsFasterWithTheColourLevel)
{
    struct Case
    {
        float colourLive;
        double turnsPerSecond;
    };
    // The speed is 1.8 turns a second plus 0.48 for each unit of the level, which counts from 0 to
    // 5 only: 2.5 gives 1.8 + 1.2 = 3.0, 12 is taken as 5 and gives 4.2, and -3 is taken as 0.
    for (const auto& c : { Case { 0.0f, 1.8 }, Case { 2.5f, 3.0 }, Case { 5.0f, 4.2 }, Case { 12.0f, 4.2 }, Case { -3.0f, 1.8 } })
    {
        const ScopeSwitches switches;
        ScopeFrames s;
        auto& o = overlays (s);
        auto& eq = s.scope.getEqEditing().eqState;
        eq.colourView = true;
        eq.colourLive = c.colourLive;
        s.frameAt (0.0);
        // Put at its target, so the quarter step of the next frame leaves it there and the speed
        // is known exactly.
        o.colourLiveSmooth = c.colourLive;
        // The first frame may have advanced the phase, so it is set back before the one that is
        // measured.
        o.eqPulsePhase = 0.0f;
        s.frameAt (0.025); // a frame step of 25 ms
        // The largest advance is 4.2 x 2 pi x 0.025 = 0.66, far from a full turn, so no wrap has
        // to be allowed for.
        EXPECT_NEAR (o.eqPulsePhase, c.turnsPerSecond * twoPi * 0.025, 1e-5) << c.colourLive;
    }
}

TEST (ScopeOverlayAnimation, HoverKeepsTheLastPointInsideThePlotAndGoesInactiveAfterAMoment)
{
    const ScopeSwitches switches;
    ScopeFrames s;
    auto& o = overlays (s);
    ScopePanel::Pointer pointer;
    // The scope asks this source for the pointer, so changing the local variable moves it for the
    // next frame.
    s.scope.pointerSource = [&pointer]
    { return pointer; };
    const auto plot = s.scope.getPlotBounds();
    // The positions below are worked out from this rectangle: its right edge is 20 + 528 = 548 and
    // its bottom 44 + 186 = 230, and both lie just outside the plot.
    ASSERT_EQ (plot, juce::Rectangle<int> (20, 44, 528, 186));

    struct Case
    {
        const char* name;
        juce::Point<int> position;
        bool showing, stored;
    };
    const Case cases[] = {
        { "inside", { 300, 120 }, true, true },
        { "left and top edges", { 20, 44 }, true, true },
        { "right edge", { 548, 120 }, true, false },
        { "last column and row", { 547, 229 }, true, true },
        { "bottom edge", { 300, 230 }, true, false },
        { "left of the plot", { 19, 120 }, true, false },
        { "above the plot", { 300, 43 }, true, false },
        { "inside, panel not showing", { 200, 100 }, false, false },
    };
    double t = 0.0;
    for (const auto& c : cases)
    {
        // Kept to show that a pointer outside the plot, or over a panel that is not showing,
        // changes neither the point nor its time.
        const auto posBefore = o.hoverPos;
        const auto timeBefore = o.hoverTime;
        pointer = { c.position, c.showing };
        s.frameAt (t += 0.016);
        EXPECT_EQ (o.hoverPos, c.stored ? c.position.toFloat() : posBefore) << c.name;
        EXPECT_NEAR (o.hoverTime, c.stored ? ScopeFrames::seconds (t) : timeBefore, 1e-9) << c.name;
    }

    // The last point stored was (547, 229); outside from then on, the readout stays active for 0.15 s.
    const auto storedAt = t - 4 * 0.016;
    pointer = { { 600, 10 }, true };
    // The two frames lie 10 ms before and after the limit of 0.15 s, counted from the last stored
    // point and not from the last frame.
    s.frameAt (storedAt + 0.14);
    EXPECT_TRUE (o.hoverActive);
    s.frameAt (storedAt + 0.16);
    EXPECT_FALSE (o.hoverActive);
    // Going inactive does not clear the point; the last place inside the plot is kept.
    EXPECT_EQ (o.hoverPos, juce::Point<float> (547.0f, 229.0f));
}
