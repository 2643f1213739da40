#include "ui/widgets/HeaderBar.h"

#include "ui/common/UiClock.h"
#include "ui/theme/Branding.h"

#include <cmath>

namespace
{
constexpr int beatIntervalMs = 33;
constexpr juce::uint32 freshForMs = 249;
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
    float target = 0.0f;
    beatActive = false;
    beatPhase = 0.0;
    if (beatInfoProvider)
    {
        const auto beat = beatInfoProvider();
        const auto now = UiClock::current().millisecondCounter();
        const auto age = now - beat.captureTimeMs; // unsigned: a snapshot from the future is very old
        if (beat.isPlaying && age <= freshForMs && beat.bpm > 1.0)
        {
            const auto position = beat.ppqPosition + beat.bpm / 60.0 * (double) age / 1000.0;
            beatPhase = position - std::floor (position);
            target = (float) std::exp (-3.5 * beatPhase);
            beatActive = true;
        }
    }

    beatPulse += (target - beatPulse) * (target > beatPulse ? 0.65f : 0.22f);

    if (std::abs (beatPulse - lastPaintedPulse) > repaintStep)
    {
        lastPaintedPulse = beatPulse;
        auto area = layout.logoArea;
        if (area.isEmpty())
            area = layout.burstArea;
        else if (! layout.burstArea.isEmpty())
            area = area.getUnion (layout.burstArea);
        lastPulseRepaint = area.expanded (6).getIntersection (getLocalBounds());
        ++pulseRepaints;
        repaint (lastPulseRepaint);
    }
}
