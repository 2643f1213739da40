/*
 * Draws the window content in two layers: a still picture built by the helpers below, and over it
 * the parts that change while the size stays the same. The still layer reads only the content's
 * size, the areas that resized() sets and the beat screen made there, so resized() has to run
 * first. Anything that follows a parameter, the bus or the tick belongs in paint() itself, since a
 * change to it would not renew the cached picture.
 */
#include "ui/suite/EffectsWindowContent.h"

#include "ui/theme/CvFonts.h"
#include "ui/theme/GraphicsHelpers.h"
#include "ui/theme/HeaderLook.h"

// Most of what the content paints changes only with its size: the dark body, the header texts, the tuning panel's
// box, the "Creative FX" heading and the beat screen's bezel and glass. It is painted once per size and pixel scale
// into an image; only the beat screen's bursts and sweep are drawn at every paint.
namespace
{
using GraphicsHelpers::alpha;

juce::Font boldDefault (float height)
{
    return CvFonts::makeFont (CvFonts::FontOptions().withHeight (height).withBold (true));
}

/** A one-pixel line along the pixel row y. */
void hairline (juce::Graphics& g, int x0, int x1, int y, juce::Colour colour)
{
    g.setColour (colour);
    // Ends given in reverse order yield zero width, so a rule squeezed out by a narrow area
    // vanishes instead of running backwards.
    g.fillRect (x0, y, juce::jmax (0, x1 - x0), 1);
}

// Reducing by half a pixel puts the centre of a one-pixel stroke mid-pixel, so it fills one pixel
// row or column instead of blurring over two.
juce::Rectangle<float> inset (juce::Rectangle<int> area, float by)
{
    return area.toFloat().reduced (by);
}

void paintBody (juce::Graphics& g, int width, int height)
{
    const auto w = (float) width;
    const auto h = (float) height;
    // Fills the corners outside the rounded body too, which the background cache needs because it
    // is declared opaque.
    g.fillAll (juce::Colour (0xffa8abb0));
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff252b32), 1.0f, juce::Colour (0xff171c22), h - 1.0f));
    g.fillRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, 8.0f);
    g.setColour (alpha (juce::Colours::white, 0x0e));
    g.drawRoundedRectangle (1.5f, 1.5f, w - 3.0f, h - 3.0f, 8.0f, 1.0f);
    g.setColour (alpha (juce::Colours::black, 0x4c));
    g.drawRoundedRectangle (2.5f, 2.5f, w - 5.0f, h - 5.0f, 7.0f, 1.0f);
}

void paintHeaderTexts (juce::Graphics& g, juce::Rectangle<int> header)
{
    const auto titleHeight = juce::jmin (header.getHeight(), 22);
    g.setFont (boldDefault (17.0f));
    g.setColour (juce::Colour (0xf5eef2f5));
    g.drawText ("Vocal Suite", header.withHeight (titleHeight), juce::Justification::centredLeft, true);

    const juce::Rectangle<int> subtitle (header.getX(), header.getY() + titleHeight, 230, juce::jmin (14, header.getHeight() - titleHeight));
    g.setFont (CvFonts::captionText (11.752f));
    g.setColour (juce::Colour (0xe097a3af));
    g.drawText ("Tuning and creative vocal movement", subtitle, juce::Justification::centredLeft, true);

    // In the full 44 px header the title takes 22 px and the subtitle 14, so the bar covers 39 to
    // 41 px below the top and stays inside.
    const juce::Rectangle<float> bar ((float) header.getX(), (float) subtitle.getBottom() + 3.0f, 94.0f, 2.0f);
    g.setGradientFill (juce::ColourGradient::horizontal (alpha (HeaderLook::accentTeal, 0xdb), bar.getX(), alpha (HeaderLook::accentOrange, 0xb8), bar.getRight()));
    g.fillRoundedRectangle (bar, 1.0f);
}

void paintTuningPanel (juce::Graphics& g, juce::Rectangle<int> panel)
{
    if (panel.isEmpty())
        return;

    const auto box = panel.toFloat();
    juce::Path outline;
    outline.addRoundedRectangle (box, 8.0f);
    // The shadow goes down before the fill, which then hides the part of it lying under the panel.
    juce::DropShadow (alpha (juce::Colours::black, 0x47), 10, { 0, 3 }).drawForPath (g, outline);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff242b33), box.getY(), juce::Colour (0xff1a2027), box.getBottom()));
    g.fillPath (outline);
    hairline (g, panel.getX() + 10, panel.getRight() - 10, panel.getY() + 1, alpha (juce::Colours::white, 0x0f));
    g.setColour (alpha (juce::Colours::white, 0x0d));
    g.drawRoundedRectangle (inset (panel, 0.5f), 8.0f, 1.0f);
    g.setColour (alpha (juce::Colours::black, 0x52));
    g.drawRoundedRectangle (inset (panel, 1.5f), 7.0f, 1.0f);

    const auto titleHeight = juce::jmin (panel.getHeight() - 16, 20);
    const auto titleWidth = juce::jmin (panel.getWidth() - 28, 72);
    const auto titleEnd = panel.getX() + 14 + titleWidth;
    g.setFont (boldDefault (13.0f));
    g.setColour (juce::Colour (0xf0eef2f5));
    g.drawText ("Tuning", juce::Rectangle<int> (panel.getX() + 14, panel.getY() + 8, titleWidth, titleHeight), juce::Justification::centredLeft, true);
    g.setFont (CvFonts::captionText (11.752f));
    g.setColour (juce::Colour (0xe697a3af));
    g.drawText ("scale correction", juce::Rectangle<int> (titleEnd, panel.getY() + 8, panel.getWidth() - 28 - titleWidth, titleHeight), juce::Justification::centredLeft, true);
    // With a 20 px title this lies 34 px below the panel's top, 8 px above the row of selectors,
    // which resized() starts at 10 + 32 = 42 px.
    hairline (g, titleEnd, panel.getRight() - 14, panel.getY() + titleHeight + 14, alpha (juce::Colours::white, 0x13));
}

void paintCreativeHeading (juce::Graphics& g, juce::Rectangle<int> heading)
{
    if (heading.isEmpty())
        return;

    g.setFont (boldDefault (12.5f));
    g.setColour (juce::Colour (0xe6eef2f5));
    g.drawText ("Creative FX", heading.withWidth (juce::jmin (heading.getWidth(), 92)), juce::Justification::centredLeft, true);
    // The rule starts 92 px in, after the heading's text, and stops 98 px before the right end.
    // Below 190 px the smaller inset makes both ends meet: at 150 px it is 58, so the line ends at
    // 92, where it began.
    hairline (g, heading.getX() + 92, heading.getRight() - juce::jmin (heading.getWidth() - 92, 98), heading.getY() + heading.getHeight() / 2 + 1, alpha (juce::Colours::white, 0x16));
}
} // namespace

void EffectsWindowContent::paint (juce::Graphics& g)
{
    background.draw (g, getWidth(), getHeight(), [this] (juce::Graphics& picture)
                     { paintBackground (picture); });
    // The chip shows the tuning state, which changes without a resize, so it is drawn over the
    // picture and skipped when the clip misses it.
    if (g.clipRegionIntersects (getStatusChipArea()))
        paintStatusChip (g);
    if (g.clipRegionIntersects (beatScreen.getRepaintArea()))
        beatScreen.paintMoving (g, { animationPhase, beat.isValid(), beat.getPulse(), beat.getPhase() });
}

// The body must come first because it fills the whole area and would cover the rest.
void EffectsWindowContent::paintBackground (juce::Graphics& g) const
{
    paintBody (g, getWidth(), getHeight());
    paintHeaderTexts (g, headerArea);
    paintTuningPanel (g, tuningPanelArea);
    paintCreativeHeading (g, creativeHeaderArea);
    beatScreen.paintStill (g);
}
