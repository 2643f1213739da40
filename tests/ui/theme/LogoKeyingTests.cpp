/*
 * Fills small square images with one colour and checks how keying turns paper into transparency
 * while ink keeps its colour. wantsKeying() decides from a grid of sampled pixels whether an image
 * needs it, and keyOutPaper() returns the keyed result as a new ARGB image.
 */
#include <gtest/gtest.h>

#include "ui/theme/LogoKeying.h"

namespace
{
// A side of 22 puts the grid points 0, 7, 14 and 21 inside the image, the last on its very edge.
juce::Image filled (juce::Image::PixelFormat format, juce::Colour colour, int side = 22)
{
    juce::Image image (format, side, side, true);
    image.clear (image.getBounds(), colour);
    return image;
}
} // namespace

TEST (LogoKeying, AlphaFollowsHowDarkOrSaturatedEachPixelIs)
{
    // The factor is held between 0 and 1. Light grey gives 1.5 x 31/255 - 0.25 = -0.07, so 0;
    // black gives 1.25, so 1, and half black then keeps 128 x 1.
    const std::tuple<const char*, juce::Colour, int> cases[] = {
        { "transparent", juce::Colour (0x00000000), 0 },
        { "white paper", juce::Colours::white, 0 },
        { "light grey", juce::Colour (0xffe0e0e0), 0 },
        { "black", juce::Colours::black, 255 },
        { "pure red", juce::Colour (0xffff0000), 255 },
        { "teal ink", juce::Colour (0xff00a896), 255 },
        // mid grey 0x80: s = 0, v = 128/255, factor = 1.5 x 127/255 - 0.25 = 0.497
        { "mid grey", juce::Colour (0xff808080), 127 },
        // half-covered black keeps its own alpha
        { "half black", juce::Colour (0x80000000), 128 },
    };
    for (const auto& [name, colour, alpha] : cases)
    {
        const auto keyed = LogoKeying::keyOutPaper (filled (juce::Image::ARGB, colour));
        EXPECT_EQ (keyed.getFormat(), juce::Image::ARGB) << name;
        EXPECT_NEAR (keyed.getPixelAt (5, 5).getAlpha(), alpha, 1) << name;
    }

    const auto red = LogoKeying::keyOutPaper (filled (juce::Image::RGB, juce::Colour (0xffff0000))).getPixelAt (3, 3);
    EXPECT_EQ (red, juce::Colour (0xffff0000)) << "the colour itself is kept";
}

TEST (LogoKeying, OnlyImagesWithoutTheirOwnTransparencyAreKeyed)
{
    EXPECT_TRUE (LogoKeying::wantsKeying (filled (juce::Image::RGB, juce::Colours::white)));
    EXPECT_TRUE (LogoKeying::wantsKeying (filled (juce::Image::ARGB, juce::Colours::white.withAlpha ((juce::uint8) 250))));

    // One grid point (x and y multiples of 7) below 250 leaves the image as it is; pixels between grid points do not count.
    for (const auto& [x, y, wanted] : { std::tuple { 14, 7, false }, std::tuple { 21, 0, false }, std::tuple { 15, 7, true }, std::tuple { 3, 4, true } })
    {
        auto image = filled (juce::Image::ARGB, juce::Colours::white);
        image.setPixelAt (x, y, juce::Colours::white.withAlpha ((juce::uint8) 249));
        EXPECT_EQ (LogoKeying::wantsKeying (image), wanted) << x << ", " << y;
    }
}

TEST (LogoKeying, KeyingLeavesTheSourceUntouched)
{
    // Copies of a juce::Image share their pixels, so keying in place would turn the caller's white
    // paper transparent as well.
    const auto source = filled (juce::Image::ARGB, juce::Colours::white);
    const auto keyed = LogoKeying::keyOutPaper (source);
    EXPECT_EQ (keyed.getPixelAt (1, 1).getAlpha(), 0);
    EXPECT_EQ (source.getPixelAt (1, 1), juce::Colours::white);
}
