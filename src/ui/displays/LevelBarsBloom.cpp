#include "ui/displays/LevelBarsDrawing.h"

#include <cmath>

namespace LevelBarsDrawing
{
BloomImageSize BloomImageSize::of (juce::Rectangle<float> barsArea)
{
    const auto w = juce::roundToInt (barsArea.getWidth()), h = juce::roundToInt (barsArea.getHeight());
    const auto spread = 0.12f * barsArea.getHeight();
    const auto wanted = spread < 8.0f ? 8 : juce::roundToInt (juce::jmin (spread, 18.0f));
    const auto pad = juce::jmax (0, juce::jmin (wanted, (2048 - w) / 2, (2048 - h) / 2));
    return { pad, w + 2 * pad, h + 2 * pad };
}

BloomStrength BloomStrength::of (const EffectiveLevels& levels, const LevelBarsLook& look)
{
    const auto ug = juce::jlimit (0.0f, 1.0f, (levels.barDb + 24.0f) / 18.0f);
    const auto smooth = ug * ug * (3.0f - 2.0f * ug);
    const auto vg = juce::jlimit (0.0f, 1.0f, (levels.glowDb + 48.0f) / 48.0f);
    const auto wide = 0.1f * vg * smooth * look.bloomWideA;
    const auto a0 = look.coreStripA0, a1 = look.coreStripA1;
    return { wide > 0.005f ? wide : 0.0f, (look.glowFloor + 0.2f * vg) * look.bloomTightA, a0 + (a1 - a0) * vg, 0.06f + 0.06f * vg };
}

void drawBloom (juce::Graphics& g, juce::Rectangle<float> bar, const EffectiveLevels& levels, const LevelBarsLook& look)
{
    const auto w2 = juce::jmax (bar.getWidth() - 4.0f, 0.0f), h2 = juce::jmax (bar.getHeight() - 4.0f, 0.0f);
    const auto y2 = bar.getY() + 2.0f, bottom2 = y2 + h2;
    const auto top = juce::jlimit (y2, bottom2, yForDb (levels.barDb, bar));
    const auto fillH = bottom2 - top;
    if (fillH <= 0.5f)
        return;

    const auto sx = juce::jmax (1.5f, 0.26f * w2);
    const auto columnX = bar.getX() + 2.0f + sx, columnW = juce::jmax (w2 - 2.0f * sx, 0.0f);
    auto core = juce::Rectangle<float> (columnX + 0.3f * columnW, top, 0.4f * columnW, fillH);
    if (0.4f * columnW < 1.0f)
        core = { columnX, top, columnW, fillH };

    const auto c = zoneColour (levels.barDb);
    const auto strength = BloomStrength::of (levels, look);
    const auto spreadAround = [&core] (int x, int y)
    {
        return juce::Rectangle<float> (core.getX() - (float) x, core.getY() - (float) y, juce::jmax (core.getWidth() + 2.0f * (float) x, 0.0f),
                                       juce::jmax (core.getHeight() + 2.0f * (float) y, 0.0f));
    };
    if (strength.wide > 0.0f)
    {
        g.setColour (withAlpha (c, strength.wide));
        g.fillRect (spreadAround (look.bloomWideX, look.bloomWideY));
    }
    g.setColour (withAlpha (c, strength.tight));
    g.fillRect (spreadAround (look.bloomTightX, look.bloomTightY));

    g.setColour (withAlpha (juce::Colours::white, strength.strip));
    g.fillRect (core.getCentreX() - look.coreStripW / 2.0f, top, look.coreStripW, fillH);
    g.setColour (withAlpha (juce::Colours::white, strength.cap));
    g.fillRect (core.getX(), top - 0.5f, core.getWidth(), 1.35f);
}

void paintBloomImage (juce::Image& image, const LevelBarsLayout& layout, const std::array<EffectiveLevels, 2>& levels, const LevelBarsLook& look)
{
    const auto size = BloomImageSize::of (layout.barsArea);
    const auto w = (float) (size.width - 2 * size.pad), h = (float) (size.height - 2 * size.pad);
    juce::Graphics g (image);
    g.setOrigin ({ size.pad, size.pad });
    if (look.debug)
    {
        g.setColour (juce::Colour (0x1fff0000));
        g.fillRect (0.0f, 0.0f, w, h);
        g.setColour (juce::Colour (0x6bff0000));
        g.drawLine (0.0f, 0.0f, w, h, 5.0f);
    }

    const auto barW = juce::jlimit (10.0f, 40.0f, (w - 18.0f) / 2.0f);
    const juce::Rectangle<float> bars[] { { w / 2.0f - 9.0f - barW, 0.0f, barW, h }, { w / 2.0f + 9.0f, 0.0f, barW, h } };
    const auto whole = [h] (juce::Rectangle<float> bar)
    { return juce::Rectangle<int> (juce::roundToInt (bar.getX()), 0, juce::roundToInt (bar.getWidth()), (int) h); };
    if (look.debug)
    {
        g.setColour (juce::Colour (0x3300ff00));
        for (const auto& bar : bars)
            g.fillRect (whole (bar));
    }
    if (look.outlines)
    {
        g.setColour (juce::Colour (0xa6ff00ff));
        g.drawRect (0, 0, (int) w, (int) h, 1);
        g.setColour (juce::Colour (0x59ff00ff));
        for (const auto& bar : bars)
            g.drawRect (whole (bar), 1);
    }
    drawBloom (g, bars[0], levels[0], look);
    drawBloom (g, bars[1], levels[1], look);
}

void compositeBloom (juce::Graphics& g, const LevelBarsLayout& layout, const juce::Image& image, const LevelBarsLook& look)
{
    const auto pad = BloomImageSize::of (layout.barsArea).pad;
    const auto x = juce::roundToInt (layout.barsArea.getX()) - pad, y = juce::roundToInt (layout.barsArea.getY()) - pad;
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (layout.outerWell());
    for (const auto opacity : { look.bloomPass1A, look.bloomPass2A })
    {
        g.setOpacity (juce::jlimit (0.0f, 1.0f, opacity));
        g.drawImageAt (image, x, y);
    }
    g.setOpacity (1.0f);
}
} // namespace LevelBarsDrawing
