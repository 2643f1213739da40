/*
 * Covers how the logo image and the signature font are chosen, including the fallbacks. The logo
 * comes from the embedded cat with its white ground made transparent, else from the colour symbol,
 * else from a drawn monogram; a lookup function passed to makeLogoSymbol stands in for the
 * resources to force each later step. The keyed cat is also measured column by column, to make
 * sure one clearly widest gap parts it from the wordmark. The font tests check the embedded face
 * and then the search through a list of installed families.
 */
#include <gtest/gtest.h>

#include "ui/rig/Painting.h"
#include "ui/theme/Branding.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/MissingResources.h"

namespace
{
using MissingResources::findNothing;

/** Only the colour symbol, as in a build without the cat. */
const char* onlyColourSymbol (const char* name, int& size)
{
    // One name is passed on to the real resources, so the image that gets decoded is the real one.
    if (juce::String (name) == "QLF_color_symbol_png")
        return BinaryData::getNamedResource (name, size);
    return findNothing (name, size);
}

/** Bytes that are no image at all under every candidate's name. */
const char* undecodable (const char*, int& size)
{
    // Static, so the returned pointer stays good after the call. The size counts the closing zero
    // as well.
    static const char garbage[] = "not an image, only text that no decoder takes";
    size = (int) sizeof (garbage);
    return garbage;
}

juce::Image committedCat()
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource ("QLF_cat_headphones_png", size);
    // Decoded without any keying, which makes it the reference that the finished logo is compared
    // with.
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

/** The columns of the image in which no pixel's alpha is above the threshold. */
std::vector<bool> emptyColumns (const juce::Image& image, int alphaAbove)
{
    std::vector<bool> empty ((size_t) image.getWidth(), true);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    // A column counts as empty until a pixel above the threshold turns up, and that pixel also
    // ends the search down the column.
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight() && empty[(size_t) x]; ++y)
            empty[(size_t) x] = pixels.getPixelColour (x, y).getAlpha() <= alphaAbove;
    return empty;
}
} // namespace

TEST (Branding, TheLogoIsTheCommittedCatWithItsPaperKeyedOut)
{
    const auto cat = committedCat();
    ASSERT_TRUE (cat.isValid());
    EXPECT_EQ (cat.getFormat(), juce::Image::RGB) << "the cat has no alpha channel";
    EXPECT_EQ (cat.getBounds(), juce::Rectangle<int> (0, 0, 2172, 724));

    const auto logo = Branding::getLogoSymbol();
    EXPECT_EQ (logo.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (logo.getBounds(), cat.getBounds());
    EXPECT_EQ (cat.getPixelAt (2, 2), juce::Colours::white) << "pure white ground";
    EXPECT_EQ (logo.getPixelAt (2, 2).getAlpha(), 0) << "the paper is gone";

    // Dark and saturated ink stays opaque: count both kinds in the keyed logo.
    int dark = 0, saturated = 0;
    const juce::Image::BitmapData pixels (logo, juce::Image::BitmapData::readOnly);
    // Samples every third pixel of every third row in the left third of the image, where the cat
    // sits. Saturation is tested first, so a pixel both dark and saturated counts as saturated.
    for (int y = 0; y < logo.getHeight(); y += 3)
        for (int x = 0; x < logo.getWidth() / 3; x += 3)
        {
            const auto c = pixels.getPixelColour (x, y);
            if (c.getAlpha() == 255 && c.getSaturation() > 0.6f)
                ++saturated;
            else if (c.getAlpha() == 255 && c.getBrightness() < 0.2f)
                ++dark;
        }
    EXPECT_GT (dark, 5000);
    EXPECT_GT (saturated, 1000);
    // juce::Image is a handle to shared pixel data, so equal pointers prove that the second call
    // made no new image.
    EXPECT_EQ (Branding::getLogoSymbol().getPixelData(), logo.getPixelData()) << "made once and shared";
}

TEST (Branding, TheKeyedCatSplitsFromItsWordmarkAtOneClearGap)
{
    const auto logo = Branding::getLogoSymbol();

    // The inked width: the columns holding a pixel of alpha 9 or more.
    const auto inked = emptyColumns (logo, 8);
    const auto first = (int) (std::find (inked.begin(), inked.end(), false) - inked.begin());
    // The reverse search finds the last inked column: with ten columns and ink last at index 7 it
    // stops after two steps, and 10 - 2 - 1 = 7.
    const auto last = (int) (inked.rend() - std::find (inked.rbegin(), inked.rend(), false)) - 1;
    ASSERT_LT (first, last);
    const auto width = last - first + 1;

    // Runs of empty columns (no alpha above 16) inside the inked width.
    const auto empty = emptyColumns (logo, 16);
    std::vector<std::pair<int, int>> runs; // start, length, relative to the inked width
    // With `first` at 2 and columns 5 to 8 empty, the run is stored as start 3, length 4. Setting
    // `x` to the end of the run keeps its columns from being counted again as shorter runs.
    for (int x = first; x <= last; ++x)
    {
        if (! empty[(size_t) x])
            continue;
        int end = x;
        // The bound is tested before the index, so a run neither leaves the inked width nor reads
        // past the vector.
        while (end + 1 <= last && empty[(size_t) end + 1])
            ++end;
        runs.push_back ({ x - first, end - x + 1 });
        x = end;
    }
    ASSERT_FALSE (runs.empty());
    const auto widest = std::max_element (runs.begin(), runs.end(), [] (auto a, auto b)
                                          { return a.second < b.second; });
    for (auto run = runs.begin(); run != runs.end(); ++run)
    {
        if (run == widest)
            continue;
        // Strictly less, so a tie for the widest gap fails too: the split must not depend on which
        // of two equal gaps is found first.
        EXPECT_LT (run->second, widest->second) << "every other run is narrower";
    }

    const auto [start, length] = *widest;
    // The gap has to start after the first fifth of the inked width, span at least a fiftieth of
    // it and end before nine tenths. A thin gap between letters or one near either end would not
    // do.
    EXPECT_GT (start, width / 5);
    EXPECT_GE (length, width / 50);
    EXPECT_LT (start + length, 9 * width / 10);
    EXPECT_LE (first + start, 2172 / 3) << "the cat sits in the left third";
}

TEST (Branding, WithoutTheCatTheColourSymbolIsUsedAsDecoded)
{
    const auto logo = Branding::makeLogoSymbol (&onlyColourSymbol);
    EXPECT_EQ (logo.getBounds(), juce::Rectangle<int> (0, 0, 2000, 2000));
    EXPECT_EQ (logo.getFormat(), juce::Image::ARGB);
    // The symbol has an alpha channel already, so its corner is clear without any keying.
    EXPECT_EQ (logo.getPixelAt (5, 5).getAlpha(), 0) << "transparent ground of its own";
    EXPECT_EQ (logo.getPixelAt (1000, 1000).getAlpha(), 255);
}

TEST (Branding, WithNoDecodableImageTheLogoIsTheMonogram)
{
    // A lookup that finds nothing and one whose bytes cannot be decoded must lead to the same end.
    for (const auto lookup : { &findNothing, &undecodable })
    {
        const auto logo = Branding::makeLogoSymbol (lookup);
        ASSERT_EQ (logo.getBounds(), juce::Rectangle<int> (0, 0, 64, 64));
        // Built by hand at scale 1 with a ground colour, so that the transparent corners compare
        // as that ground.
        const Painting painting { logo, 1.0f, juce::Colour (0xfff2f4f6) };
        EXPECT_TRUE (pixelIs (painting, { 1.0f, 1.0f }, juce::Colour (0xfff2f4f6), 0));
        EXPECT_TRUE (pixelIs (painting, { 62.0f, 62.0f }, juce::Colour (0xfff2f4f6), 0));
        const juce::Colour teal { 0xff1fb6b3 };
        EXPECT_TRUE (pixelIs (painting, { 9.5f, 32.5f }, teal, 0));
        // 0xcc / 255 is 0.8, so the outline is teal taken four fifths of the way to black.
        EXPECT_TRUE (pixelIs (painting, { 32.5f, 4.5f }, teal.interpolatedWith (juce::Colours::black, 0xcc / 255.0f), 3)) << "the outline";
        EXPECT_TRUE (holdsInk (painting, { 4, 4, 56, 56 }, teal.interpolatedWith (juce::Colours::white, 0xeb / 255.0f), 3, 40)) << "the white CV";
    }
}

TEST (Branding, SignatureFontIsTheEmbeddedFaceOrTheFirstInstalledScriptFamily)
{
    const auto face = Branding::getOnlyYouTypeface();
    ASSERT_NE (face, nullptr);
    const auto font = Branding::getOnlyYouFont (30.0f);
    // Comparing the typeface itself shows that the font uses the embedded face and not an
    // installed one of the same name.
    EXPECT_EQ (font.getTypefacePtr(), face);
    EXPECT_EQ (font.getHeight(), 30.0f);

    // The order of preference is Only You, Segoe Script, Brush Script MT, whatever the order of
    // the installed list. Letter case is ignored, but the name comes back as the list spells it.
    // Only whole names count: "Only You Handwritten" or "Segoe" next to "Script" leads to the
    // default sans serif, as an empty list does.
    const std::pair<juce::StringArray, juce::String> cases[] = {
        { { "DejaVu Sans", "brush script mt", "SEGOE SCRIPT", "Only You" }, "Only You" },
        { { "Brush Script MT", "segoe script" }, "segoe script" },
        { { "BRUSH SCRIPT MT", "Liberation Serif" }, "BRUSH SCRIPT MT" },
        { { "Only You Handwritten", "Segoe", "Script" }, juce::Font::getDefaultSansSerifFontName() },
        { {}, juce::Font::getDefaultSansSerifFontName() },
    };
    for (const auto& [families, expected] : cases)
    {
        const auto fallback = Branding::fallbackScriptFont (24.0f, families);
        EXPECT_EQ (fallback.getTypefaceName(), expected) << families.joinIntoString (", ");
        EXPECT_EQ (fallback.getHeight(), 24.0f);
        EXPECT_FALSE (fallback.isBold());
    }
}
