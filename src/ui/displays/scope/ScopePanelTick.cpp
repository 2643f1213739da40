/*
 * Advances the scope by one frame per timer call. A tick first needs a plot with an area, then
 * safe mode cuts it down to a plain repaint; otherwise it measures frameDt, passes the boot and
 * settle gate, runs the updates and repaints last, so the frame shows their results.
 */
#include "ui/displays/scope/ScopePanel.h"

#include "diagnostics/LoadLog.h"
#include "ui/common/UiClock.h"

#include <atomic>

namespace
{
constexpr double bootSeconds = 0.55;
constexpr double settleMs = 1500.0;
constexpr double firstFrameDt = 1.0 / 60.0;
constexpr double shortestFrameDt = 1.0 / 240.0;
constexpr double longestFrameDt = 1.0 / 15.0;

/** Every scope's logged ticks, counted across the process. */
std::atomic<int> loggedTicks { 0 };
} // namespace

void ScopePanel::timerCallback()
{
    if (plotBounds.getWidth() <= 0 || plotBounds.getHeight() <= 0)
        return;
    if (safeMode)
    {
        repaintPlotArea();
        return;
    }

    const auto nowMs = UiClock::current().highResolutionMs();
    const auto now = nowMs * 0.001;
    // The limits keep a stall from making the animation jump: a 2 s pause counts as 1/15 s.
    // Measuring before the gate keeps lastTickTime current during boot.
    frameDt = lastTickTime > 0.0 ? juce::jlimit (shortestFrameDt, longestFrameDt, now - lastTickTime) : firstFrameDt;
    lastTickTime = now;

    if (! passesBootAndSettle (nowMs))
        return;

    updateCleanView();
    expireClickMarkers();
    updateDynamicsHistory();
    updateLimiterMeter();
    updateTapeView();
    updateEqCleanup();
    updateDeEsserView();
    updateMicPreOverlayFade();
    updateHover();
    writeLoadLogLine();
    updateLayerEmphasis();
    if (! holdEnabled)
        updateSpectrum();
    updateMicPreCurve();
    repaintFrame();
    ++framesRun;
}

bool ScopePanel::passesBootAndSettle (double nowMs)
{
    const bool settling = nowMs - createdAtMs < settleMs;
    if (bootActive)
    {
        // The static ends after 0.55 s of boot, or sooner once the panel is 1.5 s old. Ticks
        // between boot and settling draw nothing.
        if (nowMs * 0.001 - bootStartTime < bootSeconds && settling)
        {
            repaintPlotArea(); // the power-on static
            return false;
        }
        bootActive = false;
        if (! keepRunningAfterBoot)
        {
            stopTimer();
            repaintPlotArea();
            return false;
        }
    }
    return ! settling;
}

void ScopePanel::writeLoadLogLine()
{
    if (! LoadLog::writesNow())
        return;
    // Only ticks with logging on are counted; 0 to 7, 360, 720 and so on are written.
    const auto tick = loggedTicks.fetch_add (1);
    if (tick < 8 || tick % 360 == 0)
        cvAppendLoadLog ("ScopePanel::timerCallback i=" + juce::String (tick));
}
