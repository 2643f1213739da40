/*
 * Joins the pocket and the two buttons to the header's own callbacks, keeps the status screen in
 * step with the mode, and repaints what moves with the beat. A mode change from the pocket updates
 * the header's state and display first and calls the owner last, so the owner finds them current.
 * A repeating tick samples the beat and compares it with what was last shown, so a still pulse
 * costs no repaint.
 */
#include "ui/widgets/HeaderBar.h"

#include "ui/theme/Branding.h"

#include <cmath>

namespace
{
constexpr int beatIntervalMs = 33;
constexpr float repaintStep = 0.008f;
} // namespace

HeaderBar::HeaderBar() : HeaderBar (Branding::getLogoSymbol())
{
}

HeaderBar::HeaderBar (const juce::Image& logoImage)
{
    setOpaque (false);
    logo = extractLogoMark (logoImage);
    startTimer (beatIntervalMs);

    // Capturing this holds because the pocket and the buttons are members and go with the header.
    // liveMode is set before updateStatusText, which reads it.
    pocket.onProcessingModeChange = [this] (bool isLive)
    {
        liveMode = isLive;
        if (pocket.modeRocker.isLeft != isLive)
        {
            pocket.modeRocker.isLeft = isLive;
            pocket.modeRocker.repaint();
        }
        updateStatusText();
        if (onProcessingModeChanged)
            onProcessingModeChanged (isLive);
    };
    pocket.onChannelModeChange = [this] (bool isMono)
    {
        monoMode = isMono;
        pocket.setMonoStereo (isMono);
        if (onChannelModeChanged)
            onChannelModeChanged (isMono);
    };
    pocket.onStatusClick = [this]
    {
        if (! liveMode && onQualityClicked)
            onQualityClicked();
    };
    addAndMakeVisible (pocket);

    gearButton.onClick = [this]
    {
        if (onSettingsClicked)
            onSettingsClicked (&gearButton);
    };
    addAndMakeVisible (gearButton);

    fxButton.setTooltip ("Open Vocal Suite - Tuning, Harmony, Character, Delay, and Reverb.");
    fxButton.onClick = [this]
    {
        if (onFxClicked)
            onFxClicked();
    };
    addAndMakeVisible (fxButton);

    gearButton.setTooltip ("Settings - oversampling, factory/user presets, A/B states, meters, tooltips, Cat Comments, and defaults.");
    updateStatusText();
}

HeaderBar::~HeaderBar()
{
    // Stopped before the members go, since a tick reads the beat and the layout.
    stopTimer();
}

void HeaderBar::updateStatusText()
{
    auto& screen = pocket.statusScreen;
    if (liveMode)
    {
        screen.primaryText = "LOW LATENCY";
        screen.secondaryText = "OS OFF";
        screen.clickable = false;
        screen.setMouseCursor (juce::MouseCursor::NormalCursor);
        screen.setTooltip ("LIVE quality - oversampling is forced OFF; switch to POST to select OFF or 2X");
    }
    else
    {
        // An empty or blank quality text shows as "OS 2X".
        const auto quality = qualityText.trim();
        screen.primaryText = "HIGH QUALITY";
        screen.secondaryText = quality.isNotEmpty() ? quality : juce::String ("OS 2X");
        screen.clickable = true;
        screen.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        screen.setTooltip ("POST quality - click to switch oversampling between OFF and 2X; changing quality may briefly re-prepare the chain");
    }
    screen.repaint();
}

void HeaderBar::timerCallback()
{
    beat.follow (beatInfoProvider);
    // The pulse is compared with the last painted one, not with the last tick's, so slow drift
    // adds up: moves of 0.005 a tick repaint at every second tick, when 0.010 passes the 0.008
    // step.
    const auto pulse = beat.getPulse();
    // The burst follows every pulse change of more than a step; the logo, kept at its steps, repaints when its
    // step changes. Each repaints only its own area, not the title between them.
    if (std::abs (pulse - lastPaintedPulse) > repaintStep)
    {
        lastPaintedPulse = pulse;
        lastPulseRepaint = layout.burstArea.expanded (6).getIntersection (getLocalBounds());
        ++pulseRepaints;
        if (! layout.burstArea.isEmpty())
            repaint (lastPulseRepaint);
    }
    if (const auto step = logoStepFor (beat.isValid(), pulse); step != shownLogoStep)
    {
        shownLogoStep = step;
        ++logoRepaints;
        if (! layout.logoArea.isEmpty())
            repaint (getLogoReach().getIntersection (getLocalBounds()));
    }
}
