/*
 * Checks which typeface, style, height and width the font helpers give, both with the embedded
 * faces and without them. The helpers ending in From take the face or the installed flag as an
 * argument, so the fallbacks can be tried on a machine that has the resources and whatever fonts
 * it has installed. Where names and sizes cannot tell, drawnIn() paints a word and the test looks
 * at its ink.
 */
#include <gtest/gtest.h>

#include "ui/rig/Painting.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/MissingResources.h"

namespace
{
using MissingResources::findNothing;

/** A line of text drawn in black in the font on white, for the ink probes. */
Painting drawnIn (const juce::Font& font, const juce::String& text)
{
    juce::Image image (juce::Image::ARGB, 200, 40, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);
    g.setColour (juce::Colours::black);
    g.setFont (font);
    // The 30 is the baseline, not the top, which leaves 10 px below it for descenders in the 40 px
    // image.
    g.drawSingleLineText (text, 4, 30);
    return { image, 1.0f, juce::Colours::white };
}
} // namespace

TEST (CvFonts, MonoIsTheEmbeddedSpaceMonoThirteenPercentTaller)
{
    const std::tuple<bool, const char*, juce::Typeface::Ptr> cases[] = {
        { true, "Bold", CvFonts::monoBold() },
        { false, "Regular", CvFonts::monoRegular() },
    };
    for (const auto& [bold, style, face] : cases)
    {
        SCOPED_TRACE (style);
        ASSERT_NE (face, nullptr);
        const auto font = CvFonts::mono (10.0f, bold);
        // The asked size is multiplied by 1.13: 10 becomes 11.3.
        EXPECT_NEAR (font.getHeight(), 11.3f, 1.0e-5f);
        EXPECT_EQ (font.getTypefacePtr(), face) << "the embedded face itself, not a family looked up by name";
        EXPECT_EQ (font.getTypefaceName(), "Space Mono");
        EXPECT_EQ (font.getTypefaceStyle(), style);
    }
    EXPECT_EQ (CvFonts::monoBold(), CvFonts::monoBold()) << "loaded once";
}

TEST (CvFonts, MonoWithoutItsResourceIsTheDefaultMonospacedFont)
{
    const auto face = CvFonts::loadTypeface ("SpaceMonoBold_ttf", &findNothing);
    EXPECT_EQ (face, nullptr);
    EXPECT_EQ (CvFonts::loadTypeface ("QLF_color_symbol_jpg"), nullptr);

    for (const bool bold : { true, false })
    {
        // With a null face the font is chosen by name, so weight must come from the bold flag. The
        // height is still enlarged, which keeps layouts the same size without the resource.
        const auto font = CvFonts::monoFrom (face, 10.0f, bold);
        EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultMonospacedFontName());
        EXPECT_EQ (font.isBold(), bold);
        EXPECT_NEAR (font.getHeight(), 11.3f, 1.0e-5f);
    }
}

TEST (CvFonts, InterfaceFontIsTheInstalledFamilyOrItsEmbeddedStandIn)
{
    // Which family this returns depends on the machine, so only what both choices share is
    // checked: the height as asked, a regular weight and visible ink.
    const auto plain = CvFonts::systemUi (12.0f, false);
    EXPECT_EQ (plain.getHeight(), 12.0f);
    EXPECT_FALSE (plain.isBold());
    EXPECT_TRUE (holdsInk (drawnIn (plain, "Voice"), { 0, 0, 200, 40 }, juce::Colours::black, 120, 12)) << "a stroke at 12 px is about one pixel wide";

    struct Case
    {
        bool installed;
        bool bold;
        const char* family;
        const char* style;
    };
    // The flag is passed in instead of detected, so both branches run on each machine. A font made
    // by name reports the name it was given, so the last two cases need no installed family.
    const Case cases[] = {
        { false, false, "DM Sans", "Regular" },
        { false, true, "DM Sans", "Bold" },
        { true, false, CvFonts::interfaceFamily, "Regular" },
        { true, true, CvFonts::interfaceFamily, "Bold" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.family) + " " + c.style);
        const auto font = CvFonts::systemUiFrom (c.installed, 12.0f, c.bold);
        EXPECT_EQ (font.getTypefaceName(), c.family);
        EXPECT_EQ (font.getTypefaceStyle(), c.style);
        EXPECT_EQ (font.isBold(), c.bold);
        EXPECT_EQ (font.getHeight(), 12.0f);
    }

    // The stand-in's bold is its own bold face: the strokes are heavier than the regular's.
    const auto inkOf = [] (const juce::Font& font)
    {
        const auto painting = drawnIn (font, "Voice");
        int dark = 0;
        for (int y = 0; y < painting.image.getHeight(); ++y)
            for (int x = 0; x < painting.image.getWidth(); ++x)
                dark += painting.image.getPixelAt (x, y).getBrightness() < 0.5f ? 1 : 0;
        return dark;
    };
    // The bold must have over a quarter more dark pixels: with 200 in the regular it needs at
    // least 251. Multiplying before dividing keeps the integer rounding small.
    EXPECT_GT (inkOf (CvFonts::systemUiFrom (false, 24.0f, true)), inkOf (CvFonts::systemUiFrom (false, 24.0f, false)) * 5 / 4);
}

TEST (CvFonts, MadeFontsKeepTheirFaceThroughScaleAndKerning)
{
    const auto face = CvFonts::groteskBold();
    ASSERT_NE (face, nullptr);
    const auto font = CvFonts::makeFont (CvFonts::FontOptions().withTypeface (face).withHeight (20.0f).withHorizontalScale (0.98f).withKerning (0.04f));
    EXPECT_EQ (font.getTypefacePtr(), face);
    EXPECT_EQ (font.getHeight(), 20.0f);
    EXPECT_EQ (font.getHorizontalScale(), 0.98f);
    EXPECT_EQ (font.getExtraKerningFactor(), 0.04f);

    // Without a typeface the default sans-serif family is used, and the bold flag sets the weight.
    const auto byFamily = CvFonts::makeFont (CvFonts::FontOptions().withHeight (14.0f).withBold (true));
    EXPECT_EQ (byFamily.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_TRUE (byFamily.isBold());
    EXPECT_EQ (byFamily.getHeight(), 14.0f);
}

TEST (CvFonts, LineWidthCountsTrailingSpacesScaleAndKerning)
{
    // The options are const and each with call returns a changed copy, so the scaled and the
    // kerned font below both start from the same base.
    const auto options = CvFonts::FontOptions().withTypeface (CvFonts::monoRegular()).withHeight (20.0f);
    const auto font = CvFonts::makeFont (options);
    const auto word = CvFonts::lineWidth (font, "GAIN");
    const auto space = CvFonts::lineWidth (font, " ");
    EXPECT_GT (space, 0.0f);
    EXPECT_NEAR (CvFonts::lineWidth (font, "GAIN  "), word + 2.0f * space, 1.0e-3f) << "trailing spaces count";
    EXPECT_NEAR (CvFonts::lineWidth (font, ""), 0.0f, 1.0e-6f);

    const auto narrow = CvFonts::makeFont (options.withHorizontalScale (0.98f));
    EXPECT_NEAR (CvFonts::lineWidth (narrow, "GAIN"), word * 0.98f, 1.0e-3f);

    const auto spaced = CvFonts::makeFont (options.withKerning (0.04f));
    // Kerning is a fraction of the font height, so each character adds 0.04 x 20 = 0.8 px and the
    // four add 3.2 px, the last one included.
    EXPECT_NEAR (CvFonts::lineWidth (spaced, "GAIN"), word + 4.0f * 0.04f * 20.0f, 1.0e-3f) << "kerning after every character";
}
