/*
 * Makes a one-colour stencil of an image by reading each pixel's opacity and writing the tint at
 * that opacity into a new bitmap.
 */
#include "ui/theme/TintedLogo.h"

juce::Image makeTintedLogo (const juce::Image& source, juce::Colour tint)
{
    if (! source.isValid())
        return {};

    // The new pixels are left uncleared (false), which holds only because the loop writes every
    // one of them.
    juce::Image tinted (juce::Image::ARGB, source.getWidth(), source.getHeight(), false);
    const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (tinted, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < source.getHeight(); ++y)
        for (int x = 0; x < source.getWidth(); ++x)
        {
            const auto* in = from.getPixelPointer (x, y);
            const auto alpha = source.getFormat() == juce::Image::RGB             ? (juce::uint8) 255
                               : source.getFormat() == juce::Image::SingleChannel ? in[0]
                                                                                  : reinterpret_cast<const juce::PixelARGB*> (in)->getAlpha();
            auto* out = reinterpret_cast<juce::PixelARGB*> (to.getPixelPointer (x, y));
            out->setARGB (alpha, tint.getRed(), tint.getGreen(), tint.getBlue());
            // PixelARGB holds colour already multiplied by alpha, and setARGB stores its arguments
            // unscaled: at alpha 128 a red of 255 has to become about 128.
            out->premultiply();
        }
    return tinted;
}
