/*
 * Draws buttons, toggles, combo boxes and slider values in the theme's light metal or in a dark
 * variant. The variant is chosen per component by a flag in its properties, read afresh at each
 * draw, so it can change at run time with a repaint. Shapes are derived from the component's
 * current size, and colours from the theme, from the component's own colour ids or from fixed
 * values. Labels that do not belong to a slider are handed to the stock drawing, as are toggles
 * too small for the custom box.
 */
#include "ui/theme/CustomLookAndFeel.h"

#include "ui/theme/CvFonts.h"
#include "ui/theme/Material.h"

namespace
{
juce::Colour withByteAlpha (juce::Colour colour, int alpha)
{
    // The cast picks the overload that takes a byte instead of the one that takes a 0..1 float:
    // 0xe0 means 224 of 255, about 0.88. The alpha must lie in 0..255, as a larger one would wrap.
    return colour.withAlpha ((juce::uint8) alpha);
}

} // namespace

CustomLookAndFeel::CustomLookAndFeel (const cvtheme::Theme& themeToUse) : theme (themeToUse)
{
    // These are defaults: a colour set on a component itself wins over them, which is how a dark
    // button gets its own text colours.
    setColour (juce::Label::textColourId, theme.ink);
    setColour (juce::PopupMenu::textColourId, theme.ink);
    setColour (juce::TextButton::textColourOffId, withByteAlpha (theme.ink, 0xe0));
    setColour (juce::TextButton::textColourOnId, theme.ink);
    setColour (juce::ComboBox::textColourId, withByteAlpha (theme.ink, 0xe0));
}

void CustomLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down)
{
    // The half pixel inset puts the 1 px outline on whole pixels: a button 80 px wide has a body
    // from 0.5 to 79.5. The floor at 0 keeps an empty button from giving a negative size.
    const auto w = juce::jmax ((float) button.getWidth() - 1.0f, 0.0f);
    const auto h = juce::jmax ((float) button.getHeight() - 1.0f, 0.0f);
    const juce::Rectangle<float> body (0.5f, 0.5f, w, h);
    const auto corner = juce::jmin (h / 2.0f, theme.buttonCornerRadius);
    const auto enabled = button.isEnabled();
    // A property that was never set reads as false, so the light look is the default.
    const auto dark = (bool) button.getProperties()[prop::darkButton];

    // Leaves its own white as the current colour, so the outline's colour has to be set again
    // after it.
    const auto drawInnerLine = [&]
    {
        g.setColour (withByteAlpha (juce::Colours::white, 0x2e));
        g.drawRoundedRectangle ({ 1.5f, 1.5f, w - 2.0f, h - 2.0f }, juce::jmax (corner - 0.6f, 0.0f), 1.0f);
    };
    const auto darkOutline = withByteAlpha (juce::Colours::black, enabled ? 0x73 : 0x33);
    const auto lightOutline = withByteAlpha (theme.outline, enabled ? 0x59 : 0x26);

    // The on state is settled first and returns: light and dark buttons share the accent fill and
    // differ just in its alpha and in the outline. The dark and light metal further down are
    // therefore for buttons that are off.
    if (button.getToggleState())
    {
        auto fill = withByteAlpha (theme.accent, ! enabled ? 0x4c : (dark ? 0xe0 : 0xe6));
        // Pressed is tested ahead of highlighted, since a pressed button normally has the mouse
        // over it as well.
        if (down)
            fill = fill.darker (0.15f);
        else if (highlighted)
            fill = fill.brighter (0.08f);
        g.setColour (fill);
        g.fillRoundedRectangle (body, corner);
        drawInnerLine();
        g.setColour (dark ? darkOutline : lightOutline);
        g.drawRoundedRectangle (body, corner, 1.0f);
        return;
    }

    if (dark)
    {
        if (down)
            Material::fillVertically (g, body, corner, juce::Colour (0xff252c35), juce::Colour (0xff181d25));
        else if (highlighted)
            Material::fillVertically (g, body, corner, juce::Colour (0xff3d444d), juce::Colour (0xff272d36));
        else
            Material::fillVertically (g, body, corner, juce::Colour (0xff2a323c), juce::Colour (0xff1b212a));
        g.setColour (withByteAlpha (juce::Colours::white, 0x12));
        // The light line along the top stops where the corners begin: with w 79 and a corner of 5
        // it runs from 5.5 to 74.5.
        g.drawLine (corner + 0.5f, 1.5f, 0.5f + w - corner, 1.5f, 0.8f);
        g.setColour (darkOutline);
        g.drawRoundedRectangle (body, corner, 1.0f);
        return;
    }

    auto top = theme.metalTop.brighter (0.06f);
    auto bottom = theme.metalTop.darker (0.1f);
    if (down)
    {
        top = top.darker (0.1f);
        bottom = bottom.darker (0.1f);
    }
    else if (highlighted)
    {
        // Hovering lifts just the top of the gradient, whereas pressing darkens both ends.
        top = top.brighter (0.06f);
    }
    Material::fillVertically (g, body, corner, top, bottom);
    drawInnerLine();
    g.setColour (lightOutline);
    g.drawRoundedRectangle (body, corner, 1.0f);
}

juce::Font CustomLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // A button 20 px high allows 0.6 * 20 = 12, or the theme's text size if that is smaller; 12 *
    // 1.13 gives a font of 13.56.
    return CvFonts::interfaceText (juce::jmin (0.6f * (float) buttonHeight, theme.textSize) * 1.13f, true);
}

void CustomLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto w = juce::jmax ((float) button.getWidth() - 1.0f, 0.0f);
    const auto h = juce::jmax ((float) button.getHeight() - 1.0f, 0.0f);
    // w and h are already 1 px less than the button, so one 20 px wide or 12 px high still takes
    // the stock drawing. Past this point the box and its insets have room.
    if (w < 20.0f || h < 12.0f)
    {
        juce::LookAndFeel_V4::drawToggleButton (g, button, false, false);
        return;
    }

    // The side follows the height within limits: h 12 gives 11 and not 8, and from h 18 on it
    // stays at 14. The box is then centred in the height.
    const auto side = juce::jlimit (11.0f, 14.0f, h - 4.0f);
    const juce::Rectangle<float> box (0.5f, (h - side) / 2.0f + 0.5f, side, side);
    // With sides of 11 to 14 this is 3.08 to 3.92, so the inner line's corner - 1 below stays
    // positive.
    const auto corner = juce::jmin (0.28f * side, 4.0f);
    const auto on = button.getToggleState();
    const auto enabled = button.isEnabled();

    // The glow reaches 1.4 px beyond the box and is painted first, so that the box covers its
    // middle and just a halo shows.
    if (on && enabled)
    {
        g.setColour (withByteAlpha (theme.accent, 0x1a));
        g.fillRoundedRectangle (box.expanded (1.4f), corner + 1.4f);
    }
    g.setColour (on ? withByteAlpha (theme.accent, enabled ? 0xf2 : 0x2e)
                    : withByteAlpha (theme.metalBottom, enabled ? 0xb2 : 0x40));
    g.fillRoundedRectangle (box, corner);
    g.setColour (withByteAlpha (juce::Colours::black, enabled ? 0x38 : 0x1a));
    g.drawRoundedRectangle (box.reduced (0.5f), corner, 1.0f);
    if (on && enabled)
    {
        g.setColour (withByteAlpha (juce::Colours::white, 0x29));
        g.drawRoundedRectangle (box.reduced (1.6f), corner - 1.0f, 1.0f);
    }

    g.setFont (CvFonts::interfaceText (theme.textSize * 1.13f, true));
    g.setColour (on ? withByteAlpha (theme.ink, enabled ? 0xf5 : 0x38)
                    : withByteAlpha (theme.inkSoft, enabled ? 0xeb : 0x38));
    // The box ends at side + 0.5, which leaves a gap of about 6 px before the text; the width is
    // what remains of w after the box and that gap.
    g.drawFittedText (button.getButtonText(),
                      { juce::roundToInt (side + 6.5f), 0, juce::roundToInt (juce::jmax (w - side - 6.0f, 0.0f)), juce::roundToInt (h) },
                      juce::Justification::centredLeft, 1);
}

void CustomLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    const auto w = (float) width;
    const auto h = (float) height;
    const juce::Rectangle<float> body (0.5f, 0.5f, w - 1.0f, h - 1.0f);
    juce::Colour arrow;

    // The dark branch takes its colours from the box, so selectors can differ in background; the
    // light branch takes them from the theme and ignores colours set on the box. Both leave the
    // arrow's colour for the shared call at the end.
    if (box.getProperties()[prop::darkCombo])
    {
        const auto base = box.findColour (juce::ComboBox::backgroundColourId);
        Material::fillVertically (g, body, 4.0f, base.brighter (0.08f), base.darker (0.12f));
        g.setColour (box.findColour (juce::ComboBox::outlineColourId));
        g.drawRoundedRectangle (body, 4.0f, 1.0f);
        g.setColour (withByteAlpha (juce::Colours::white, 0x0f));
        g.drawRoundedRectangle ({ 1.3f, 1.3f, w - 2.6f, h - 2.6f }, 3.4f, 1.0f);
        arrow = box.findColour (juce::ComboBox::arrowColourId);
    }
    else
    {
        g.setColour (withByteAlpha (juce::Colours::black, 0x24));
        g.fillRoundedRectangle ({ 0.5f, 1.5f, w - 1.0f, h - 2.0f }, 4.0f);
        Material::fillVertically (g, body, 4.0f, theme.metalTop.brighter (0.1f), theme.metalTop.darker (0.08f));
        g.setColour (withByteAlpha (theme.outline, 0x2e));
        g.drawRoundedRectangle (body, 4.0f, 1.0f);
        g.setColour (withByteAlpha (juce::Colours::white, 0x3d));
        g.drawLine (4.5f, 1.5f, w - 4.5f, 1.5f, 0.8f);
        arrow = withByteAlpha (theme.inkSoft, 0xd9);
    }
    drawArrow (g, { buttonX, buttonY, buttonW, buttonH }, arrow);
}

void CustomLookAndFeel::drawArrow (juce::Graphics& g, juce::Rectangle<int> button, juce::Colour colour) const
{
    // In a 24 x 24 button the inner area is 20 x 18, so e is limited from 8.1 to 6 and the
    // triangle is 7.2 px wide and 4.8 px high about the centre (12, 12). An area without height
    // gives e = 0 and nothing visible.
    const auto innerW = (float) juce::jmax (button.getWidth() - 4, 0);
    const auto innerH = (float) juce::jmax (button.getHeight() - 6, 0);
    const juce::Point<float> d ((float) button.getX() + 2.0f + innerW / 2.0f, (float) button.getY() + 3.0f + innerH / 2.0f);
    const auto e = juce::jmin (0.45f * innerH, 6.0f);
    juce::Path triangle;
    triangle.addTriangle (d.x - 0.6f * e, d.y - 0.2f * e, d.x + 0.6f * e, d.y - 0.2f * e, d.x, d.y + 0.6f * e);
    g.setColour (colour);
    g.fillPath (triangle);
}

juce::Font CustomLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    // The closed box uses the same font as its open list.
    return getPopupMenuFont();
}

juce::Colour CustomLookAndFeel::valueTextColour (bool dark, ValueTextState state) const
{
    // In both variants disabled outranks pressed, and pressed outranks hovered. The dark text
    // gains opacity with attention, from 0.82 at rest to 0.94 hovered and 1.0 pressed.
    if (dark)
    {
        if (state.disabled)
            return juce::Colour (0x758a96a1);
        return juce::Colour (0xffd8e3eb).withAlpha (state.down ? 1.0f : (state.over ? 0.94f : 0.82f));
    }
    if (state.disabled)
        return withByteAlpha (theme.inkSoft, 0x8c);
    if (state.down)
        return theme.ink;
    return withByteAlpha (theme.ink, state.over ? 0xf2 : 0xed);
}

void CustomLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // A slider's text box is a child of the slider, and this is how it is told from other labels.
    // A label without a parent also gives null here and takes the stock path.
    auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent());
    if (slider == nullptr)
    {
        juce::LookAndFeel_V4::drawLabel (g, label);
        return;
    }
    // While the value is typed in, the editor shows it.
    if (label.isBeingEdited())
        return;

    // The state is the slider's, not the label's, so the value reacts while the knob is used.
    // Hovering counts the slider's children, its text box among them; pressing counts just the
    // slider itself.
    const ValueTextState state { ! slider->isEnabled(), slider->isMouseButtonDown (false), slider->isMouseOver (true) };
    const auto textArea = label.getBorderSize().subtractedFrom (label.getLocalBounds());
    // The faint mark is painted before the text, which would otherwise be tinted by it.
    if (! state.disabled && state.down)
    {
        const juce::Rectangle<float> mark ((float) textArea.getX() + 1.0f, (float) textArea.getY(), (float) juce::jmax (textArea.getWidth() - 2, 0), (float) textArea.getHeight());
        g.setColour (withByteAlpha (juce::Colours::black, 0x0f));
        g.fillRoundedRectangle (mark, 4.0f);
        g.setColour (withByteAlpha (juce::Colours::black, 0x1f));
        g.drawRoundedRectangle (mark, 4.0f, 0.8f);
    }

    const auto font = getLabelFont (label);
    g.setFont (font);
    g.setColour (valueTextColour ((bool) slider->getProperties()[prop::darkValueText], state));
    // As many lines as fit the height, but at least one: with a font height of 12, an area 30 px
    // high allows 2 lines and one 8 px high still allows 1.
    g.drawFittedText (label.getText(), textArea, label.getJustificationType(),
                      juce::jmax (1, (int) ((float) textArea.getHeight() / font.getHeight())),
                      label.getMinimumHorizontalScale());
}

juce::Font CustomLookAndFeel::getLabelFont (juce::Label&)
{
    return CvFonts::mono (11.6f, true);
}

juce::Label* CustomLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The stock call fills the label's colours from the slider's, so the clearing below must
    // follow it or be overwritten. The slider takes ownership of the returned label.
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setFont (CvFonts::mono (11.6f, true));
    return label;
}
