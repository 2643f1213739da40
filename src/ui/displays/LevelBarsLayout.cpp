/*
 * Splits a component's size from left to right into scale, labels and bars area, centres the two
 * bars in that area, and maps levels to heights in it. Widths are floored at 0, so a tiny
 * component gives empty areas rather than negative ones.
 */
#include "ui/displays/LevelBarsLayout.h"

LevelBarsLayout LevelBarsLayout::forSize (int width, int height)
{
    LevelBarsLayout l;
    l.width = width;
    l.height = height;
    const auto contentWidth = (float) juce::jmax (width - 12, 0);
    const auto contentHeight = (float) juce::jmax (height - 8, 0);
    l.content = { 6.0f, 4.0f, contentWidth, contentHeight };
    const auto W = juce::jmax (contentWidth - 12.0f, 0.0f);
    const auto H = juce::jmax (contentHeight - 8.0f, 0.0f);
    l.inner = { 12.0f, 8.0f, W, H };

    l.scaleWidth = juce::jmin (W, 60.0f);
    l.labelWidth = juce::jmin (l.scaleWidth, juce::jlimit (31.0f, 42.0f, 0.68f * l.scaleWidth));
    l.labels = { 12.0f, 8.0f, juce::jmax (l.labelWidth - 3.0f, 0.0f), H };
    l.labelRight = 12.0f + l.labelWidth;

    // Up to 10 px stay free to the right of the bars. At 200 x 300, W is 176, which leaves 116
    // beside the scale and a B of 106.
    const auto rest = W - l.scaleWidth;
    const auto B = rest - juce::jmin (rest, 10.0f);
    l.barsArea = { 12.0f + l.scaleWidth, 8.0f, B, H };
    // With B at 106 the 44 px share is cut to 40. Below a B of 38 the 10 px minimum makes the bars
    // overhang the area.
    l.barWidth = juce::jlimit (10.0f, 40.0f, (B - 18.0f) / 2.0f);
    const auto centre = l.barsArea.getX() + B / 2.0f;
    l.leftBar = { centre - 9.0f - l.barWidth, 8.0f, l.barWidth, H };
    l.rightBar = { centre + 9.0f, 8.0f, l.barWidth, H };
    return l;
}

bool LevelBarsLayout::drawsBars() const noexcept
{
    const auto w = juce::roundToInt (barsArea.getWidth()), h = juce::roundToInt (barsArea.getHeight());
    return barsArea.getWidth() >= 12.0f && barsArea.getHeight() >= 20.0f && w >= 1 && w <= 2048 && h >= 1 && h <= 2048;
}

float LevelBarsLayout::wellRadius() const noexcept
{
    return juce::jmin (10.0f, 0.5f * juce::jmin (barsArea.getWidth(), barsArea.getHeight()));
}

juce::Path LevelBarsLayout::well() const
{
    juce::Path path;
    path.addRoundedRectangle (barsArea, wellRadius());
    return path;
}

float yForDb (float db, juce::Rectangle<float> area) noexcept
{
    // Halfway up is -27 dB: 33 / 66 = 0.5.
    const auto t = db < -60.0f ? 0.0f : juce::jlimit (0.0f, 1.0f, (juce::jmin (db, 6.0f) + 60.0f) / 66.0f);
    return area.getBottom() - t * area.getHeight();
}
