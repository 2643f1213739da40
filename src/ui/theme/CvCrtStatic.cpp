/*
 * Lays drifting grey noise over an area for a short while after a start time. BootStatic compares
 * the caller's clock with its start time and passes the elapsed seconds to bootStaticAmount, which
 * turns them into a strength. The overlay then tiles one cached noise image over the area at the
 * strength it is given.
 */
#include "ui/theme/CvCrt.h"

#include <cmath>

namespace CvCrt
{
namespace
{
juce::Image makeNoiseImage()
{
    constexpr int size = 128;
    juce::Image image (juce::Image::ARGB, size, size, true);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    // The fixed seed makes the same tile on every run. Grey comes from bits 40 to 47 because the
    // low bits of such a generator repeat after short periods.
    juce::uint64 state = 1283265185u;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            state = state * 25214903917u + 11u;
            const auto grey = (juce::uint8) ((state >> 40) & 255u);
            pixels.setPixelColour (x, y, juce::Colour (grey, grey, grey));
        }
    return image;
}
} // namespace

juce::Image getNoiseImage()
{
    static const juce::Image noise = makeNoiseImage();
    return noise;
}

float bootStaticAmount (double secondsSinceStart)
{
    constexpr double fullUntil = 0.18;
    constexpr float strength = 0.18f;
    if (secondsSinceStart < fullUntil)
        return strength;
    // Falls in a straight line from 0.18 to 0, so halfway through the fade the strength is 0.09.
    if (secondsSinceStart < bootStaticSeconds)
        return strength * juce::jlimit (0.0f, 1.0f, (float) (1.0 - (secondsSinceStart - fullUntil) / (bootStaticSeconds - fullUntil)));
    return 0.0f;
}

float BootStatic::amountAt (double nowSeconds)
{
    if (! active)
        return 0.0f;
    // Clearing the flag here makes later calls return at the first test, whatever time they pass.
    if (nowSeconds - startSeconds >= bootStaticSeconds)
    {
        active = false;
        return 0.0f;
    }
    return bootStaticAmount (nowSeconds - startSeconds);
}

bool BootStatic::keepsRunning (double nowSeconds)
{
    if (active && nowSeconds - startSeconds >= bootStaticSeconds)
        active = false;
    return active;
}

void drawBootStaticOverlay (juce::Graphics& g, juce::Rectangle<float> area, float amount, double timeSeconds)
{
    const auto noise = getNoiseImage();
    if (amount <= 0.001f || area.getWidth() < 8.0f || area.getHeight() < 8.0f || ! noise.isValid())
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    juce::Path rounded;
    rounded.addRoundedRectangle (area, juce::jlimit (0.0f, 8.0f, juce::jmin (area.getWidth(), area.getHeight()) / 2.0f - 0.5f));
    g.reduceClipRegion (rounded);

    // At 2 s the tile has moved 240 mod 128 = 112 pixels right and 180 mod 128 = 52 down.
    const auto dx = std::trunc (std::fmod (120.0 * timeSeconds, (double) noise.getWidth()));
    const auto dy = std::trunc (std::fmod (90.0 * timeSeconds, (double) noise.getHeight()));
    g.setTiledImageFill (noise, juce::roundToInt (area.getX() + dx), juce::roundToInt (area.getY() + dy), amount);
    g.fillRect (area);
}
} // namespace CvCrt
