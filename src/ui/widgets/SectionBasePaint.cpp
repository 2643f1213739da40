/*
 * Paints a section panel in two passes around its children. paint lays down the frame, header
 * plate, icon, title, LED and body plate; paintOverChildren adds the veil of a switched-off
 * section and the ON/OFF pill on top of the controls. Both first bring the controls' greying up to
 * date and then give up if the clip misses the panel. Positions come from SectionGeometry, worked
 * out afresh from the panel's size, and the helpers draw in the panel's own coordinates.
 */
#include "ui/widgets/SectionBase.h"

#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"
#include "ui/theme/Material.h"
#include "ui/widgets/SectionGeometry.h"
#include "ui/widgets/SectionIcon.h"

namespace
{
// The alpha is 0..255, so 0x1a is 26 of 255, about 10 %. The cast picks the 8-bit overload of
// withAlpha; the float one takes 0..1.
juce::Colour blackAlpha (int alpha)
{
    return juce::Colours::black.withAlpha ((juce::uint8) alpha);
}

juce::Colour whiteAlpha (int alpha)
{
    return juce::Colours::white.withAlpha ((juce::uint8) alpha);
}

/** A radial fill of the circle of the radius about the centre, from one colour there to another at its edge. */
void fillGlow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour inner, juce::Colour outer)
{
    // In a radial gradient the second point sets the radius, here to the circle's own, so the
    // outer colour is reached just at its edge.
    g.setGradientFill (juce::ColourGradient (inner, centre, outer, centre.translated (radius, 0.0f), true));
    g.fillEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre));
}

// w and h are the panel's size less 10, which leaves a margin of 5 px around the frame. The first
// shadow sets how far the painting reaches: for a panel of 200 by 100, w is 190 and h is 90, so it
// spans x -2 to 206 and y 3 to 111. clipReachesPanel holds the same limits, and a larger shadow
// needs them widened too.
void paintFrame (juce::Graphics& g, float w, float h, int seed)
{
    const juce::Rectangle<float> frame (5.0f, 5.0f, w, h);
    g.setColour (blackAlpha (0x0d));
    g.fillRoundedRectangle ({ -2.0f, 3.0f, w + 18.0f, h + 18.0f }, 21.0f);
    g.setColour (blackAlpha (0x1a));
    g.fillRoundedRectangle ({ 2.5f, 5.5f, w + 8.0f, h + 8.0f }, 16.0f);
    Material::fillVertically (g, frame, 12.0f, juce::Colour (0xffeceef0), juce::Colour (0xffd8dcde));

    {
        const juce::Graphics::ScopedSaveState saved (g);
        juce::Path outline;
        outline.addRoundedRectangle (frame, 12.0f);
        g.reduceClipRegion (outline);
        for (float y = 5.0f; y < 5.0f + h; y += 3.0f)
        {
            // Picks one of five tints per row: 0 and 1 lighten, 2 to 4 darken. With seed 0 the
            // rows at y 5, 8, 11 and 14 give 0, 13, 39 and 52 before the remainder, hence 0, 3, 4
            // and 2.
            const auto v = (13 * (int) ((y - 5.0f) * 0.5f) + seed) % 5;
            g.setColour (v < 2 ? juce::Colours::white.withAlpha (0.014f + 0.004f * (float) v)
                               : juce::Colours::black.withAlpha (0.007f + 0.003f * (float) (v - 2)));
            g.fillRect (juce::Rectangle<float> (5.0f, (float) (int) y, w, 1.0f));
        }
    }

    g.setColour (blackAlpha (0x1c));
    g.drawRoundedRectangle (frame, 12.0f, 1.0f);
    g.setColour (whiteAlpha (0x17));
    g.drawRoundedRectangle ({ 6.0f, 6.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f) }, 11.5f, 1.0f);
    g.setColour (whiteAlpha (0x42));
    // Runs along the straight part of the top edge only: the frame spans x 5 to w + 5, and each
    // end stays 12 px, the corner radius, inside it.
    g.drawLine (17.0f, 5.5f, w - 7.0f, 5.5f, 1.2f);
    Material::paintInnerShadow (g, frame, 12.0f);
}

void paintHeaderPlate (juce::Graphics& g, const SectionGeometry& geometry)
{
    const auto a = (float) geometry.insetWidth + 12.0f;
    const auto b = (float) juce::jmax (geometry.topBand - 2, 0);
    const juce::Rectangle<float> plate (4.0f, 11.0f, a, b);
    Material::fillVertically (g, plate, 8.0f, juce::Colour (0xffedeff1), juce::Colour (0xffc3c7cb));
    g.setColour (blackAlpha (0x1c));
    g.drawRoundedRectangle (plate, 8.0f, 1.0f);
    g.setColour (whiteAlpha (0x17));
    g.drawRoundedRectangle ({ 5.0f, 12.0f, juce::jmax (a - 2.0f, 0.0f), juce::jmax (b - 2.0f, 0.0f) }, 7.5f, 1.0f);
    g.setColour (blackAlpha (0x1a));
    // The dark line lies just inside the plate's lower edge at b + 11 and the light one below just
    // outside it, which gives a bevel. Both stop 8 px, the corner radius, short of the sides.
    g.drawLine (12.0f, b + 10.5f, a - 4.0f, b + 10.5f, 0.8f);
    g.setColour (whiteAlpha (0x29));
    g.drawLine (12.0f, b + 11.5f, a - 4.0f, b + 11.5f, 0.5f);
}

void paintTitle (juce::Graphics& g, const SectionGeometry& geometry, const juce::String& title)
{
    g.setFont (CvFonts::captionText (15.368f));
    const auto width = (float) juce::jmax (geometry.insetWidth - 19, 0);
    const auto height = (float) juce::jmax (geometry.headerHeight - 4, 0);
    // The light copy, half a pixel right and down, goes first so that the ink covers all but its
    // edge.
    g.setColour (whiteAlpha (0x2e));
    g.drawText (title, juce::Rectangle<float> (29.5f, 12.5f, width, height), juce::Justification::centredLeft, true);
    g.setColour (HeaderLook::inkDark.withAlpha ((juce::uint8) 0xf0));
    g.drawText (title, juce::Rectangle<float> (29.0f, 12.0f, width, height), juce::Justification::centredLeft, true);
}

// Layers go from the socket outwards and up: the hover glow, 9 px in radius, shows around the 5 px
// socket, and the lamp's disc of 3.5 px covers its middle. An unlit LED ends after its dark disc,
// so it gets a hover glow but no halo.
void paintLed (juce::Graphics& g, juce::Point<float> c, bool hovered, bool on)
{
    const auto orange = HeaderLook::accentOrange;
    const auto circle = [c] (float diameter)
    { return juce::Rectangle<float> (diameter, diameter).withCentre (c); };

    g.setColour (blackAlpha (0x40));
    g.fillEllipse (circle (10.0f));
    if (hovered)
        fillGlow (g, c, 9.0f, orange.withAlpha ((juce::uint8) 0x21), orange.withAlpha ((juce::uint8) 0));
    if (! on)
    {
        g.setColour (blackAlpha (0x59));
        g.fillEllipse (circle (7.0f));
        g.setColour (whiteAlpha (0x14));
        g.drawEllipse (circle (7.0f), 0.8f);
        return;
    }
    fillGlow (g, c, 10.0f, orange.withAlpha ((juce::uint8) 0x13), juce::Colours::transparentBlack);
    fillGlow (g, c, 5.0f, orange.brighter (0.3f).withAlpha ((juce::uint8) 0x4c), orange.withAlpha ((juce::uint8) 0));
    // The bright centre sits up and to the left, on the same side as the small highlight drawn
    // last.
    g.setGradientFill (juce::ColourGradient (orange.brighter (0.4f), c.translated (-1.4f, -1.4f), orange.darker (0.1f), c.translated (1.4f, 1.4f), true));
    g.fillEllipse (circle (7.0f));
    g.setColour (whiteAlpha (0x80));
    g.fillEllipse (c.x - 1.5f, c.y - 2.2f, 1.8f, 1.8f);
}

void paintBodyPlate (juce::Graphics& g, juce::Rectangle<float> face, int seed)
{
    const auto y0 = face.getY();
    g.setColour (blackAlpha (0x11));
    g.fillRoundedRectangle (face.expanded (0.5f), 8.5f);
    Material::fillVertically (g, face, 8.0f, juce::Colour (0xffe4e6e8), juce::Colour (0xffdcdee0));
    {
        const juce::Graphics::ScopedSaveState saved (g);
        juce::Path outline;
        outline.addRoundedRectangle (face, 8.0f);
        g.reduceClipRegion (outline);
        for (auto y = y0; y < face.getBottom(); y += 3.0f)
        {
            // The same scheme as the frame's rows with another factor and offset, so the two
            // textures differ under one seed. With seed 0 the first four rows give 2, 4, 3 and 0:
            // three dark, then a light one.
            const auto v = (7 * (int) ((y - y0) * 0.5f) + seed + 127) % 5;
            g.setColour (v < 2 ? whiteAlpha (3) : blackAlpha (1));
            g.fillRect (juce::Rectangle<float> (face.getX(), (float) (int) y, face.getWidth(), 1.0f));
        }
        const auto top = face.withHeight (6.0f);
        g.setGradientFill (juce::ColourGradient::vertical (blackAlpha (0x0b), top.getY(), blackAlpha (0), top.getBottom()));
        g.fillRect (top);
        const auto bottom = face.withTop (face.getBottom() - 6.0f);
        g.setGradientFill (juce::ColourGradient::vertical (whiteAlpha (0), bottom.getY(), whiteAlpha (0x0e), bottom.getBottom()));
        g.fillRect (bottom);
    }
    // The left edge is fixed at 14 while the rest follows the face, so moving the plate sideways
    // in SectionGeometry does not move this rim.
    const juce::Rectangle<float> inner (14.0f, y0 + 1.0f, juce::jmax (face.getWidth() - 2.0f, 0.0f), juce::jmax (face.getHeight() - 2.0f, 0.0f));
    g.setColour (blackAlpha (0x1c));
    g.drawRoundedRectangle (inner, 8.0f, 1.0f);
    g.setColour (whiteAlpha (0x17));
    g.drawRoundedRectangle (inner, 7.5f, 1.0f);
}

void paintPill (juce::Graphics& g, juce::Rectangle<float> pill, bool on)
{
    const auto orange = HeaderLook::accentOrange;
    if (on)
    {
        // The four halos overlap, so their alphas build up towards the pill: the outermost ring
        // gets one layer, the innermost all four. The corner grows with the halo to keep the
        // outlines parallel.
        for (const auto& [grow, alpha] : { std::pair { 5.6f, 0x2e }, std::pair { 4.2f, 0x22 }, std::pair { 2.8f, 0x17 }, std::pair { 1.4f, 0x0b } })
        {
            g.setColour (orange.withAlpha ((juce::uint8) alpha));
            g.fillRoundedRectangle (pill.expanded (grow), 7.0f + grow);
        }
        g.setColour (orange.withAlpha ((juce::uint8) 0xe6));
        g.fillRoundedRectangle (pill, 7.0f);
        g.setColour (whiteAlpha (0x40));
        g.drawRoundedRectangle (pill.reduced (1.0f), 6.0f, 0.8f);
        g.setColour (HeaderLook::inkDark.withAlpha ((juce::uint8) 0xeb));
    }
    else
    {
        g.setColour (blackAlpha (0x38));
        g.fillRoundedRectangle (pill, 7.0f);
        g.setColour (blackAlpha (0x1a));
        g.drawRoundedRectangle (pill, 7.0f, 0.8f);
        g.setColour (whiteAlpha (0x9e));
    }
    // The text takes the colour that each branch above sets last, so that setColour has to stay at
    // the end of its branch.
    g.setFont (CvFonts::captionText (11.752f));
    g.drawText (on ? "ON" : "OFF", pill.toNearestInt(), juce::Justification::centred, false);
}
} // namespace

bool SectionBase::clipReachesPanel (juce::Graphics& g) const
{
    // The frame's shadow reaches 2 px left, 6 px right and 11 px below the bounds. Reducing the clip tells exactly
    // whether anything of it is left, also where a scale has turned the clip into an outline.
    const juce::Graphics::ScopedSaveState saved (g);
    return g.reduceClipRegion ({ -2, 0, getWidth() + 8, getHeight() + 11 });
}

void SectionBase::paint (juce::Graphics& g)
{
    // Comes before the children are painted, so they already appear in the state that belongs to
    // the parameter.
    updateSectionInteractivityAndLook();
    if (! clipReachesPanel (g))
        return;

    const auto geometry = SectionGeometry::of (getWidth(), getHeight());
    paintFrame (g, (float) juce::jmax (getWidth() - 10, 0), (float) juce::jmax (getHeight() - 10, 0), textureSeed);
    paintHeaderPlate (g, geometry);

    // SectionIcon::paint is given no colour, so the ink is set on g beforehand.
    g.setColour (HeaderLook::inkDark.withAlpha ((juce::uint8) 0xc7));
    SectionIcon::paint (g, title, geometry.headerCentreY());
    paintTitle (g, geometry, title);
    paintLed (g, geometry.ledCentre(), ledHovered, isSectionOn());

    if (const auto plate = geometry.bodyPlate())
        paintBodyPlate (g, *plate, textureSeed);
}

void SectionBase::paintOverChildren (juce::Graphics& g)
{
    updateSectionInteractivityAndLook();
    // A panel without an on-parameter is always live and gets neither veil nor pill.
    if (onParam == nullptr || ! clipReachesPanel (g))
        return;

    const auto geometry = SectionGeometry::of (getWidth(), getHeight());
    // Read once, so that the veil and the pill agree even if the parameter changes during the
    // painting.
    const auto on = isSectionOn();
    if (! on)
    {
        g.setColour (HeaderLook::metalBaseTop.withAlpha ((juce::uint8) 0x1f));
        // The veil starts below the top band, leaving the title and LED clear, and it goes down
        // before the pill so as not to dull it.
        g.fillRoundedRectangle ({ 10.0f, 10.0f + (float) geometry.topBand, (float) geometry.insetWidth, (float) (geometry.insetHeight - geometry.topBand) }, 12.0f);
    }
    paintPill (g, geometry.pill(), on);
}
