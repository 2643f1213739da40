/*
 * Paints the limiter's meter at the plot's right edge, from back to front: the well, its scale,
 * the level bar, the peak mark, a glass sheen, then the caption and the number. The bar follows
 * the level passed in, while the peak mark and the number are read from the overlays' state, which
 * painting leaves unchanged. A plot 34 px high or lower gets only the texts.
 */
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopePanel.h"
#include "ui/displays/scope/ScopeTextPlaces.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"
#include "ui/theme/Shading.h"

#include <algorithm>

void ScopePanel::drawLimiterMeter (juce::Graphics& g, float level) const
{
    using Shading::tone;
    const auto& o = *overlays;
    const auto plot = plotBounds.toFloat();
    const auto right = plot.getRight();
    const auto meterColour = HeaderLook::accentOrange.interpolatedWith (juce::Colours::red, 0.35f);

    if (plotBounds.getHeight() > 34)
    {
        // The well stands between the caption and the value, 3 px clear of each.
        const auto x = right - 17.0f, y = (float) ScopeTextPlaces::limiterCaption (plotBounds).getBottom() + 3.0f;
        // Held at 0 where the caption and the value leave no room between them, since the sizes
        // below build on it.
        const auto hm = std::max ((float) ScopeTextPlaces::limiterValue (plotBounds).getY() - 3.0f - y, 0.0f);
        const juce::Rectangle<float> well { x, y, 8.0f, hm };
        if (hm > 0.0f)
        {
            g.setGradientFill (juce::ColourGradient (HeaderLook::screenInner.darker (0.55f), 0.0f, y, HeaderLook::screenBase.darker (0.1f), 0.0f, y + hm, false));
            g.fillRoundedRectangle (well, 3.0f);
        }
        g.setColour (tone (juce::Colours::black, 0x55));
        g.drawRoundedRectangle (well, 3.0f, 1.0f);
        Shading::horizontalLine (g, y + 1.0f, x + 1.5f, x + 6.5f, tone (juce::Colours::white, 0x13));

        // The scale is inset 2 px at the well's top and bottom; ticks, bar and peak mark all
        // measure up from scaleBottom over hs, so they agree.
        const auto hs = std::max (hm - 4.0f, 0.0f);
        const auto scaleBottom = y + 2.0f + hs;
        if (hs > 0.0f)
            for (const auto k : { 0.0f, 0.25f, 0.5f, 0.75f })
                Shading::horizontalLine (g, scaleBottom - k * hs, x + 3.0f, x + 6.0f, tone (HeaderLook::seamLight, 0x2c));

        // With hs = 60, a level of 0.25 puts top 45 px below the scale's upper end, leaving a bar
        // 15 px high; levels above 1 fill the scale.
        const auto top = y + 2.0f + (1.0f - std::min (level, 1.0f)) * hs;
        if (const auto hb = std::max (scaleBottom - top, 0.0f); level > 0.001f && hb > 0.0f)
        {
            g.setGradientFill (juce::ColourGradient (tone (meterColour.brighter (0.1f), 0xe6), 0.0f, top, tone (meterColour.darker (0.35f), 0xce), 0.0f, top + hb, false));
            g.fillRoundedRectangle ({ x + 2.0f, top, 4.0f, hb }, 3.0f);
            g.setColour (tone (meterColour, 0x30));
            g.drawRoundedRectangle ({ x + 1.5f, top - 0.5f, 5.0f, std::max (hb + 1.0f, 0.0f) }, 3.0f, 1.0f);
        }

        if (const auto peak = o.limiterMeterPeak.value; peak > 0.01f)
        {
            const auto yp = scaleBottom - std::min (peak, 1.0f) * hs;
            g.setColour (tone (meterColour, 0xce));
            g.drawLine (x + 3.5f, yp, x + 4.5f, yp, 1.4f);
        }

        // The clip to the rounded well must end with this block, or it would cut away the caption
        // and number drawn after it.
        const juce::Graphics::ScopedSaveState glass (g);
        juce::Path wellShape;
        wellShape.addRoundedRectangle (well, 3.0f);
        g.reduceClipRegion (wellShape);
        g.setGradientFill (juce::ColourGradient (tone (juce::Colours::white, 0x18), x, y, juce::Colours::transparentWhite, x + 3.6f, y, false));
        g.fillRect (juce::Rectangle<float> (x, y, 2.8f, hm));
        g.setColour (tone (juce::Colours::black, 0x30));
        g.drawRoundedRectangle ({ x + 0.6f, y + 0.6f, 6.8f, std::max (hm - 1.2f, 0.0f) }, 2.6f, 1.0f);
    }

    g.setColour (tone (HeaderLook::inkLight, 0xd5));
    g.setFont (CvFonts::mono (9.0f, true));
    g.drawFittedText ("LIM", ScopeTextPlaces::limiterCaption (plotBounds), juce::Justification::centred, 1);
    // A smaller reduction would round to 0.0 at one decimal, so no number is shown.
    if (o.limiterGrSmooth >= 0.05f)
    {
        g.setFont (CvFonts::mono (8.0f, false));
        g.drawFittedText (juce::String (o.limiterGrSmooth, 1), ScopeTextPlaces::limiterValue (plotBounds), juce::Justification::centred, 1);
    }
}
