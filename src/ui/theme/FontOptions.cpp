/*
 * Turns a FontOptions into a framework font and measures text with it. A face wins over family and
 * bold, and an empty family name means the default sans-serif.
 */
#include "ui/theme/FontOptions.h"

namespace CvFonts
{
juce::Font makeFont (const FontOptions& options)
{
    auto font = options.typeface != nullptr
                    ? juce::Font (options.typeface)
                    : juce::Font (options.family.isNotEmpty() ? options.family : juce::Font::getDefaultSansSerifFontName(),
                                  options.height,
                                  options.bold ? juce::Font::bold : juce::Font::plain);
    // A font made from a face starts at the framework's default height, so the height must be set
    // here.
    font.setHeight (options.height);
    font.setHorizontalScale (options.horizontalScale);
    font.setExtraKerningFactor (options.kerning);
    return font;
}

float lineWidth (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
}
} // namespace CvFonts
