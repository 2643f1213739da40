/*
 * Holds the kept text to the renderer's own drawing: the same texts go through both onto like
 * targets, and the largest channel difference must be 0. The helpers take the drawing step as a
 * parameter, so both sides share format, placement, clip, boxes and colours. The build count then
 * shows reuse: it may rise only when a character appears in a column where it was not shown
 * before. Each test therefore keeps one KeptMonoText alive across the draws it compares.
 */
#include <gtest/gtest.h>

#include "ui/common/OneDecimalText.h"
#include "ui/render/KeptMonoText.h"
#include "ui/rig/AgainstTheRenderer.h"
#include "ui/rig/ImageDifference.h"
#include "ui/theme/CvFonts.h"

#include <array>
#include <string>
#include <vector>

namespace
{
// 13 high, while the texts are laid 15 apart, so the boxes of neighbouring texts do not overlap.
const juce::Rectangle<int> readingChip { 9, 40, 74, 13 };

/** A reading's text as a value chip writes it. */
std::string readingText (const char* label, float value)
{
    // Local to the call; the return copies the text into a string before the array goes.
    std::array<char, 24> text {};
    OneDecimalText::write (text, label, value, " dB");
    return text.data();
}

/** The texts drawn one under the other from the chip down, each by draw. */
template <typename Draw>
juce::Image textsDrawnOn (juce::Image::PixelFormat format, const AgainstTheRenderer::Placement& placement, const AgainstTheRenderer::Clip& clip,
                          const std::vector<std::string>& texts, Draw&& draw)
{
    return AgainstTheRenderer::drawnOn (format, placement, clip, [&] (juce::Graphics& g)
                                        {
                                            // Every second text is part-transparent (alpha 0xb0),
                                            // so blending is compared as well as opaque ink.
                                            for (size_t i = 0; i < texts.size(); ++i)
                                                draw (g, texts[i].c_str(), readingChip.translated (0, 15 * (int) i), juce::Colour (i % 2 == 0 ? 0xfff0a040 : 0xb040e0c0)); });
}

juce::Image textsByRenderer (juce::Image::PixelFormat format, const AgainstTheRenderer::Placement& placement, const AgainstTheRenderer::Clip& clip,
                             const std::vector<std::string>& texts)
{
    return textsDrawnOn (format, placement, clip, texts, [] (juce::Graphics& g, const char* text, juce::Rectangle<int> box, juce::Colour colour)
                         {
                        // Must be the font the KeptMonoText objects below are made with, or the
                        // pixels could not agree.
                        g.setFont (CvFonts::mono (9.0f, true));
                        g.setColour (colour);
                        g.drawText (text, box, juce::Justification::centred, false); });
}
} // namespace

TEST (KeptMonoText, LaysTheRenderersPixelsForTextsLaidFromOtherTextsGlyphs)
{
    using namespace AgainstTheRenderer;
    forEveryCase ([] (juce::Image::PixelFormat format, const Placement& placement, const Clip& clip, const std::string& what)
                  {
                      // Made anew for each case, so the build count below belongs to this format,
                      // placement and clip alone.
                      KeptMonoText kept (CvFonts::mono (9.0f, true));
                      const auto byKept = [&kept] (juce::Graphics& g, const char* text, juce::Rectangle<int> box, juce::Colour colour)
                      { kept.draw (g, text, box, colour); };
                      // The first texts make the glyphs that the later ones, of the same lengths, are laid from.
                      const std::vector<std::string> first { "P 3.2 dB", "GR 10.4 dB", "L 0.7 dB" };
                      const std::vector<std::string> later { "P 0.4 dB", "GR 13.2 dB", "L 7.2 dB" };
                      // The first texts come round again to show that laying the later ones left
                      // the kept glyphs intact.
                      for (const auto* texts : { &first, &later, &first })
                          EXPECT_EQ (largestChannelDifference (textsByRenderer (format, placement, clip, *texts), textsDrawnOn (format, placement, clip, *texts, byKept)), 0)
                              << what << ", " << texts->front();
                      // Taken after all three passes, so the later texts have been shown once
                      // already and drawing them again must add nothing.
                      const auto afterFirst = kept.builds();
                      textsDrawnOn (format, placement, clip, later, byKept);
                      EXPECT_EQ (kept.builds(), afterFirst) << what << ": nothing made for a text whose glyphs were each shown in its column"; });
}

TEST (KeptMonoText, EveryFigureOfAReadingLaysTheRenderersPixels)
{
    using namespace AgainstTheRenderer;
    const auto& placement = placements().front();
    const auto& clip = clips().front();
    // Shared by all 3 x 481 readings, so a reading can be laid from glyphs made for earlier ones.
    KeptMonoText kept (CvFonts::mono (9.0f, true));
    for (const auto* label : { "P ", "L ", "GR " })
        for (int tenths = -240; tenths <= 240; ++tenths)
        {
            // Counting in whole tenths and dividing once keeps rounding errors from adding up:
            // -240 gives -24.0, 5 gives 0.5.
            const std::vector<std::string> texts { readingText (label, (float) tenths / 10.0f) };
            const auto laid = textsDrawnOn (juce::Image::ARGB, placement, clip, texts, [&kept] (juce::Graphics& g, const char* text, juce::Rectangle<int> box, juce::Colour colour)
                                            { kept.draw (g, text, box, colour); });
            // Fatal, so the first reading that differs ends the test instead of being followed by
            // hundreds more.
            ASSERT_EQ (largestChannelDifference (textsByRenderer (juce::Image::ARGB, placement, clip, texts), laid), 0) << texts.front();
        }
}

TEST (KeptMonoText, AReadingWaveringAmongFiguresMakesNothingOnceEachWasShown)
{
    // Only gives the draws a context; this test looks at the build count, not at the pixels.
    juce::Image target (juce::Image::ARGB, 120, 80, true);
    juce::Graphics g (target);
    KeptMonoText kept (CvFonts::mono (9.0f, true));
    const auto show = [&] (float value)
    { kept.draw (g, readingText ("P ", value).c_str(), readingChip, juce::Colour (0xfff0a040)); };

    // Between them these show 1, 2 and 3 before the point and 0, 1, 2 and 3 after it. The later
    // 1.1 takes its first 1 from 1.3 and its last from 2.1, so it needs no new glyph, while 3.4
    // needs a 4.
    const float figures[] = { 3.2f, 1.3f, 2.1f, 3.0f };
    for (const auto value : figures)
        show (value);
    const auto warm = kept.builds();
    EXPECT_GT (warm, 0);
    for (int frame = 0; frame < 40; ++frame)
        show (figures[frame % 4]);
    EXPECT_EQ (kept.builds(), warm) << "the same figures";
    for (const auto value : { 1.1f, 2.2f, 3.3f, 1.0f })
        show (value);
    EXPECT_EQ (kept.builds(), warm) << "new figures of characters shown in their columns before";
    show (3.4f);
    EXPECT_GT (kept.builds(), warm) << "a 4 never shown in that column";
    // A new baseline, as 3.4 has already raised the count; the next text differs from the "P 3.2
    // dB" shown earlier only in its first letter.
    const auto withFour = kept.builds();
    kept.draw (g, "L 3.2 dB", readingChip, juce::Colour (0xfff0a040));
    EXPECT_GT (kept.builds(), withFour) << "an L never shown";
}
