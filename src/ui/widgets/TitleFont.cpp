/*
 * Builds the bold title font, giving the fallback the same height, condensing and kerning as the
 * embedded face.
 */
#include "ui/widgets/TitleFont.h"

#include "ui/theme/CvFonts.h"

juce::Font makeTitleFont (float size)
{
    constexpr float condensed = 0.90f;
    constexpr float kerning = 0.012f;
    // A size of 20 gives a height of 22.6.
    const auto height = 1.13f * size;
    if (auto face = CvFonts::groteskBold())
        return CvFonts::makeFont (CvFonts::FontOptions().withTypeface (face).withHeight (height).withHorizontalScale (condensed).withKerning (kerning));

    auto font = CvFonts::systemUi (height, true).withHorizontalScale (condensed);
    font.setExtraKerningFactor (kerning);
    return font;
}
