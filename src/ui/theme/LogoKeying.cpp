/*
 * Decides whether a logo needs its paper removed and makes a copy with the paper transparent. The
 * test samples a coarse grid, while the keying scales each pixel's alpha by its ink factor.
 */
#include "ui/theme/LogoKeying.h"

namespace LogoKeying
{
namespace
{
constexpr int gridStep = 7;
constexpr int opaqueAlpha = 250;

/** How much of a pixel's alpha its straight colour keeps: high for dark or saturated colours, none for white. */
float inkFactor (juce::Colour colour)
{
    const auto mx = juce::jmax (colour.getRed(), colour.getGreen(), colour.getBlue());
    const auto mn = juce::jmin (colour.getRed(), colour.getGreen(), colour.getBlue());
    const auto saturation = mx == 0 ? 0.0f : (float) (mx - mn) / (float) mx;
    const auto value = (float) mx / 255.0f;
    // White gives -0.25 and is clamped to 0, as are greys down to 213. Mid grey 128 gives about
    // 0.5, and black gives 1.25, clamped to 1.
    return juce::jlimit (0.0f, 1.0f, 2.2f * saturation + 1.5f * (1.0f - value) - 0.25f);
}
} // namespace

bool wantsKeying (const juce::Image& image)
{
    if (! image.hasAlphaChannel())
        return true;

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); y += gridStep)
        for (int x = 0; x < image.getWidth(); x += gridStep)
            if (pixels.getPixelColour (x, y).getAlpha() < opaqueAlpha)
                return false;
    return true;
}

juce::Image keyOutPaper (const juce::Image& image)
{
    auto keyed = image.convertedToFormat (juce::Image::ARGB);
    // Converting an image that is already ARGB returns one sharing the same pixels, so without
    // this the caller's image would be changed.
    keyed.duplicateIfShared();

    juce::Image::BitmapData pixels (keyed, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < keyed.getHeight(); ++y)
    {
        for (int x = 0; x < keyed.getWidth(); ++x)
        {
            const auto colour = pixels.getPixelColour (x, y); // straight colour
            const auto alpha = juce::jmin (255, juce::roundToInt ((float) colour.getAlpha() * inkFactor (colour)));
            pixels.setPixelColour (x, y, colour.withAlpha ((juce::uint8) alpha)); // stored premultiplied
        }
    }
    return keyed;
}
} // namespace LogoKeying
