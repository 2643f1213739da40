/*
 * Turns a logo image into the pieces the header stamps. The image is first cropped to its visible
 * pixels, then scanned column by column for a wide empty gap, and what lies left of that gap
 * becomes the mark, which is tinted three times. Cropping comes first because the gap's limits are
 * fractions of the width, which transparent margins would distort.
 */
#include "ui/widgets/LogoMark.h"

#include "ui/theme/HeaderLook.h"
#include "ui/theme/TintedLogo.h"

#include <vector>

namespace
{
int alphaAt (const juce::Image::BitmapData& pixels, juce::Image::PixelFormat format, int x, int y)
{
    // RGB pixels hold no alpha byte, so they count as solid and must not reach the PixelARGB cast
    // below.
    if (format == juce::Image::RGB)
        return 255;
    const auto* pixel = pixels.getPixelPointer (x, y);
    return format == juce::Image::SingleChannel ? *pixel : reinterpret_cast<const juce::PixelARGB*> (pixel)->getAlpha();
}

juce::Image cropToInk (const juce::Image& logo)
{
    const juce::Image::BitmapData pixels (logo, juce::Image::BitmapData::readOnly);
    // The box starts inside out, so the first inked pixel sets all four edges. Without one, the
    // width works out as minus the logo's width and the check below returns the logo uncropped.
    int left = logo.getWidth(), top = logo.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < logo.getHeight(); ++y)
        for (int x = 0; x < logo.getWidth(); ++x)
            if (alphaAt (pixels, logo.getFormat(), x, y) >= 9)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
    const juce::Rectangle<int> box (left, top, right - left + 1, bottom - top + 1);
    if (box.getWidth() > 1 && box.getHeight() > 1)
        return logo.getClippedImage (box).createCopy();
    return logo;
}

/** Where the symbol ends: the start of the widest gap between symbol and word, or the full width without one. */
int symbolWidth (const juce::Image& logo)
{
    const auto width = logo.getWidth();
    if (logo.getFormat() == juce::Image::RGB)
        return width;

    const juce::Image::BitmapData pixels (logo, juce::Image::BitmapData::readOnly);
    std::vector<bool> empty ((size_t) width, true);
    // A column's scan stops at its first pixel above alpha 16, which settles it as not empty.
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < logo.getHeight() && empty[(size_t) x]; ++y)
            empty[(size_t) x] = alphaAt (pixels, logo.getFormat(), x, y) <= 16;

    int bestStart = 0, bestLength = 0;
    for (int x = 0; x < width;)
    {
        if (! empty[(size_t) x])
        {
            ++x;
            continue;
        }
        const auto start = x;
        while (x < width && empty[(size_t) x])
            ++x;
        // Strictly longer, so of equally wide gaps the leftmost wins.
        if (x - start > bestLength)
        {
            bestStart = start;
            bestLength = x - start;
        }
    }

    // A gap is at least one column wide, also where a fiftieth of a narrow logo rounds down to nothing.
    const bool clearGap = bestStart > width / 5 && bestLength >= juce::jmax (width / 50, 1) && bestStart + bestLength < 9 * width / 10;
    // In a logo 200 columns wide, the gap must start after column 40, span at least 4 columns and
    // end before column 180.
    return clearGap ? bestStart : width;
}
} // namespace

LogoMark extractLogoMark (const juce::Image& logo)
{
    if (! logo.isValid())
        return {};

    LogoMark result;
    result.cropped = cropToInk (logo);
    const auto width = symbolWidth (result.cropped);
    // Without a cut, the mark shares the cropped image's pixels.
    result.mark = width < result.cropped.getWidth()
                      ? result.cropped.getClippedImage ({ 0, 0, width, result.cropped.getHeight() }).createCopy()
                      : result.cropped;

    const auto orange = HeaderLook::accentOrange;
    // Multiplying before dividing keeps the integer arithmetic from losing the ratio: 255 * 20 /
    // 27 gives 188, while 20 / 27 alone would be 0.
    const juce::Colour darkOrange ((juce::uint8) (orange.getRed() * 20 / 27), (juce::uint8) (orange.getGreen() * 20 / 27), (juce::uint8) (orange.getBlue() * 20 / 27));
    result.ink = makeTintedLogo (result.mark, orange);
    result.shadow = makeTintedLogo (result.mark, darkOrange);
    result.highlight = makeTintedLogo (result.mark, juce::Colours::white);
    return result;
}
