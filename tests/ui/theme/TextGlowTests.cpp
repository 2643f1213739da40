/*
 * Compares a text glow that is worked out in one go with the same faint copies of the text drawn
 * one after another. Both paths use the same font, area and layers; glow() hands a finished glyph
 * layout to TextGlow::draw, while copiesOneByOne() lets JUCE lay out and blend each copy. Further
 * tests check the clip, empty input, and that images kept between glows leave no trace of earlier
 * text.
 */
#include <gtest/gtest.h>

#include "ui/rig/Drawing.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/TextGlow.h"

#include <algorithm>
#include <vector>

namespace
{
const juce::Colour screen { 0xff0a1012 };
const juce::Colour teal { 0xff46d6ca };

/** A halo like the screens' text has: rings of eight copies, fainter as they reach further, the offsets the
    screens' rounding gives. */
std::vector<TextGlow::Layer> rings()
{
    // Each ring has four copies straight out at r and four diagonal ones at r - 1. For r = 1 the
    // diagonal offsets are all (0, 0), so four copies lie right on the text; for r = 3 they reach
    // (2, 2).
    std::vector<TextGlow::Layer> layers;
    const std::pair<int, juce::uint8> ringList[] { { 1, 22 }, { 2, 13 }, { 3, 7 } };
    for (const auto [r, alpha] : ringList)
        for (const auto offset : { juce::Point (r, 0), { -r, 0 }, { 0, r }, { 0, -r }, { r - 1, r - 1 }, { 1 - r, r - 1 }, { r - 1, 1 - r }, { 1 - r, 1 - r } })
            layers.push_back ({ offset, alpha });
    return layers;
}

struct Difference
{
    int largest = 0;
    double mean = 0.0;
};

// Both images must have the same size and at least one pixel: the loops follow the first, and the
// mean divides by its area.
Difference differenceOf (const juce::Image& a, const juce::Image& b)
{
    Difference difference;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            // Premultiplied: a pixel of nearly no alpha has no colour to speak of.
            const auto pa = a.getPixelAt (x, y).getPixelARGB(), pb = b.getPixelAt (x, y).getPixelARGB();
            // A pixel counts by its worst channel, so an error in one colour is not averaged away
            // by the others.
            const auto d = std::max ({ std::abs (pa.getAlpha() - pb.getAlpha()), std::abs (pa.getRed() - pb.getRed()),
                                       std::abs (pa.getGreen() - pb.getGreen()), std::abs (pa.getBlue() - pb.getBlue()) });
            difference.largest = std::max (difference.largest, d);
            difference.mean += d;
        }
    difference.mean /= a.getWidth() * a.getHeight();
    return difference;
}

/** The glow of one centred line of text in the context's font, laid out as drawFittedText lays it out. */
void glow (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, std::span<const TextGlow::Layer> layers)
{
    // The font comes from the context, so callers set it before calling this. The layout arguments
    // match those of drawFittedText in copiesOneByOne(); another justification or line count would
    // shift the glyphs and spoil the comparison.
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (g.getCurrentFont(), text, (float) area.getX(), (float) area.getY(), (float) area.getWidth(), (float) area.getHeight(), juce::Justification::centred, 1);
    TextGlow::draw (g, glyphs, area, teal, layers);
}

void copiesOneByOne (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Colour colour, const std::vector<TextGlow::Layer>& layers)
{
    // The copies are blended in list order, each over the result of the one before, which is where
    // the extra rounding comes from.
    for (const auto& layer : layers)
    {
        g.setColour (colour.withAlpha (layer.alpha));
        g.drawFittedText (text, area + layer.offset, juce::Justification::centred, 1);
    }
}
} // namespace

TEST (TextGlow, LaysWhatTheCopiesLaidOneByOneWouldLay)
{
    struct Case
    {
        const char* what;
        float scale;
        juce::Rectangle<int> area;
        juce::Colour background;
        std::vector<TextGlow::Layer> layers;
        int largest;
        double mean;
    };
    // Laid in turn over what lies beneath, each copy's blend rounds that too; laid together it is rounded once: the
    // two part by a few levels where many copies cross. At 0.65 the copies move by whole device pixels where the
    // direct ones land between them.
    const std::vector<TextGlow::Layer> lopsided { { { 2, 1 }, 60 }, { { -1, 3 }, 40 } };
    // The last two numbers are the limits for the worst pixel and for the mean. The two lopsided
    // layers get tighter limits than the 24 of the rings because fewer copies cross, and their
    // uneven offsets would expose a halo that is mirrored or has its axes swapped.
    const Case cases[] {
        { "scale 1 on the screen", 1.0f, { 12, 9, 96, 20 }, screen, rings(), 10, 0.2 },
        { "scale 1 on nothing", 1.0f, { 12, 9, 96, 20 }, {}, rings(), 10, 0.2 },
        { "copies to one side", 1.0f, { 12, 9, 96, 20 }, screen, lopsided, 3, 0.05 },
        { "scale 2", 2.0f, { 12, 9, 96, 20 }, screen, rings(), 10, 0.2 },
        { "scale 0.65", 0.65f, { 13, 9, 96, 20 }, screen, rings(), 40, 1.2 },
        { "text wider than its area", 1.0f, { 30, 9, 30, 20 }, screen, rings(), 10, 0.2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto font = CvFonts::mono (14.5f, false);
        const auto laid = drawing (
            130, 40, [&] (juce::Graphics& g)
            {
                g.setFont (font);
                glow (g, "-12.3 dB", c.area, c.layers); },
            c.background, c.scale);
        const auto direct = drawing (
            130, 40, [&] (juce::Graphics& g)
            {
                g.setFont (font);
                copiesOneByOne (g, "-12.3 dB", c.area, teal, c.layers); },
            c.background, c.scale);
        const auto difference = differenceOf (laid.image, direct.image);
        EXPECT_LE (difference.largest, c.largest);
        EXPECT_LE (difference.mean, c.mean);
        // Two blank pictures would pass the limits above, so this makes sure there was a glow to
        // compare.
        EXPECT_FALSE (isBlank (laid, 8)) << "the halo shows";
    }
}

TEST (TextGlow, StaysWithinTheClipAndDrawsNothingWithoutTextOrLayers)
{
    const auto layers = rings();
    const auto font = CvFonts::mono (14.5f, false);
    const auto glowWith = [&] (const juce::String& text, std::span<const TextGlow::Layer> shown, juce::Rectangle<int> clip)
    {
        return drawing (130, 40, [&] (juce::Graphics& g)
                        {
                            // The clip of x from 40 to 60 cuts through the middle of the text's
                            // area, so the glow has ink on both sides to hold back.
                            g.reduceClipRegion (clip);
                            g.setFont (font);
                            glow (g, text, { 12, 9, 96, 20 }, shown); });
    };
    const auto clipped = glowWith ("-12.3 dB", layers, { 40, 0, 20, 40 });
    EXPECT_FALSE (isBlank (clipped, 4));
    EXPECT_TRUE (nothingOutside (clipped, { 40.0f, 0.0f, 20.0f, 40.0f }, 0));
    EXPECT_TRUE (isBlank (glowWith ("", layers, { 0, 0, 130, 40 }), 0));
    EXPECT_TRUE (isBlank (glowWith ("-12.3 dB", {}, { 0, 0, 130, 40 }), 0));
}

TEST (TextGlow, AGlowDrawnAfterOthersShowsAsIfDrawnFirst)
{
    // The glow is worked out in images kept from one line to the next: whatever was drawn before must not show.
    const auto layers = rings();
    const auto font = CvFonts::mono (14.5f, false);
    const auto glowAfter = [&] (std::initializer_list<std::pair<const char*, juce::Rectangle<int>>> before, float scale)
    {
        return drawing (
                   130, 40, [&] (juce::Graphics& g)
                   {
                       g.setFont (font);
                       for (const auto& [text, area] : before)
                           glow (g, text, area, layers);
                       // The fill hides what the earlier lines left on the canvas, so a difference
                       // in the final picture can come only from what the glow code kept.
                       g.fillAll (screen);
                       glow (g, "-1.2", { 12, 9, 96, 20 }, layers); },
                   {}, scale)
            .image;
    };
    // The areas differ in width, height and position, so kept images have to serve both larger and
    // smaller glows than the one they were last used for.
    const juce::Rectangle<int> same { 12, 9, 96, 20 }, taller { 10, 2, 96, 34 }, narrower { 40, 9, 50, 20 }, wider { 0, 9, 128, 20 }, smaller { 50, 12, 30, 14 };
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto first = glowAfter ({}, scale);
        const struct
        {
            const char* what;
            std::initializer_list<std::pair<const char*, juce::Rectangle<int>>> before;
        } cases[] {
            { "a longer text in the same place", { { "-88.8 dB", same } } },
            { "lines of other sizes, more than are kept", { { "-88.8 dB", taller }, { "W", narrower }, { "-88.8 dB", wider }, { "8", smaller }, { "-88.8 dB", same }, { "88", taller } } },
        };
        // No tolerance is given: both pictures come from the same calls on the same background, so
        // even one level of difference would mean leftovers.
        for (const auto& c : cases)
            EXPECT_EQ (differenceOf (glowAfter (c.before, scale), first).largest, 0) << c.what << " at scale " << scale;
    }
}
