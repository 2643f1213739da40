/*
 * Draws popup menus in the theme's colours: the panel behind the items, then one call for each
 * row. A row is built up from its highlight, tick dot, text, shortcut and submenu chevron, which
 * share one inset rectangle so that they line up.
 */
#include "ui/theme/CustomLookAndFeel.h"

#include "ui/theme/CvFonts.h"

void CustomLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto w = (float) width;
    const auto h = (float) height;
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x26));
    g.fillRoundedRectangle ({ -1.0f, 0.0f, w + 2.0f, h + 2.0f }, 7.0f);

    // The half pixel of inset keeps the whole 1 px outline, which is centred on this edge, within
    // the menu's area.
    const juce::Rectangle<float> body (0.5f, 0.5f, w - 1.0f, h - 1.0f);
    g.setGradientFill (juce::ColourGradient::vertical (theme.popupTop, 0.0f, theme.popupBottom, h));
    g.fillRoundedRectangle (body, 6.0f);
    g.setColour (theme.outline.withAlpha ((juce::uint8) 0x40));
    g.drawRoundedRectangle (body, 6.0f, 1.0f);
}

void CustomLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text, const juce::String& shortcutText, const juce::Drawable*, const juce::Colour* textColour)
{
    const auto x = area.getX();
    const auto y = area.getY();
    const auto w = area.getWidth();
    const auto h = area.getHeight();
    if (isSeparator)
    {
        g.setColour (theme.outline.withAlpha ((juce::uint8) 0x59));
        g.drawLine ((float) x + 8.0f, (float) y + (float) h / 2.0f, (float) (x + w) - 8.0f, (float) y + (float) h / 2.0f, 1.0f);
        return;
    }

    // An area of 200 x 24 at the origin gives a row of 188 x 20 at (6, 2). The limits keep a very
    // small item from getting a negative size.
    const juce::Rectangle<int> row (x + 6, y + 2, juce::jmax (w - 12, 0), juce::jmax (h - 4, 0));
    const auto cy = row.getY() + row.getHeight() / 2;
    if (isHighlighted)
    {
        g.setColour (theme.accent.withAlpha ((juce::uint8) 0x40));
        g.fillRoundedRectangle (row.toFloat(), 4.0f);
    }

    const auto baseColour = textColour != nullptr ? *textColour : theme.ink;
    auto textX = x + 16;
    // A ticked item's text starts 8 px further right to clear the dot, so it does not line up with
    // that of unticked items.
    if (isTicked)
    {
        g.setColour (theme.accent.withAlpha ((juce::uint8) 0xd9));
        g.fillEllipse ((float) (row.getX() + 6) - 2.5f, (float) cy - 2.5f, 5.0f, 5.0f);
        textX = x + 24;
    }

    g.setFont (getPopupMenuFont());
    // withAlpha replaces the opacity, so an inactive item loses any transparency that the colour
    // passed in had.
    g.setColour (isActive ? baseColour : baseColour.withAlpha ((juce::uint8) 0x73));
    g.drawText (text, textX, row.getY(), row.getWidth() - 12, row.getHeight(), juce::Justification::centredLeft, true);

    if (shortcutText.isNotEmpty())
    {
        g.setFont (CvFonts::captionText (11.752f));
        g.setColour (baseColour.withAlpha ((juce::uint8) 0xb2));
        g.drawText (shortcutText, row.getX(), row.getY(), row.getWidth() - 6, row.getHeight(), juce::Justification::centredRight, true);
    }

    if (hasSubMenu)
    {
        const auto ax = (float) (row.getRight() - 8);
        juce::Path chevron;
        chevron.startNewSubPath (ax - 3.0f, (float) cy - 4.0f);
        chevron.lineTo (ax + 2.0f, (float) cy);
        chevron.lineTo (ax - 3.0f, (float) cy + 4.0f);
        g.setColour (theme.ink.withAlpha ((juce::uint8) (isActive ? 0xd9 : 0x73)));
        g.strokePath (chevron, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

// JUCE's default item sizing measures with this font as well, so a change here alters the size of
// the menu and not just its text.
juce::Font CustomLookAndFeel::getPopupMenuFont()
{
    return CvFonts::interfaceText (12.43f, false);
}
