#include <gtest/gtest.h>

#include "ui/render/PixelRows.h"
#include "ui/rig/EachLaneWidth.h"

#include <vector>

namespace
{
/** Premultiplied pixels of every alpha, from fully clear to opaque, with channels up to their alpha. */
std::vector<juce::PixelARGB> premultipliedPixels (int count, juce::Random& random)
{
    std::vector<juce::PixelARGB> pixels ((size_t) count);
    for (auto& p : pixels)
    {
        const auto alpha = (juce::uint8) random.nextInt (256);
        const auto upTo = [&]
        { return (juce::uint8) random.nextInt (alpha + 1); };
        p.setARGB (alpha, upTo(), upTo(), upTo());
    }
    return pixels;
}
} // namespace

class PixelRowsLanes : public EachLaneWidth
{
};
INSTANTIATE_FOR_EACH_LANE_WIDTH (PixelRowsLanes);

TEST_P (PixelRowsLanes, RowsComeOutAsTheRenderersPixelByPixelBlend)
{
    // Every length up to a few vector widths (of four pixels and of eight), so the lanes of either width and the
    // pixels after them all show; every third row clear for nine pixels (which the lanes skip).
    juce::Random random (7);
    for (int count = 0; count <= 21; ++count)
        for (int round = 0; round < 40; ++round)
        {
            auto source = premultipliedPixels (count, random);
            if (round % 3 == 0)
                for (int i = count / 4; i < juce::jmin (count, count / 4 + 9); ++i)
                    source[(size_t) i] = {};
            const auto beneath = premultipliedPixels (count, random);

            auto blended = beneath, expected = beneath;
            PixelRows::blendArgbOver (reinterpret_cast<juce::uint8*> (blended.data()), reinterpret_cast<const juce::uint8*> (source.data()), count);
            for (int i = 0; i < count; ++i)
                expected[(size_t) i].blend (source[(size_t) i]);
            for (int i = 0; i < count; ++i)
                ASSERT_EQ (blended[(size_t) i].getNativeARGB(), expected[(size_t) i].getNativeARGB()) << "blend, pixel " << i << " of " << count;

            // At an opacity: the source scaled first, from nearly nothing to whole.
            for (const juce::uint32 extraAlpha : { 1u, 2u, 78u, 180u, 255u, 256u })
            {
                auto atOpacity = beneath, expectedAtOpacity = beneath;
                PixelRows::blendArgbOver (reinterpret_cast<juce::uint8*> (atOpacity.data()), reinterpret_cast<const juce::uint8*> (source.data()), count, extraAlpha);
                for (int i = 0; i < count; ++i)
                    expectedAtOpacity[(size_t) i].blend (source[(size_t) i], extraAlpha);
                for (int i = 0; i < count; ++i)
                    ASSERT_EQ (atOpacity[(size_t) i].getNativeARGB(), expectedAtOpacity[(size_t) i].getNativeARGB())
                        << "blend at " << extraAlpha << "/256, pixel " << i << " of " << count;
            }
        }
}

TEST_P (PixelRowsLanes, AColourComesOutAsTheRenderersBlendOfItOverEveryPixel)
{
    // Lengths around the vector widths and the pieces a row of one colour is laid in; a clear, a faint, a part-alpha
    // and an opaque colour.
    juce::Random random (11);
    for (const auto count : { 0, 1, 7, 8, 9, 21, 63, 64, 65, 130 })
        for (const auto colour : { juce::PixelARGB (0, 0, 0, 0), juce::PixelARGB (0x0d, 0x0c, 0x0d, 0x0d), juce::PixelARGB (0x80, 0x70, 0x20, 0x44), juce::PixelARGB (0xff, 0x12, 0xee, 0x80) })
        {
            const auto beneath = premultipliedPixels (count, random);
            auto blended = beneath, expected = beneath;
            PixelRows::blendColourOver (reinterpret_cast<juce::uint8*> (blended.data()), colour, count);
            for (auto& p : expected)
                p.blend (colour);
            for (int i = 0; i < count; ++i)
                ASSERT_EQ (blended[(size_t) i].getNativeARGB(), expected[(size_t) i].getNativeARGB()) << "pixel " << i << " of " << count << ", alpha " << (int) colour.getAlpha();
        }
}
