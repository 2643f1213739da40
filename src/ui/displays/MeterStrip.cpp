/*
 * Drives the metering strip. Each timer tick measures its own length, loads the meter atomics,
 * updates the RMS and held peaks of both points, and hands the selected point's values to the
 * children. Both points are followed even while one is hidden, so a switch of source finds its
 * held peak already running. On a resize the layout comes first, then the children's bounds, then
 * the plate and the backgrounds that depend on them.
 */
#include "ui/displays/MeterStrip.h"

#include "diagnostics/LoadLog.h"
#include "platform/EnvironmentValues.h"
#include "ui/common/UiClock.h"
#include "ui/displays/PeakHoldTiming.h"

#include <atomic>
#include <cmath>

// The tick reads the audio thread's values with plain atomic loads and never waits for it.
static_assert (std::atomic<float>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

namespace
{
// Limits in seconds, shared by PeakHoldState::update and tickLength. After a long stall a peak
// falling at 26 dB per second drops at most 6.5 dB in one tick.
constexpr float shortestTick = 1.0f / 240.0f;
constexpr float longestTick = 0.25f;

/** One meter point as the atomics hold it now, as published (not finite values included). */
struct PointReading
{
    float peakLeft = 0.0f, peakRight = 0.0f;
    float rmsLeft = 0.0f, rmsRight = 0.0f;
    float lufs = -100.0f;
    bool lufsReady = false;
};

// Without meters this gives silence and loudness that is not ready. Each value is a separate load,
// so the audio thread may publish between two of them.
PointReading readPoint (const MeterReadings* meters, MeterStrip::Source source)
{
    if (meters == nullptr)
        return {};
    const auto& m = *meters;
    if (source == MeterStrip::Source::input)
        return { m.inputPeakLeft.load(), m.inputPeakRight.load(), m.inputRmsLeft.load(), m.inputRmsRight.load(),
                 m.inputLufs.load(), m.inputLufsReady.load() };
    return { m.sourcePeakLeft.load(), m.sourcePeakRight.load(), m.sourceRmsLeft.load(), m.sourceRmsRight.load(),
             m.sourceLufs.load(), m.sourceLufsReady.load() };
}

/** An amplitude the readouts can hold: anything not finite reads as silence. */
float finiteOrSilence (float amplitude)
{
    return std::isfinite (amplitude) ? amplitude : 0.0f;
}

/** The power mean of the left and right RMS. */
float combinedRms (const PointReading& p)
{
    // Doubles keep the square of a large float finite. Left 0.3 and right 0.4 give a mean square
    // of 0.125 and a result of about 0.354.
    const auto left = (double) finiteOrSilence (p.rmsLeft), right = (double) finiteOrSilence (p.rmsRight);
    const auto meanSquare = (left * left + right * right) / 2.0;
    return meanSquare > 0.0 && std::isfinite (meanSquare) ? (float) std::sqrt (meanSquare) : 0.0f;
}

float louderPeak (const PointReading& p)
{
    // Each side is cleaned before the comparison, since comparing with NaN is false and the result
    // would depend on the order.
    return juce::jmax (finiteOrSilence (p.peakLeft), finiteOrSilence (p.peakRight));
}

/** The readouts take amplitudes within 0..16. */
float readoutValue (float amplitude)
{
    return juce::jlimit (0.0f, 16.0f, amplitude);
}

/** The first eight ticks of the process and every 240th go to the load log while it writes. */
void logTick()
{
    if (! LoadLog::writesNow())
        return;
    // The count is shared by all strips and moves only while the log writes.
    static std::atomic<int> ticks { 0 };
    const auto n = ticks.fetch_add (1);
    if (n < 8 || n % 240 == 0)
        cvAppendLoadLog ("MeterStrip::timerCallback i=" + juce::String (n));
}
} // namespace

float MeterStrip::PeakHoldState::update (float amplitude, float dt, const PeakHoldTiming& timing)
{
    if (! std::isfinite (dt) || dt <= 0.0f)
        dt = 1.0f / 30.0f;
    dt = juce::jlimit (shortestTick, longestTick, dt);
    // The small floor avoids the logarithm of 0: it gives -140 dB, which is then raised to -100.
    const auto level = juce::jmax (-100.0f, 20.0f * std::log10 (juce::jmax (amplitude, 1.0e-7f)));

    auto held = heldDb;
    auto remaining = holdRemainingMs;
    // An equal level also restarts the hold, so a steady tone does not begin to fall.
    if (level >= heldDb)
    {
        held = level;
        remaining = (float) timing.holdMs;
    }
    else
    {
        remaining -= 1000.0f * dt;
        // The fall starts in the tick that uses up the hold and stops at the present level. At 26
        // dB per second a tick of 1/30 s takes off about 0.87 dB.
        if (remaining <= 0.0f)
            held = juce::jmax (heldDb - (float) timing.fallDbPerSecond * dt, level);
    }
    heldDb = juce::jlimit (-100.0f, 18.0f, held);
    holdRemainingMs = juce::jmax (0.0f, remaining);
    return heldDb > -100.0f ? std::pow (10.0f, heldDb / 20.0f) : 0.0f;
}

MeterStrip::Layout MeterStrip::Layout::forSize (int width, int height)
{
    using namespace EnvironmentValues;
    const auto w = juce::jmax (0, width - 20);
    const auto h = juce::jmax (0, height - 20);
    const auto g = readInteger ({ "CV_STRIP_GAP", 8, IntegerLimits::clamped (6, 12) });
    auto s = readInteger ({ "CV_STATUS_H", 78, IntegerLimits::clamped (62, 88) });

    // What is left for bars and readouts. Below 200 the status panel gives up the shortfall, but
    // not past 62. With a gap of 8 and a status height of 78, a strip 340 high leaves 190, so the
    // panel shrinks to 68.
    const auto a = juce::jmax (0, h - 3 * g - 28) - s;
    if (a < 200)
        s -= juce::jmin (s - 62, 200 - a);

    Layout layout;
    const auto t = juce::jmin (28, h);
    // r is the height not yet given out. Each part takes at most what is left, so no part gets a
    // negative height in a tiny strip.
    auto r = h - t;
    layout.toggle = { 10, 10, w, t };

    const auto g1 = juce::jmin (g, r);
    r -= g1;
    const auto statusHeight = juce::jmin (s, r);
    r -= statusHeight;
    layout.status = { 10, 10 + t + g1, w, statusHeight };

    const auto g2 = juce::jmin (g, r);
    r -= g2;
    const auto barsTop = layout.status.getBottom() + g2;
    r -= juce::jmin (112, r); // kept for the readouts

    // The readouts may reach 4 px into the bottom margin: a height of 340 gives 334, not 330.
    const auto readoutsBottom = juce::jmin (h + 14, height - 5);
    const auto readoutsTop = juce::jmin (barsTop + r, readoutsBottom);
    layout.readouts = { 10, readoutsTop, w, readoutsBottom - readoutsTop };
    // The gap above the readouts comes out of the bars' share.
    layout.bars = { 10, barsTop, w, r - juce::jmin (g, r) };
    return layout;
}

float MeterStrip::tickLength (double nowSeconds, double lastTickSeconds, double intervalSeconds)
{
    // A clock that stood still or stepped back gives zero or less, and the interval replaces it
    // below.
    auto dt = lastTickSeconds > 0.0 ? nowSeconds - lastTickSeconds : intervalSeconds;
    if (! std::isfinite (dt) || dt <= 0.0)
        dt = intervalSeconds;
    return juce::jlimit (shortestTick, longestTick, (float) dt);
}

MeterStrip::MeterStrip()
{
    setOpaque (false);
    sourceToggle.onSourceChanged = [this] (Source chosen)
    { sourceChanged (chosen); };
    addAndMakeVisible (sourceToggle);
    addAndMakeVisible (statusPanel);
    addAndMakeVisible (levelBars);
    addAndMakeVisible (readouts);
    levelBars.setTooltip ("Level meters - left/right peak and RMS from -60 to +6 dBFS for the selected IN or OUT source.");
    statusPanel.setTooltip ("Headroom - remaining level before 0 dBFS on the selected IN or OUT meter source.");
    readouts.setTooltip ("Meter readouts - RMS, Peak, and LUFS for the selected IN or OUT source.");
    if (! EnvironmentValues::isExactlyOne ("CORVANE_SAFE_UI"))
        startTimer (tickIntervalMs);
}

MeterStrip::~MeterStrip()
{
    // Stops the ticks before the children they update are destroyed.
    stopTimer();
}

void MeterStrip::updateValues (float dt)
{
    if (globalMeters == nullptr)
    {
        inRms = outRms = inPeakHeld = outPeakHeld = 0.0f;
        // Clearing the holds keeps an old peak from showing when meters are set again.
        inPeakHold = outPeakHold = {};
        return;
    }
    const auto in = readPoint (globalMeters, Source::input);
    const auto out = readPoint (globalMeters, Source::output);
    inRms = combinedRms (in);
    outRms = combinedRms (out);
    // The variables are read once for both holds: each read looks through the whole environment.
    const auto timing = PeakHoldTiming::read (0.45, 26.0);
    inPeakHeld = inPeakHold.update (louderPeak (in), dt, timing);
    outPeakHeld = outPeakHold.update (louderPeak (out), dt, timing);
}

void MeterStrip::timerCallback()
{
    logTick();
    const auto now = UiClock::current().highResolutionMs() / 1000.0;
    const auto dt = tickLength (now, lastTickSeconds, tickIntervalMs / 1000.0);
    lastTickSeconds = now;
    updateValues (dt);

    // This is a second load, so it can be newer than the values used above. The peaks go on as
    // published; only the readouts get limited ones.
    const auto selected = readPoint (globalMeters, source);
    statusPanel.update (selected.peakLeft, selected.peakRight, dt);
    levelBars.setLevelsWithDt (dt, selected.peakLeft, selected.peakRight);
    readouts.show ({ source, globalMeters != nullptr, { readoutValue (inRms), readoutValue (inPeakHeld), readoutValue (outRms), readoutValue (outPeakHeld) }, selected.lufsReady, selected.lufs });
}

void MeterStrip::sourceChanged (Source newSource)
{
    // The toggle also reports a click on the pill that is already on.
    if (newSource == source)
        return;
    source = newSource;
    sourceToggle.show (newSource);
    // A length of 0 counts as 1/30 s in the holds. The new values reach the children through
    // timerCallback, not from here.
    updateValues (0.0f);
    repaint();
}

void MeterStrip::resized()
{
    // The bounds must be set before plateBeneath is called below, because it tests each child's
    // position against the plate.
    layout = Layout::forSize (getWidth(), getHeight());
    sourceToggle.setBounds (layout.toggle);
    statusPanel.setBounds (layout.status);
    levelBars.setBounds (layout.bars);
    readouts.setBounds (layout.readouts);
    plate.invalidate();
    // Where the plate lies beneath the whole of the bars or a screen, they keep it in their pictures and nothing
    // beneath them is painted when they move.
    const auto plateBeneath = [this] (const juce::Component& child) -> std::function<void (juce::Graphics&)>
    {
        if (! plateCovers (getWidth(), getHeight(), child.getBounds()))
            return {};
        // The captured child is a member of this strip, so the reference holds as long as the
        // strip does.
        return [this, &child] (juce::Graphics& g)
        {
            // Moves from the child's coordinates to the strip's: for a child at (10, 46) the
            // origin goes to (-10, -46), so the plate lines up with its surroundings.
            g.setOrigin (-child.getPosition());
            paint (g);
        };
    };
    levelBars.setBackground (plateBeneath (levelBars));
    levelBars.backgroundChanged();
    statusPanel.setBackground (plateBeneath (statusPanel));
    readouts.setBackground (plateBeneath (readouts));
}

void MeterStrip::paint (juce::Graphics& g)
{
    // The picture also depends on the layout, which is why resized() invalidates it.
    plate.draw (g, getWidth(), getHeight(), [this] (juce::Graphics& picture)
                { paintPlate (picture, getWidth(), getHeight(), layout); });
}
