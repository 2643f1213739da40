/*
 * Feeds extractLogoMark drawn logos, and the one Branding supplies, and checks the images it
 * returns: the logo cropped to its ink, the mark cut from that at a gap between symbol and word,
 * and three tinted copies of the mark. The drawn logos put opaque blocks on a transparent ground,
 * so the expected widths can be read off the column ranges.
 */
#include <gtest/gtest.h>

#include "ui/theme/Branding.h"
#include "ui/theme/HeaderLook.h"
#include "ui/widgets/LogoMark.h"

namespace
{
/** A transparent logo with opaque blocks over the given column ranges, full height between rows 2 and 17. */
juce::Image blocks (int width, std::initializer_list<juce::Range<int>> inked)
{
    // The last argument clears the image to alpha 0, so columns outside the ranges count as gaps.
    juce::Image image (juce::Image::ARGB, width, 20, true);
    for (const auto range : inked)
        image.clear ({ range.getStart(), 2, range.getLength(), 16 }, juce::Colours::black);
    return image;
}
} // namespace

TEST (LogoMark, TheCommittedLogoGivesTheCatAlone)
{
    const auto logo = Branding::getLogoSymbol();
    const auto mark = extractLogoMark (logo);
    ASSERT_TRUE (mark.cropped.isValid());
    EXPECT_LT (mark.cropped.getWidth(), logo.getWidth()) << "cropped to its ink";
    EXPECT_LT (mark.cropped.getHeight(), logo.getHeight());
    EXPECT_GT (mark.mark.getWidth(), 50);
    EXPECT_LT (mark.mark.getWidth(), mark.cropped.getWidth() / 3) << "the cat without its wordmark";
    EXPECT_EQ (mark.mark.getHeight(), mark.cropped.getHeight());
}

TEST (LogoMark, OnlyAClearGapBetweenSymbolAndWordCutsTheMark)
{
    struct Case
    {
        const char* what;
        juce::Image logo;
        int markWidth;
    };
    // The mark ends where the chosen gap starts. With gaps at 30..32 and 50..56 the second is
    // wider, 6 columns against 2, so the mark is 50 wide. A fiftieth of 200 columns is 4, so the
    // gap of 3 at 80..83 cuts nothing; of 40 columns it is under 1, so a single column is enough.
    const Case cases[] {
        { "gap in the middle", blocks (100, { { 0, 40 }, { 48, 100 } }), 40 },
        { "no gap", blocks (100, { { 0, 100 } }), 100 },
        { "gap in the first fifth", blocks (100, { { 0, 15 }, { 22, 100 } }), 100 },
        { "gap in the last tenth", blocks (100, { { 0, 88 }, { 93, 100 } }), 100 },
        { "gap narrower than a fiftieth", blocks (200, { { 0, 80 }, { 83, 200 } }), 200 },
        { "the widest gap wins", blocks (100, { { 0, 30 }, { 32, 50 }, { 56, 100 } }), 50 },
        { "narrow logo without a gap", blocks (40, { { 0, 40 } }), 40 },
        { "narrow logo with a one-column gap", blocks (40, { { 0, 20 }, { 21, 40 } }), 20 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto mark = extractLogoMark (c.logo);
        EXPECT_EQ (mark.mark.getWidth(), c.markWidth);
        EXPECT_EQ (mark.mark.getHeight(), 16) << "cropped to rows 2..17";
    }

    juce::Image opaque (juce::Image::RGB, 60, 10, true);
    EXPECT_EQ (extractLogoMark (opaque).mark.getBounds(), opaque.getBounds()) << "an image without alpha is whole";
}

TEST (LogoMark, CroppingNeedsABoxWiderAndTallerThanOnePixel)
{
    juce::Image dot (juce::Image::ARGB, 30, 20, true);
    dot.setPixelAt (10, 10, juce::Colours::black);
    EXPECT_EQ (extractLogoMark (dot).cropped.getBounds(), dot.getBounds());

    juce::Image line (juce::Image::ARGB, 30, 20, true);
    line.clear ({ 10, 2, 1, 12 }, juce::Colours::black);
    EXPECT_EQ (extractLogoMark (line).cropped.getBounds(), line.getBounds());

    juce::Image faint (juce::Image::ARGB, 30, 20, true);
    // The faint layer covers the whole image, so counting alpha 8 as ink would crop nothing. The
    // opaque 6 x 3 block then replaces part of it and alone sets the crop.
    faint.clear ({ 0, 0, 30, 20 }, juce::Colours::black.withAlpha ((juce::uint8) 8));
    faint.clear ({ 5, 4, 6, 3 }, juce::Colours::black);
    EXPECT_EQ (extractLogoMark (faint).cropped.getBounds(), juce::Rectangle<int> (0, 0, 6, 3)) << "alpha below 9 is no ink";
}

TEST (LogoMark, TheTintsCarryTheMarksAlpha)
{
    auto logo = blocks (100, { { 0, 40 }, { 48, 100 } });
    // The crop removes the two empty rows at the top, so this pixel at (5, 5) is found at (5, 3)
    // in the mark and its tints.
    logo.setPixelAt (5, 5, juce::Colours::black.withAlpha ((juce::uint8) 100));
    const auto mark = extractLogoMark (logo);
    const auto orange = HeaderLook::accentOrange;
    // Integer division rounds each channel down: 240 * 20 / 27 gives 177, 133 gives 98 and 48
    // gives 35.
    const juce::Colour shadow ((juce::uint8) (0xf0 * 20 / 27), (juce::uint8) (0x85 * 20 / 27), (juce::uint8) (0x30 * 20 / 27));
    for (const auto& [image, colour] : { std::pair (mark.ink, orange), std::pair (mark.shadow, shadow), std::pair (mark.highlight, juce::Colours::white) })
    {
        ASSERT_EQ (image.getBounds(), mark.mark.getBounds());
        EXPECT_EQ (image.getPixelAt (10, 8), colour);
        EXPECT_EQ (image.getPixelAt (5, 3).getAlpha(), 100);
    }

    // A null image must pass through and give null images, not a crash.
    const auto none = extractLogoMark ({});
    for (const auto& image : { none.cropped, none.mark, none.ink, none.shadow, none.highlight })
        EXPECT_FALSE (image.isValid());
}
