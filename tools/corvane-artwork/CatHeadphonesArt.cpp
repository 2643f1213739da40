#include "CatHeadphonesArt.h"

#include "CatFigure.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"

namespace
{
constexpr int width = 2172;
constexpr int height = 724;

const juce::Colour fur = HeaderLook::inkDark;
const juce::Colour paper = juce::Colours::white;
const juce::Colour eyeColour { 0xffc4d636 };
const juce::Colour noseColour { 0xffe8607f };

// The cat in design units, scaled into the left third.
const auto figureToImage = juce::AffineTransform::scale (0.66f).translated (40.0f, 32.0f);

// The wordmark starts after the gap and may not run past this right edge.
constexpr float wordmarkLeft = 860.0f;
constexpr float wordmarkRight = 2060.0f;
constexpr float wordmarkBaseline = 440.0f;
constexpr float wordmarkMaxHeight = 380.0f;

void strokeLine (juce::Graphics& g, const juce::Path& path, float thickness, juce::Colour colour)
{
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void fill (juce::Graphics& g, const juce::Path& path, juce::Colour colour)
{
    g.setColour (colour);
    g.fillPath (path);
}

/** A line on the left and its mirror image on the right. */
juce::Path mirroredPair (const juce::Path& left)
{
    auto pair = left;
    pair.addPath (left, CatFigure::mirror);
    return pair;
}

/** Fills a shape on the left and its mirror image one after the other: mirroring reverses a path's winding, so
    overlapping halves filled as one path would leave their overlap empty. */
void fillBothSides (juce::Graphics& g, const juce::Path& left, juce::Colour colour)
{
    g.setColour (colour);
    g.fillPath (left);
    g.fillPath (left, CatFigure::mirror);
}

/** A closed shape symmetric about the figure's centre line: a curve on the left from start to end, a line across to
    the end's mirror image, and the mirrored curve back up. */
juce::Path symmetricOutline (juce::Point<float> start, juce::Point<float> control1, juce::Point<float> control2, juce::Point<float> end)
{
    const auto mirroredPoint = [] (juce::Point<float> p)
    { return p.transformedBy (CatFigure::mirror); };
    juce::Path path;
    path.startNewSubPath (start);
    path.cubicTo (control1, control2, end);
    path.lineTo (mirroredPoint (end));
    path.cubicTo (mirroredPoint (control2), mirroredPoint (control1), mirroredPoint (start));
    path.closeSubPath();
    return path;
}

/** White bib and paws of a tuxedo cat, with the toes drawn in. */
void paintBodyMarkings (juce::Graphics& g)
{
    fill (g, symmetricOutline ({ 418.0f, 575.0f }, { 392.0f, 700.0f }, { 450.0f, 800.0f }, { 500.0f, 842.0f }), paper); // bib

    juce::Path paw;
    paw.addEllipse (322.0f, 898.0f, 156.0f, 74.0f);
    fillBothSides (g, paw, paper);

    juce::Path toes;
    for (auto x : { 374.0f, 426.0f })
    {
        toes.startNewSubPath (x, 922.0f);
        toes.lineTo (x, 962.0f);
    }
    strokeLine (g, mirroredPair (toes), 9.0f, fur);
}

/** The band over the crown, which the head then covers at its sides. */
void paintBand (juce::Graphics& g)
{
    strokeLine (g, CatFigure::band(), CatFigure::bandWidth + 20.0f, fur);
    strokeLine (g, CatFigure::band(), CatFigure::bandWidth - 8.0f, HeaderLook::accentTeal);
}

void paintCups (juce::Graphics& g)
{
    // A rim of paper parts the cups from the dark head, so they still read where only the ink's outline is kept.
    strokeLine (g, CatFigure::cups(), 36.0f, paper);
    fill (g, CatFigure::cups(), HeaderLook::accentTeal);
    g.setColour (fur);
    g.strokePath (CatFigure::cups(), juce::PathStrokeType (16.0f));
    g.setColour (HeaderLook::accentOrange);
    for (const auto centre : CatFigure::cupBadges)
        g.fillEllipse (juce::Rectangle<float> (48.0f, 48.0f).withCentre (centre));
}

/** The tuxedo face: white blaze and muzzle, green eyes, pink nose, the mouth and the whiskers. */
void paintFace (juce::Graphics& g, const juce::Image& headMask)
{
    fill (g, symmetricOutline ({ 500.0f, 318.0f }, { 470.0f, 380.0f }, { 450.0f, 430.0f }, { 440.0f, 480.0f }), paper); // blaze
    juce::Path muzzle;
    muzzle.addEllipse (400.0f, 448.0f, 124.0f, 104.0f);
    fillBothSides (g, muzzle, paper);

    // Eyes with a paper rim, for the same reason as the cups.
    const juce::Rectangle<float> eyeArea { 352.0f, 348.0f, 108.0f, 88.0f };
    juce::Path eyeRim;
    eyeRim.addEllipse (eyeArea.expanded (8.0f));
    fillBothSides (g, eyeRim, paper);
    juce::Path eye;
    eye.addEllipse (eyeArea);
    fillBothSides (g, eye, eyeColour);
    juce::Path pupil;
    pupil.addEllipse (392.0f, 356.0f, 28.0f, 72.0f);
    fillBothSides (g, pupil, fur);
    juce::Path glints; // one light, so the same side of both pupils
    glints.addEllipse (418.0f, 364.0f, 20.0f, 20.0f);
    glints.addEllipse (608.0f, 364.0f, 20.0f, 20.0f);
    fill (g, glints, paper);

    juce::Path nose;
    nose.addTriangle (466.0f, 452.0f, 534.0f, 452.0f, 500.0f, 494.0f);
    fill (g, nose.createPathWithRoundedCorners (10.0f), noseColour);

    juce::Path mouth;
    mouth.startNewSubPath (500.0f, 490.0f);
    mouth.lineTo (500.0f, 516.0f);
    mouth.quadraticTo (484.0f, 544.0f, 456.0f, 526.0f);
    mouth.startNewSubPath (500.0f, 516.0f);
    mouth.quadraticTo (516.0f, 544.0f, 544.0f, 526.0f);
    strokeLine (g, mouth, 8.0f, fur);

    juce::Path whiskers;
    const float rows[][4] = { { 420.0f, 494.0f, 140.0f, 458.0f }, { 418.0f, 508.0f, 128.0f, 494.0f }, { 420.0f, 522.0f, 138.0f, 530.0f } };
    for (const auto& row : rows)
    {
        whiskers.startNewSubPath (row[0], row[1]);
        whiskers.quadraticTo ((row[0] + row[2]) * 0.5f, (row[1] + row[3]) * 0.5f - 14.0f, row[2], row[3]);
    }
    whiskers = mirroredPair (whiskers);

    // Dark across the paper, white across the dark fur.
    strokeLine (g, whiskers, 7.0f, fur);
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (headMask, figureToImage.inverted());
    strokeLine (g, whiskers, 7.0f, paper);
}

/** Two eighth notes rising beside the head. */
void paintNotes (juce::Graphics& g)
{
    juce::Path notes;
    const float spots[][3] = { { 838.0f, 238.0f, 1.0f }, { 930.0f, 352.0f, 0.8f } }; // note head centre, size
    for (const auto& spot : spots)
    {
        const auto s = spot[2];
        juce::Path note;
        note.addEllipse (-34.0f, -24.0f, 68.0f, 48.0f);
        note.applyTransform (juce::AffineTransform::rotation (-0.4f));
        note.addRectangle (22.0f, -170.0f, 14.0f, 166.0f);
        juce::Path flag;
        flag.startNewSubPath (22.0f, -170.0f);
        flag.cubicTo (40.0f, -120.0f, 96.0f, -112.0f, 70.0f, -40.0f);
        flag.cubicTo (76.0f, -92.0f, 48.0f, -110.0f, 36.0f, -116.0f);
        flag.closeSubPath();
        note.addPath (flag);
        notes.addPath (note, juce::AffineTransform::scale (s).translated (spot[0], spot[1]));
    }
    fill (g, notes, HeaderLook::accentOrange);
}

void paintCat (juce::Graphics& g)
{
    const auto mask = CatFigure::headMask (width, height, figureToImage);
    const juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (figureToImage);

    strokeLine (g, CatFigure::tail(), 62.0f, fur);
    fill (g, CatFigure::body(), fur);
    paintBodyMarkings (g);
    paintBand (g);
    fill (g, CatFigure::head(), fur);
    fill (g, CatFigure::innerEars(), HeaderLook::accentOrange);
    paintFace (g, mask);
    paintCups (g);
    paintNotes (g);
}

/** "Corvane" in the embedded grotesque, with the tag line set to the same width beneath it. */
void paintWordmark (juce::Graphics& g)
{
    const auto grotesk = CvFonts::groteskBold();
    const auto mono = CvFonts::monoBold();

    const juce::String name { "Corvane" };
    auto nameFont = CvFonts::makeFont (CvFonts::FontOptions().withTypeface (grotesk).withHeight (wordmarkMaxHeight));
    const auto room = wordmarkRight - wordmarkLeft;
    const auto nameWidth = CvFonts::lineWidth (nameFont, name);
    if (nameWidth > room)
        nameFont = CvFonts::makeFont (CvFonts::FontOptions().withTypeface (grotesk).withHeight (wordmarkMaxHeight * room / nameWidth));
    const auto markWidth = juce::jmin (room, nameWidth);

    g.setColour (HeaderLook::inkDark);
    g.setFont (nameFont);
    g.drawSingleLineText (name, juce::roundToInt (wordmarkLeft), juce::roundToInt (wordmarkBaseline));

    // The tag line, in the value face, set to the wordmark's width.
    const juce::String tagLine { "VOICE-FIRST VOCAL CHAIN" };
    constexpr float trialHeight = 100.0f;
    const auto tagHeight = trialHeight * markWidth / CvFonts::lineWidth (CvFonts::makeFont (CvFonts::FontOptions().withTypeface (mono).withHeight (trialHeight)), tagLine);
    g.setColour (HeaderLook::accentTeal);
    g.setFont (CvFonts::makeFont (CvFonts::FontOptions().withTypeface (mono).withHeight (tagHeight)));
    g.drawSingleLineText (tagLine, juce::roundToInt (wordmarkLeft), juce::roundToInt (wordmarkBaseline + 40.0f + tagHeight));
}
} // namespace

juce::Image drawCatHeadphonesArt()
{
    juce::Image image (juce::Image::RGB, width, height, false);
    juce::Graphics g (image);
    g.fillAll (paper);
    paintCat (g);
    paintWordmark (g);
    return image;
}
