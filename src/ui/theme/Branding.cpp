/*
 * Supplies the signature font and the logo, each through a chain of fallbacks that ends in
 * something drawn or chosen without any resource. The font goes from the embedded face to an
 * installed family to the default font; the logo goes through the embedded candidates to a painted
 * monogram. The two getters without arguments keep their first result for the life of the process,
 * while the functions beneath them take their inputs as arguments and work afresh on each call.
 */
#include "ui/theme/Branding.h"

#include "platform/InstalledFonts.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/LogoKeying.h"

namespace Branding
{
namespace
{
constexpr const char* scriptFamilies[] = { "Only You", "Segoe Script", "Brush Script MT" };

// "QLF_color_symbol_jpg" is not embedded; it is asked for so that a build which embeds one prefers it.
constexpr const char* logoCandidates[] = { "QLF_cat_headphones_png", "QLF_color_symbol_jpg", "QLF_color_symbol_png" };
constexpr int smallestLogoSide = 8;
} // namespace

juce::Typeface::Ptr getOnlyYouTypeface()
{
    // A null result is kept too, so a failed load is not tried again.
    static const auto face = CvFonts::loadTypeface ("Only_You_Handwritten_Free_Font_otf");
    return face;
}

juce::Font getOnlyYouFont (float height)
{
    if (auto face = getOnlyYouTypeface())
        return CvFonts::makeFont (CvFonts::FontOptions().withTypeface (face).withHeight (height));
    return fallbackScriptFont (height, InstalledFonts::familyNames());
}

juce::Font fallbackScriptFont (float height, const juce::StringArray& installedFamilies)
{
    // The wanted names form the outer loop, so their order decides and not that of the installed
    // list: with "Brush Script MT" installed ahead of "Segoe Script", the latter is still chosen.
    // The font is made with the installed spelling of the name.
    for (const auto* wanted : scriptFamilies)
        for (const auto& family : installedFamilies)
            if (family.equalsIgnoreCase (wanted))
                return CvFonts::makeFont (CvFonts::FontOptions().withFamily (family).withHeight (height));
    return CvFonts::makeFont (CvFonts::FontOptions().withHeight (height));
}

juce::Image getLogoSymbol()
{
    // juce::Image is a shared handle: callers get the same pixels, and drawing into the returned
    // image would change the logo everywhere.
    static const auto logo = makeLogoSymbol();
    return logo;
}

juce::Image makeLogoSymbol (ResourceLookup lookup)
{
    for (const auto* name : logoCandidates)
    {
        int size = 0;
        const auto* data = lookup (name, size);
        if (data == nullptr || size <= 0)
            continue;

        const auto image = juce::ImageCache::getFromMemory (data, size);
        // Data that does not decode gives a null image, whose sides are 0, so this test rejects it
        // as well and the next candidate gets its turn.
        if (image.getWidth() < smallestLogoSide || image.getHeight() < smallestLogoSide)
            continue;
        return LogoKeying::wantsKeying (image) ? LogoKeying::keyOutPaper (image) : image;
    }
    return makeMonogram();
}

juce::Image makeMonogram()
{
    juce::Image monogram (juce::Image::ARGB, 64, 64, true);
    juce::Graphics g (monogram);
    g.fillAll (juce::Colour (0xfff2f4f6));

    // The 2 px outline is centred on the square's edge and reaches from 3 to 61, which keeps it
    // whole within the 64 px image.
    const juce::Rectangle<float> square { 4.0f, 4.0f, 56.0f, 56.0f };
    g.setColour (juce::Colour (0xff1fb6b3));
    g.fillRoundedRectangle (square, 12.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xcc));
    g.drawRoundedRectangle (square, 12.0f, 2.0f);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xeb));
    g.setFont (CvFonts::makeFont (CvFonts::FontOptions().withHeight (26.0f).withBold (true)));
    g.drawFittedText ("CV", square.toNearestInt(), juce::Justification::centred, 1);
    return monogram;
}
} // namespace Branding
