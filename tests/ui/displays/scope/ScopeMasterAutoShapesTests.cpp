/*
 * Compares the word and caption shapes that are kept between frames with the same text laid out
 * directly in its place, and checks when they are made again. Shapes are built at the origin for a
 * box size and then moved by a translation, so the comparisons paint both versions at fractional
 * positions and look at the largest channel difference. The last test drives one kept set through
 * a series of changed inputs and reads its build counters.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeMasterAutoShapes.h"
#include "ui/rig/Drawing.h"
#include "ui/theme/CvFonts.h"

#include <algorithm>

namespace
{
namespace Shapes = ScopeMasterAutoShapes;

/** The word as the screen once laid it out on every frame: its glyphs' outline, curves and all, in the box. */
juce::Path wordAsLaidOutIn (juce::Rectangle<float> box, float big)
{
    // This layout is the reference, so its numbers have to agree with those behind
    // Shapes::wordFor: a font height of 0.92 big, which is about 61.6 for 66.96, the same spacing
    // and stretch, and a single centred line that may be squeezed to 0.82.
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (CvFonts::mono (0.92f * big, true).withExtraKerningFactor (0.035f).withHorizontalScale (1.1f), "AUTO", box.getX(), box.getY(),
                          box.getWidth(), box.getHeight(), juce::Justification::centred, 1, 0.82f);
    juce::Path outline;
    glyphs.createPath (outline);
    return outline;
}

/** The largest difference of a channel over two paintings of one size. */
int largestDifference (const Painting& a, const Painting& b)
{
    // The size is taken from the first painting alone, so both must be made with the same size and
    // scale.
    int largest = 0;
    for (int y = 0; y < a.image.getHeight(); ++y)
        for (int x = 0; x < a.image.getWidth(); ++x)
            largest = std::max (largest, colourDistance (a.image.getPixelAt (x, y), b.image.getPixelAt (x, y)));
    return largest;
}
} // namespace

TEST (ScopeMasterAutoShapes, TheKeptWordMovedToItsBoxFillsAndStrokesAsTheWordLaidOutThereAtEachPixelScale)
{
    // A box at a fractional place, as the word's wobble puts it, on the editor's plot and at twice the pixels.
    const juce::Rectangle<float> box (123.37f, 41.81f, 321.0f, 70.98f);
    constexpr float big = 66.96f;
    const auto there = wordAsLaidOutIn (box, big);
    const auto moved = juce::AffineTransform::translation (box.getX(), box.getY());
    for (const float scale : { 1.0f, 2.0f })
    {
        // Only the size of the box is passed, not its place, which the translation supplies later.
        // The scale goes to the shapes and to the painting alike, so that they are made for the
        // pixels they are drawn on.
        const auto word = Shapes::wordFor ({ box.getWidth(), box.getHeight() }, big, &CvFonts::mono, scale);
        const auto paint = [&] (auto&& draw)
        {
            return drawing (
                568, 160, [&] (juce::Graphics& g)
                {
                    g.setColour (juce::Colours::white);
                    draw (g); },
                juce::Colours::black, scale);
        };
        EXPECT_LE (largestDifference (paint ([&] (juce::Graphics& g)
                                             { g.fillPath (there); }),
                                      paint ([&] (juce::Graphics& g)
                                             { g.fillPath (word.outline, moved); })),
                   1)
            << "the fill at scale " << scale;
        // A stroke made at the origin and moved meets its joints at other float roundings: a level or two.
        for (size_t i = 0; i < Shapes::strokeThicknesses.size(); ++i)
        {
            // A kept stroke is already an outline and is filled, not stroked again. Entry i of
            // word.strokes belongs to thickness i, so the two lists have to stay in the same
            // order.
            const juce::PathStrokeType stroke (Shapes::strokeThicknesses[i], juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
            EXPECT_LE (largestDifference (paint ([&] (juce::Graphics& g)
                                                 { g.strokePath (there, stroke); }),
                                          paint ([&] (juce::Graphics& g)
                                                 { g.fillPath (word.strokes[i], moved); })),
                       2)
                << "the stroke " << Shapes::strokeThicknesses[i] << " at scale " << scale;
        }
    }
}

TEST (ScopeMasterAutoShapes, TheKeptCaptionMovedToItsBoxDrawsAsTheTextCentredThere)
{
    const juce::Rectangle<float> box (101.6f, 122.3f, 337.92f, 27.73f);
    constexpr float mid = 19.53f;
    const auto caption = Shapes::captionFor ({ box.getWidth(), box.getHeight() }, mid);
    const auto paint = [&] (auto&& draw)
    {
        return drawing (
            568, 200, [&] (juce::Graphics& g)
            {
                g.setColour (juce::Colours::white);
                draw (g); },
            juce::Colours::black);
    };
    const auto asText = paint ([&] (juce::Graphics& g)
                               {
        g.setFont (CvFonts::mono (mid, true).withExtraKerningFactor (0.085f));
        g.drawText ("working...", box, juce::Justification::centred, false); });
    const auto kept = paint ([&] (juce::Graphics& g)
                             { caption.draw (g, juce::AffineTransform::translation (box.getX(), box.getY())); });
    // Two empty pictures would count as equal, so the kept caption must be seen to draw something
    // before the difference means anything.
    EXPECT_FALSE (isBlank (kept, 0));
    EXPECT_LE (largestDifference (asText, kept), 1);
}

TEST (ScopeMasterAutoShapes, KeptShapesAreMadeAgainOnlyForANewSizeFontOrPixelScale)
{
    Shapes::Kept kept;
    const auto otherFont = [] (float size, bool bold)
    { return juce::Font (size, bold ? juce::Font::bold : juce::Font::plain); };
    struct Step
    {
        juce::Point<float> box;
        float size;
        Shapes::WordFont font;
        float scale;
        int wordBuilds, captionBuilds;
    };
    // The counts are running totals, and each step changes at most one input. A new scale or font
    // raises only the word's count, as the caption is given neither; a new box or size raises
    // both. Repeating a step's inputs raises nothing.
    const Step steps[] = {
        { { 321.0f, 70.98f }, 66.96f, &CvFonts::mono, 1.0f, 1, 1 },
        { { 321.0f, 70.98f }, 66.96f, &CvFonts::mono, 1.0f, 1, 1 },
        { { 321.0f, 70.98f }, 66.96f, &CvFonts::mono, 2.0f, 2, 1 },
        { { 321.0f, 70.98f }, 66.96f, otherFont, 2.0f, 3, 1 },
        { { 300.0f, 70.98f }, 66.96f, otherFont, 2.0f, 4, 2 },
        { { 300.0f, 70.98f }, 60.0f, otherFont, 2.0f, 5, 3 },
        { { 300.0f, 70.98f }, 60.0f, otherFont, 2.0f, 5, 3 },
    };
    for (const auto& step : steps)
    {
        // This is a reference, not a copy, and it is read again after the caption has been
        // requested, so making a caption must leave the kept word in place.
        const auto& word = kept.word (step.box, step.size, step.font, step.scale);
        kept.caption (step.box, step.size);
        EXPECT_FALSE (word.outline.isEmpty());
        EXPECT_EQ (kept.wordBuilds(), step.wordBuilds) << step.box.toString() << " " << step.size << " at " << step.scale;
        EXPECT_EQ (kept.captionBuilds(), step.captionBuilds) << step.box.toString() << " " << step.size;
    }
}
