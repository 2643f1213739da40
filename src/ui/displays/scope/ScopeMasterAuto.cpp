/*
 * Holds the state of a master AUTO run, passes it on to the button and draws the working screen
 * over the plot while the run lasts. setMasterAutoWorking sets the flag, progress and start time
 * that drawMasterAutoWorkingOverlay reads at each paint.
 */
#include "ui/displays/scope/ScopePanel.h"

#include "ui/common/UiClock.h"
#include "ui/displays/scope/ScopeMasterAutoScreen.h"
#include "ui/displays/scope/ScopePaintCaches.h"
#include "ui/displays/scope/ScopePanelMasterAutoButton.h"
#include "ui/theme/CvFonts.h"

#include <cmath>

void ScopePanel::setMasterAutoWorking (bool working, float progress)
{
    // Read before the flag is overwritten: only the change from idle to working starts the clock,
    // so progress updates during a run don't restart the animation.
    const bool wasWorking = masterAutoWorking;
    masterAutoWorking = working;
    // A NaN would pass through jlimit's comparisons unchanged, so non-finite progress counts as 0.
    masterAutoProgress = std::isfinite (progress) ? juce::jlimit (0.0f, 1.0f, progress) : 0.0f;
    masterAutoButton->showProgress (working ? masterAutoProgress : 0.0f);
    if (working)
        masterAutoButton->showRevertOffer (false);

    if (! working)
        masterAutoStartTime = 0.0;
    else if (! wasWorking)
        masterAutoStartTime = UiClock::current().highResolutionMs() * 0.001;

    // Repainted on stopping too, so that the overlay's last frame is cleared.
    if (plotBounds.getWidth() > 0 && plotBounds.getHeight() > 0)
        if (const auto area = plotBounds.getIntersection (getLocalBounds()); ! area.isEmpty())
            repaint (area);
}

void ScopePanel::setMasterAutoRevertOffer (bool offered)
{
    masterAutoButton->showRevertOffer (offered);
}

void ScopePanel::clickMasterAuto()
{
    const auto& action = masterAutoButton->isRevertOffered() ? onMasterAutoRevert : onMasterAutoStart;
    if (action)
        action();
}

void ScopePanel::drawMasterAutoWorkingOverlay (juce::Graphics& g, juce::Rectangle<int> area) const
{
    if (! masterAutoWorking || area.getWidth() <= 0 || area.getHeight() <= 0)
        return;
    const auto now = UiClock::current().highResolutionMs() * 0.001;
    const auto seconds = masterAutoStartTime == 0.0 ? 0.0 : now - masterAutoStartTime;
    const auto screen = area.toFloat();
    ScopeMasterAutoScreen::draw (g, screen, ScopeMasterAutoScreen::frameAt (seconds, screen.getHeight()), masterAutoProgress, &CvFonts::mono,
                                 &paintCaches->masterAuto);
}
