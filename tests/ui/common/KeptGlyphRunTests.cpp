/*
 * Checks that a KeptGlyphRun draws the same pixels as the glyph arrangement it was made from, and
 * that it reuses its tables between draws. The first test draws one arrangement through the
 * renderer and through the kept run, at several offsets and colours. The second follows the
 * tableBuilds counter through a fixed sequence of draws, so the order of its rows matters.
 */
#include <gtest/gtest.h>

#include "ui/common/KeptGlyphRun.h"
#include "ui/rig/AgainstTheRenderer.h"
#include "ui/rig/ImageDifference.h"
#include "ui/theme/CvFonts.h"

#include <functional>

namespace
{
/** Two fonts in one run, a space and glyphs at fractional places. */
juce::GlyphArrangement run()
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (CvFonts::mono (17.3f, true).withExtraKerningFactor (0.085f), "wor king", 3.4f, 30.7f);
    glyphs.addLineOfText (CvFonts::mono (11.0f, false), "Ag1.", 8.15f, 70.35f);
    return glyphs;
}

using DrawAt = std::function<void (juce::Graphics&, juce::Point<float>, juce::Colour)>;

/** The run drawn at three places in a bright, a dark and a white colour, at part alpha and opaque. */
juce::Image drawnBy (juce::Image::PixelFormat format, const AgainstTheRenderer::Placement& placement, const AgainstTheRenderer::Clip& clip, const DrawAt& draw)
{
    return AgainstTheRenderer::drawnOn (format, placement, clip, [&draw] (juce::Graphics& g)
                                        {
                                            // The offsets differ in their fractions of a pixel and
                                            // the colours in brightness, so the second and third
                                            // draws cannot pass by reusing the first one's tables
                                            // unchanged.
                                            draw (g, { 0.0f, 0.0f }, juce::Colour (0xb0f0a040));
                                            draw (g, { 2.42f, -1.98f }, juce::Colour (0xff203050));
                                            draw (g, { -0.55f, 35.45f }, juce::Colour (0x30ffffff)); });
}
} // namespace

TEST (KeptGlyphRun, LaysThePixelsTheRendererLaysForTheGlyphs)
{
    using namespace AgainstTheRenderer;
    forEveryCase ([] (juce::Image::PixelFormat format, const Placement& placement, const Clip& clip, const std::string& what)
                  {
                      const auto glyphs = run();
                      const auto byRenderer = drawnBy (format, placement, clip, [&glyphs] (juce::Graphics& g, juce::Point<float> offset, juce::Colour colour)
                                                       {
                                                           g.setColour (colour);
                                                           glyphs.draw (g, juce::AffineTransform::translation (offset)); });
                      KeptGlyphRun kept (run());
                      // The same object serves both comparisons below: it starts without having
                      // drawn anything, and the second pass repeats the same places and colours to
                      // show that reuse leaves the pixels unchanged.
                      const DrawAt byKept = [&kept] (juce::Graphics& g, juce::Point<float> offset, juce::Colour colour)
                      { kept.draw (g, offset, colour); };
                      EXPECT_EQ (largestChannelDifference (byRenderer, drawnBy (format, placement, clip, byKept)), 0) << what;
                      EXPECT_EQ (largestChannelDifference (byRenderer, drawnBy (format, placement, clip, byKept)), 0) << what << ", from the kept tables"; });
}

TEST (KeptGlyphRun, MakesAPlacesTablesOnceForATransformAndABrightness)
{
    juce::Image target (juce::Image::ARGB, 200, 200, true);
    juce::Graphics g (target);
    KeptGlyphRun kept (run());
    // The builds are running totals. Changing just the alpha adds none (second row), while a new
    // offset or a new brightness adds one. The fifth row stays at 3: the tables for offset 1.5
    // outlast the white draw made at the origin in between.
    const struct
    {
        juce::Point<float> offset;
        juce::uint32 colour;
        int builds;
    } draws[] = {
        { { 0.0f, 0.0f }, 0xfff0a040, 1 },
        { { 0.0f, 0.0f }, 0x20f0a040, 1 },
        { { 1.5f, 0.0f }, 0xfff0a040, 2 },
        { { 0.0f, 0.0f }, 0xffffffff, 3 },
        { { 1.5f, 0.0f }, 0x80f0a040, 3 },
        { { 0.0f, 0.0f }, 0xff203050, 4 },
    };
    for (const auto& d : draws)
    {
        kept.draw (g, d.offset, juce::Colour (d.colour));
        EXPECT_EQ (kept.tableBuilds, d.builds) << d.offset.toString() << " " << juce::String::toHexString ((int) d.colour);
    }
    // The scale comes after the loop because it applies to later draws, and the totals above are
    // for an unscaled context.
    g.addTransform (juce::AffineTransform::scale (2.0f));
    kept.draw (g, {}, juce::Colour (0xfff0a040));
    EXPECT_EQ (kept.tableBuilds, 5) << "made again at twice the pixels";
}
