#include "ui/theme/CvFonts.h"

#include "platform/InstalledFonts.h"

#include <InterfaceFaceData.h>

namespace CvFonts
{
namespace
{
juce::Typeface::Ptr interfaceStandIn (bool bold)
{
    // The first call loads both weights, whichever is asked for, and a failed load stays null.
    static const auto regular = loadTypeface ("DMSansRegular_ttf", &InterfaceFaceData::getNamedResource);
    static const auto boldFace = loadTypeface ("DMSansBold_ttf", &InterfaceFaceData::getNamedResource);
    return bold ? boldFace : regular;
}
} // namespace

juce::Typeface::Ptr loadTypeface (const char* resourceName, ResourceLookup lookup)
{
    int size = 0;
    const auto* data = lookup (resourceName, size);
    if (data == nullptr || size <= 0)
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}

juce::Typeface::Ptr monoBold()
{
    static const auto face = loadTypeface ("SpaceMonoBold_ttf");
    return face;
}

juce::Typeface::Ptr monoRegular()
{
    static const auto face = loadTypeface ("SpaceMonoRegular_ttf");
    return face;
}

juce::Typeface::Ptr groteskBold()
{
    static const auto face = loadTypeface ("SpaceGroteskBold_ttf");
    return face;
}

juce::Font mono (float size, bool bold)
{
    return monoFrom (bold ? monoBold() : monoRegular(), size, bold);
}

juce::Font monoFrom (juce::Typeface::Ptr face, float size, bool bold)
{
    // No bold flag is passed with a face, since its weight is already in the file. Size 12 becomes
    // a height of 13.56 on either path.
    if (face != nullptr)
        return makeFont (FontOptions().withTypeface (face).withHeight (size * monoScale));
    return makeFont (FontOptions().withFamily (juce::Font::getDefaultMonospacedFontName()).withHeight (size * monoScale).withBold (bold));
}

juce::Font systemUi (float size, bool bold)
{
    // The name is compared without regard to case. A family installed while the program runs is
    // not noticed until the next start.
    static const bool installed = InstalledFonts::familyNames().contains (interfaceFamily, true);
    return systemUiFrom (installed, size, bold);
}

juce::Font interfaceText (float size, bool bold)
{
    return systemUi (size, bold).withHorizontalScale (interfaceScale);
}

juce::Font captionText (float size)
{
    auto font = interfaceText (size, true);
    font.setExtraKerningFactor (captionKerning);
    return font;
}

juce::Font systemUiFrom (bool interfaceFamilyInstalled, float size, bool bold)
{
    if (! interfaceFamilyInstalled)
        if (auto face = interfaceStandIn (bold))
            return makeFont (FontOptions().withTypeface (face).withHeight (size));
    return makeFont (FontOptions().withFamily (interfaceFamily).withHeight (size).withBold (bold));
}
} // namespace CvFonts
