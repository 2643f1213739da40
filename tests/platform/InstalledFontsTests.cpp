/*
 * Lists the installed font families before and after a typeface is made from embedded data, and
 * expects no difference.
 */
#include <gtest/gtest.h>

#include "platform/InstalledFonts.h"

#include <BinaryData.h>

TEST (InstalledFonts, ListsInstalledFamiliesButNeverTypefacesMadeInMemory)
{
    const auto before = InstalledFonts::familyNames();

    int size = 0;
    const auto* data = BinaryData::getNamedResource ("Only_You_Handwritten_Free_Font_otf", size);
    ASSERT_NE (data, nullptr);
    // Kept in a variable so that the typeface still exists during the second listing.
    const auto face = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    ASSERT_NE (face, nullptr);
    EXPECT_EQ (face->getName(), "Caveat");

    const auto after = InstalledFonts::familyNames();
    EXPECT_EQ (after, before);
}
