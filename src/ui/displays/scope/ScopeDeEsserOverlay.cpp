/*
 * Draws the de-esser's band over the scope as a bell that sinks as the reduction grows, with a
 * centre line, a reduction meter, a reading and the frequency label. ScopeDeEsserBand turns the
 * frequency and width into x positions first, and everything else is laid out from these. The
 * smoothed reduction, 0 or negative dB, becomes one depth from 0 to 1 that drives the bell's
 * shape, the opacities and the meter together.
 */
#include "ui/displays/scope/ScopeDeEsserOverlay.h"

#include "ui/common/UiClock.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopePanel.h"
#include "ui/displays/scope/ScopeTextPlaces.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"
#include "ui/theme/Shading.h"

#include <cmath>

ScopeDeEsserBand::ScopeDeEsserBand (juce::Rectangle<int> area, float freqHz, float width) noexcept
{
    const auto r = area.toFloat();
    // A width of 0..1 gives a half width of 0.15 to 0.5 of the frequency. At 6000 Hz and width 0.5
    // it is 0.325, so the band runs from 4050 to 7950 Hz.
    const auto halfWidth = 0.15f + 0.35f * width;
    xLo = xFor (r, (1.0f - halfWidth) * freqHz);
    xCentre = xFor (r, freqHz);
    xHi = xFor (r, (1.0f + halfWidth) * freqHz);
}

float ScopeDeEsserBand::xFor (juce::Rectangle<float> area, float hz) noexcept
{
    // Written as a negated comparison so that NaN also lands on the left edge instead of reaching
    // the logarithm.
    if (! (hz >= 20.0f))
        return area.getX();
    // 20 Hz to 20 kHz is three decades, hence the division by 3: 2000 Hz lies at log10 (100) / 3,
    // two thirds across.
    return area.getX() + area.getWidth() * std::log10 (std::min (hz, 20000.0f) / 20.0f) / 3.0f;
}

juce::String deEsserFrequencyLabel (float hz)
{
    if (hz >= 1000.0f)
        return juce::String (hz / 1000.0f, 1) + " kHz";
    return juce::String ((int) hz) + " Hz";
}

void ScopePanel::drawDeEsserOverlay (juce::Graphics& g, juce::Rectangle<int> area) const
{
    const auto& view = overlays->deEsserView;
    if (! view.on || area.isEmpty())
        return;

    const auto teal = HeaderLook::accentTeal;
    const auto r = area.toFloat();
    const auto y = r.getY(), h = r.getHeight(), bottom = r.getBottom();
    const ScopeDeEsserBand band (area, view.freqHz, view.width);
    const auto xLo = band.xLo, xHi = band.xHi, xC = band.xCentre;

    // The scale ends at 12 dB, so -6 dB gives a depth of 0.5. The band counts as active from 0.06
    // dB on.
    const auto depth = juce::jlimit (0.0f, 1.0f, overlays->deEsserGrSmooth / -12.0f);
    const auto active = depth > 0.005f;
    const auto fillAlpha = juce::jlimit (0.0f, 0.45f, 0.12f * overlays->deEsserReadingBSmooth + (active ? 0.22f + 0.16f * depth : 0.09f));

    // About one step per pixel of the band, and at least 8 so that a very narrow band still has a
    // bell's shape.
    const auto n = std::max (8, (int) (xHi - xLo));
    juce::Path outline, fill;
    outline.preallocateSpace (3 * (n + 1));
    fill.preallocateSpace (3 * (n + 4));
    fill.startNewSubPath (xLo, bottom);
    for (int i = 0; i <= n; ++i)
    {
        const auto u = (float) i / (float) n;
        const auto v = 2.0f * (u - 0.5f);
        // The bell is 1 in the middle and about 0.01 at both ends. Its top stands at 8 % of the
        // height without reduction and sinks by up to 55 %: at a depth of 0.5 it lies at 35.5 %.
        const auto b = std::exp (-4.5f * v * v);
        const juce::Point<float> p { xLo + u * (xHi - xLo), y + h * (1.0f - 0.92f * b) + 0.55f * depth * h * b };
        if (i == 0)
            outline.startNewSubPath (p);
        else
            outline.lineTo (p);
        fill.lineTo (p);
    }
    fill.lineTo (xHi, bottom);
    fill.closeSubPath();
    g.setGradientFill (juce::ColourGradient (Shading::faded (teal, fillAlpha), xC, y, Shading::faded (teal, 0.15f * fillAlpha), xC, bottom, false));
    g.fillPath (fill);
    g.setColour (Shading::faded (teal, active ? 0.6f + 0.3f * depth : 0.25f));
    g.strokePath (outline, juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    const float dashes[] = { 3.0f, 3.0f };
    g.setColour (Shading::faded (teal, active ? 0.5f : 0.22f));
    // The centre line stops above the band's frequency label.
    const auto label = ScopeTextPlaces::deEsserFrequencyLabel (xC, area);
    g.drawDashedLine ({ xC, y + 2.0f, xC, (float) label.getY() - 2.0f }, dashes, 2, 1.0f);

    g.setFont (CvFonts::mono (9.0f, true));
    if (active)
    {
        const juce::Rectangle<float> track { xC + 6.0f, y + 0.2f * h, 4.0f, 0.6f * h };
        g.setColour (Shading::tone (HeaderLook::screenBase, 0x59));
        g.fillRoundedRectangle (track, 1.5f);
        g.setColour (Shading::tone (teal, 0xd9));
        g.fillRoundedRectangle (track.withHeight (0.6f * h * depth), 1.5f);
        const auto peak = juce::jlimit (0.0f, 1.0f, overlays->deEsserMeterPeak.value);
        if (peak > 0.01f)
        {
            g.setColour (Shading::tone (teal, 0xa6));
            g.fillRoundedRectangle (xC + 5.5f, y + 0.2f * h + 0.6f * h * peak - 0.75f, 5.0f, 1.5f, 0.75f);
        }
    }
    if (depth > 0.01f)
    {
        g.setColour (Shading::tone (teal, 0xbf));
        g.drawText (juce::String (overlays->deEsserGrSmooth, 1) + " dB", juce::Rectangle<int> ((int) (xC - 52.0f), (int) (y + 5.0f), 44, 11), juce::Justification::centredRight, true);
    }
    g.setColour (Shading::faded (teal, active ? 0.85f : 0.55f));
    g.drawText (deEsserFrequencyLabel (view.freqHz), label, juce::Justification::centred, false);

    if (view.analysing)
    {
        const auto t = UiClock::current().highResolutionMs() * 0.001;
        // The opacity swings between 0.5 and 0.9 about once a second.
        g.setColour (Shading::faded (teal, 0.5f + 0.4f * (0.5f + 0.5f * (float) std::sin (6.0 * t))));
        g.setFont (CvFonts::mono (11.0f, true));
        g.drawText ("ANALYZING...", juce::Rectangle<int> (area.getX() + area.getWidth() / 2 - 45, area.getY() + 8, 90, 16), juce::Justification::centred, false);
    }
}
