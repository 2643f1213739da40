/*
 * Paints the backdrop in layers from back to front: base fill, rails, seams, centre gradient and
 * texture, then translucent shadows, frame, glow and vignette. Each later layer blends with what
 * is already there, so changing the order changes the picture. The helpers set their own colour or
 * gradient, and clip regions are confined to saved graphics states, so no step depends on drawing
 * state left by the one before.
 */
#include "editor/EditorBackdrop.h"

#include "editor/EditorLayout.h"
#include "ui/theme/HeaderLook.h"

namespace EditorBackdrop
{
namespace
{
constexpr int rail = EditorLayout::railWidth;

// The cast selects the overload of withAlpha that counts from 0 to 255 instead of the float one
// from 0 to 1, so an alpha of 26 is about a tenth opaque.
juce::Colour black (int alpha) { return juce::Colours::black.withAlpha ((juce::uint8) alpha); }
juce::Colour white (int alpha) { return juce::Colours::white.withAlpha ((juce::uint8) alpha); }

// The gradient's ends are given apart from the area and share one x, so the colour changes with y
// alone.
void fillVertical (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour top, float topY, juce::Colour bottom, float bottomY)
{
    g.setGradientFill (juce::ColourGradient (top, area.getX(), topY, bottom, area.getX(), bottomY, false));
    g.fillRect (area);
}

void fillHorizontal (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour left, float leftX, juce::Colour right, float rightX)
{
    g.setGradientFill (juce::ColourGradient (left, leftX, area.getY(), right, rightX, area.getY(), false));
    g.fillRect (area);
}

void paintRail (juce::Graphics& g, juce::Rectangle<float> area, bool isLeft)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffb28964), area.getTopLeft(), juce::Colour (0xff8e6745), area.getBottomRight(), false));
    g.fillRect (area);

    const auto x = area.getX(), top = area.getY(), bottom = area.getBottom();
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (area.toNearestInt());
        g.setColour (black (15));
        // A rail 26 px wide gets seven lines, at offsets 0, 4 and so on up to 24; the extra half
        // pixel centres each line on a pixel column so that it stays sharp.
        for (int i = 0; i < (int) area.getWidth(); i += 4)
            g.drawLine (x + (float) i + 0.5f, top + 8.0f, x + (float) i + 0.5f, bottom - 8.0f, 1.0f);
    }

    const auto line = [&] (float lineX, float fromY, float toY, float thickness, juce::Colour colour)
    {
        g.setColour (colour);
        g.drawLine (lineX, fromY, lineX, toY, thickness);
    };
    line (x + (isLeft ? 5.0f : 7.0f), top + 14.0f, bottom - 18.0f, 1.4f, black (13));
    line (x + (isLeft ? 11.0f : 13.0f), top + 10.0f, bottom - 12.0f, 1.2f, black (9));
    // The highlight lies on the outer edge of the window: at the left of the left rail and at the
    // right of the right one.
    line (isLeft ? x + 1.0f : area.getRight() - 2.0f, top + 6.0f, bottom - 6.0f, 1.0f, white (13));
}

// Two adjoining one-pixel columns form the seam, the light one just left of x and the dark one on
// x itself, so x = 26 fills columns 25 and 26.
void paintSeam (juce::Graphics& g, int x, float height)
{
    fillVertical (g, { (float) x - 1.0f, 0.0f, 1.0f, height }, white (31), 0.0f, white (10), height);
    fillVertical (g, { (float) x, 0.0f, 1.0f, height }, black (13), 0.0f, black (26), height);
}

void paintCentreTexture (juce::Graphics& g, int width, int height)
{
    const auto centreWidth = (float) (width - 2 * rail);
    for (int y = 0; y < height; y += 3)
    {
        // With y in steps of 3 the band alternates between 0 and 1: y = 0 gives 0, y = 3 gives 1,
        // y = 6 gives 3 % 3 = 0. The lines are therefore white at alpha 0.011 and black at 0.62 *
        // 0.015 = 0.0093 in turn.
        const auto band = (int) ((float) y * 0.5f) % 3;
        const auto alpha = 0.011f + 0.004f * (float) band;
        g.setColour (band == 0 ? juce::Colours::white.withAlpha (alpha) : juce::Colours::black.withAlpha (0.62f * alpha));
        g.fillRect (juce::Rectangle<float> ((float) rail, (float) y, centreWidth, 1.0f));
    }

    // The generator is created anew for each paint, and each speck draws x, y and tone in that
    // order. Adding, dropping or reordering a draw moves all the specks that follow.
    juce::Random random (0x5eed);
    const auto speck = white (4), dust = black (3);
    for (int i = grainCount (width, height); --i >= 0;)
    {
        const auto x = (float) rail + random.nextFloat() * centreWidth;
        const auto y = random.nextFloat() * (float) height;
        g.setColour (random.nextBool() ? speck : dust);
        g.fillRect (juce::Rectangle<float> (x, y, 1.0f, 1.0f));
    }
}
} // namespace

// One speck per 520 square pixels of the centre: 840 x 1140 gives 788 * 1140 / 520 = 1727. A width
// below two rails would turn the product negative, hence the floor of 0.
int grainCount (int width, int height) { return juce::jmax (0, (width - 2 * rail) * height / 520); }

void paint (juce::Graphics& g, int width, int height)
{
    const auto w = (float) width, h = (float) height, r = (float) rail;
    g.fillAll (HeaderLook::screenBase);

    paintRail (g, { 0.0f, 0.0f, r, h }, true);
    paintRail (g, { w - r, 0.0f, r, h }, false);
    paintSeam (g, rail, h);
    paintSeam (g, width - rail, h);

    const juce::Rectangle<float> centre (r, 0.0f, w - 2.0f * r, h);
    fillVertical (g, centre, juce::Colour (0xffc4c7cb), 0.0f, juce::Colour (0xffa8abb0), h);
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (centre.toNearestInt());
        paintCentreTexture (g, width, height);
    }

    fillHorizontal (g, { r, 0.0f, 12.0f, h }, black (19), r, black (0), r + 12.0f);
    fillHorizontal (g, { w - r - 12.0f, 0.0f, 12.0f, h }, black (0), w - r - 12.0f, black (19), w - r);

    g.setColour (black (14));
    g.drawRoundedRectangle ({ 32.0f, 6.0f, w - 64.0f, h - 12.0f }, 6.0f, 1.0f);
    g.setColour (white (33));
    // Inset one pixel further than the dark outline, with a radius smaller by the same pixel, so
    // the two rounded corners stay concentric.
    g.drawRoundedRectangle ({ 33.0f, 7.0f, w - 66.0f, h - 14.0f }, 5.0f, 1.0f);

    fillVertical (g, { r, 0.0f, w - 2.0f * r, 40.0f }, white (9), 0.0f, white (0), 40.0f);

    // The vignette spans the rails as well as the centre, and its bands overlap in the corners,
    // which come out darker than the edges.
    constexpr float depth = 18.0f;
    fillVertical (g, { 0.0f, 0.0f, w, depth }, black (23), 0.0f, black (0), depth);
    fillVertical (g, { 0.0f, h - depth, w, depth }, black (0), h - depth, black (17), h);
    fillHorizontal (g, { 0.0f, 0.0f, depth, h }, black (17), 0.0f, black (0), depth);
    fillHorizontal (g, { w - depth, 0.0f, depth, h }, black (0), w - depth, black (17), w);
}
} // namespace EditorBackdrop
