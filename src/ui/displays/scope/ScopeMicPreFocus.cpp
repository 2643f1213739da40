/*
 * Draws the Mic Pre's focus band along the top of the scope: a glow that is brightest in its
 * middle, a short fall-off below it, a dashed limit and a caption. The mode picks the colour and
 * the frequency range, and the drive times the overlay's fade gives one strength that scales every
 * opacity used here.
 */
#include "ui/displays/scope/ScopeMicPreFocus.h"

#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopePanel.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"
#include "ui/theme/Shading.h"

#include <cmath>

namespace ScopeMicPreFocus
{
Band bandFor (int mode)
{
    if (mode == 0)
        return { "LOW", HeaderLook::accentOrange.withSaturation (0.8f), 40.0f, 500.0f };
    if (mode == 2)
        return { "HIGH", HeaderLook::accentTeal.withSaturation (0.9f), 1500.0f, 18000.0f };
    return { "FULL", HeaderLook::accentOrange.interpolatedWith (HeaderLook::accentTeal, 0.5f), 40.0f, 18000.0f };
}

float intensityFor (float drive) noexcept
{
    const auto twice = 2.0f * drive;
    // The floor keeps a barely driven band visible: 0.03 gives 0.06 and so 0.1, while 0.3 gives
    // 0.6 and 0.5 or more gives 1.
    return twice < 0.1f ? 0.1f : std::min (1.0f, twice);
}
} // namespace ScopeMicPreFocus

void ScopePanel::drawMicPreFocusOverlay (juce::Graphics& g, juce::Rectangle<int> area) const
{
    const auto& view = overlays->micPreView;
    const auto fade = overlays->micPreFade;
    if (! view.on || view.drive < 0.02f || fade < 0.01f || area.isEmpty())
        return;

    const auto a = ScopeMicPreFocus::intensityFor (view.drive) * fade;
    const auto band = ScopeMicPreFocus::bandFor (view.mode);
    const auto c = band.colour;
    const auto r = area.toFloat();
    // A logarithmic axis over three decades from 20 Hz to 20 kHz: 200 Hz lies a third of the way
    // across.
    const auto xm = [&] (float hz)
    { return r.getX() + r.getWidth() * (std::log10 (hz) - std::log10 (20.0f)) / 3.0f; };
    const auto xLo = xm (band.loHz), xHi = xm (band.hiHz), xMid = 0.5f * (xLo + xHi);
    const auto top = r.getY(), bh = 0.12f * r.getHeight();

    // Two gradients meet at xMid with the same 0.18 opacity, so no seam shows there.
    g.setGradientFill (juce::ColourGradient (Shading::faded (c, 0.02f * a), xLo, top, Shading::faded (c, 0.18f * a), xMid, top, false));
    g.fillRect (juce::Rectangle<float> (xLo, top, xMid - xLo, bh));
    g.setGradientFill (juce::ColourGradient (Shading::faded (c, 0.18f * a), xMid, top, Shading::faded (c, 0.02f * a), xHi, top, false));
    g.fillRect (juce::Rectangle<float> (xMid, top, xHi - xMid, bh));

    g.setGradientFill (juce::ColourGradient (Shading::faded (c, 0.06f * a), xLo, top + bh, juce::Colours::transparentBlack, xLo, top + bh + 15.0f, false));
    g.fillRect (juce::Rectangle<float> (xLo, top + bh, xHi - xLo, 15.0f));

    // Only the limit inside the spectrum is marked: the upper one for LOW, the lower one for HIGH.
    // FULL gets none.
    if (view.mode == 0 || view.mode == 2)
    {
        const auto xe = view.mode == 0 ? xHi : xLo;
        const float dashes[] = { 3.0f, 5.0f };
        g.setColour (Shading::faded (c, 0.35f * a));
        g.drawDashedLine ({ xe, top, xe, top + bh }, dashes, 2, 1.0f);
    }

    // The plate behind the caption reaches 3 pixels past it at each side and 1 above and below.
    const juce::Rectangle<int> text { (int) xMid - 45, (int) top + (int) bh - 13, 90, 11 };
    g.setColour (Shading::faded (HeaderLook::screenBase, 0.6f * a));
    g.fillRoundedRectangle (juce::Rectangle<int> (text.getX() - 3, text.getY() - 1, 96, 13).toFloat(), 3.0f);
    g.setColour (Shading::faded (c, 0.9f * a));
    g.setFont (CvFonts::mono (9.0f, true));
    g.drawText (ScopeMicPreFocus::captionFor (band), text, juce::Justification::centred, true);
}
