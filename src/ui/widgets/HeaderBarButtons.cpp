/*
 * Draws the header's two utility buttons and handles the gear's mouse events. Both share one
 * plate, which changes shade with hover and press, and put their own mark on it. The gear is a
 * plain component, so it keeps its own hover and press flags and repaints at each change, while
 * the "FX" button is handed its state by juce::Button.
 */
#include "ui/widgets/HeaderBar.h"

#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"
#include "ui/theme/Shading.h"

#include <cmath>

namespace
{
using Shading::tone;

/** The small metal plate both utility buttons stand on. */
void paintPlate (juce::Graphics& g, juce::Rectangle<int> bounds, bool hovered, bool pressed)
{
    // Inset by half a pixel so that the 1 px outline, centred on the edge, falls on whole pixels.
    // A 22 px button gets a plate of 21 and a corner of 0.25 x 21 = 5.25.
    const juce::Rectangle<float> plate (0.5f, 0.5f, (float) bounds.getWidth() - 1.0f, (float) bounds.getHeight() - 1.0f);
    const auto corner = juce::jlimit (2.0f, 6.0f, 0.25f * plate.getHeight());
    auto colour = HeaderLook::metalBaseTop.darker (0.035f);
    if (hovered)
        colour = colour.brighter (0.035f);
    if (pressed)
        colour = colour.darker (0.055f);
    g.setColour (tone (colour, 0xe6));
    g.fillRoundedRectangle (plate, corner);
    g.setColour (tone (juce::Colours::black, 0x2e));
    g.drawRoundedRectangle (plate, corner, 1.0f);
}

juce::Path gearIcon (juce::Point<float> centre, float outerRadius)
{
    const auto rootRadius = 0.74f * outerRadius;
    const auto at = [centre] (float degrees, float radius)
    {
        const auto radians = juce::degreesToRadians (degrees);
        return centre + juce::Point<float> (radius * std::cos (radians), radius * std::sin (radians));
    };

    juce::Path gear;
    gear.startNewSubPath (at (-7.65f, outerRadius));
    // One turn of 45 degrees per tooth: the tip spans 7.65 degrees either side of the tooth's
    // angle, a flank falls to the root at 14.85, and the root runs to 30.15. The line to the next
    // tip, at 37.35, is the rising flank; after the last tooth closeSubPath draws it.
    for (int tooth = 0; tooth < 8; ++tooth)
    {
        const auto angle = 45.0f * (float) tooth;
        if (tooth > 0)
            gear.lineTo (at (angle - 7.65f, outerRadius));
        gear.lineTo (at (angle + 7.65f, outerRadius));
        gear.lineTo (at (angle + 14.85f, rootRadius));
        gear.lineTo (at (angle + 30.15f, rootRadius));
    }
    gear.closeSubPath();
    const auto hole = 0.34f * outerRadius;
    gear.addEllipse (centre.x - hole, centre.y - hole, 2.0f * hole, 2.0f * hole);
    // Even-odd filling leaves the inner ellipse open whichever way the two outlines run.
    gear.setUsingNonZeroWinding (false);
    return gear;
}
} // namespace

void HeaderBar::GearButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void HeaderBar::GearButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void HeaderBar::GearButton::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void HeaderBar::GearButton::mouseUp (const juce::MouseEvent& event)
{
    // The press is cleared and its repaint requested before the callback, so the gear is no longer
    // drawn pressed if the callback opens something.
    pressed = false;
    repaint();
    if (! event.mouseWasDraggedSinceMouseDown() && onClick)
        onClick();
}

void HeaderBar::GearButton::paint (juce::Graphics& g)
{
    if (getWidth() - 1 < 6 || getHeight() - 1 < 6)
        return;
    paintPlate (g, getLocalBounds(), hovered, pressed);
    g.setColour (tone (HeaderLook::inkDark, hovered ? 0xf0 : 0xc7));
    g.fillPath (gearIcon ({ (float) getWidth() / 2.0f, (float) getHeight() / 2.0f }, 0.34f * ((float) getHeight() - 1.0f)));
}

HeaderBar::FxButton::FxButton() : juce::Button ("FX")
{
    setButtonText ("FX");
    setWantsKeyboardFocus (false);
}

void HeaderBar::FxButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (getWidth() - 1 < 12 || getHeight() - 1 < 12)
        return;
    paintPlate (g, getLocalBounds(), highlighted, down);
    const bool active = highlighted || down;
    g.setColour (tone (HeaderLook::accentTeal, active ? 0xc7 : 0x7a));
    // The accent line keeps 5.5 px free on each side, so a 22 px button gets one 11 px long.
    g.fillRoundedRectangle ({ 5.5f, (float) getHeight() - 2.8f, juce::jmax ((float) getWidth() - 11.0f, 0.0f), 1.0f }, 0.8f);

    auto font = CvFonts::systemUi (10.396f, true).withHorizontalScale (0.98f);
    font.setExtraKerningFactor (0.02f);
    g.setFont (font);
    g.setColour (tone (HeaderLook::inkDark, active ? 0xf5 : 0xc7));
    g.drawFittedText (getButtonText(), { 2, 0, juce::jmax (getWidth() - 4, 0), juce::jmax (getHeight(), 1) - 1 }, juce::Justification::centred, 1);
}
