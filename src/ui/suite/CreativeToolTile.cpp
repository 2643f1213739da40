/*
 * Paints a tool tile from two flags that its owner sets: selected, for the tile whose module is
 * shown, and moduleActive, for a module that is on. The setters store a flag and ask for a
 * repaint; paintButton draws the card in layers and ends with paintText for the words and the dot.
 * A click changes neither flag here, so the owner has to react to it and call the setters.
 */
#include "ui/suite/CreativeToolTile.h"

#include "ui/theme/CvFonts.h"
#include "ui/theme/GraphicsHelpers.h"
#include "ui/theme/HeaderLook.h"

namespace
{
using GraphicsHelpers::alpha;
} // namespace

CreativeToolTile::CreativeToolTile (const juce::String& tileTitle, const juce::String& tileSubtitle, const juce::String& tooltip)
    : juce::Button (tileTitle),
      title (tileTitle),
      subtitle (tileSubtitle)
{
    setTriggeredOnMouseDown (true);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setTooltip (tooltip);
}

CreativeToolTile::~CreativeToolTile() = default;

void CreativeToolTile::setSelected (bool shouldBeSelected)
{
    if (shouldBeSelected == selected)
        return;
    selected = shouldBeSelected;
    repaint();
}

void CreativeToolTile::setModuleActive (bool active)
{
    if (active == moduleActive)
        return;
    moduleActive = active;
    repaint();
}

juce::Colour CreativeToolTile::accent() const
{
    // Chosen by comparing the title on the tile, so renaming a tile changes its accent: "Delay"
    // matches, while "DELAY" would fall through to teal.
    if (title == "Delay")
        return HeaderLook::accentOrange;
    if (title == "Reverb")
        return juce::Colour (0xff8fb4ff);
    return HeaderLook::accentTeal;
}

void CreativeToolTile::paintButton (juce::Graphics& g, bool hovered, bool pressed)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // Inset to leave room for the outline; the jmax calls keep the size from going negative on a
    // tile under 1 px wide or 2 px high.
    const juce::Rectangle<float> body (0.5f, 1.0f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f));
    juce::Path bodyPath;
    bodyPath.addRoundedRectangle (body, 6.0f);

    if (hovered || selected)
        juce::DropShadow (alpha (juce::Colours::black, selected ? 0x38 : 0x1f), selected ? 8 : 5, { 0, selected ? 2 : 1 }).drawForPath (g, bodyPath);

    auto top = juce::Colour (selected ? 0xff2a3037 : 0xff20262d);
    auto bottom = juce::Colour (selected ? 0xff20262d : 0xff1a2027);
    if (hovered)
        top = top.brighter (0.035f);
    if (pressed)
        bottom = bottom.darker (0.035f);
    g.setGradientFill (juce::ColourGradient::vertical (top, body.getY(), bottom, body.getBottom()));
    g.fillPath (bodyPath);

    const auto tint = accent();
    if (selected)
    {
        // Underline and outline are stronger while the module is on, so a shown module that is off
        // can be told from one that is on.
        g.setColour (alpha (tint, moduleActive ? 0xb8 : 0x57));
        g.fillRoundedRectangle (10.5f, h - 4.0f, juce::jmax (w - 21.0f, 0.0f), 1.5f, 0.75f);
    }

    g.setColour (alpha (juce::Colours::white, selected ? 0x12 : 0x0b));
    g.drawLine (7.5f, 2.0f, w - 7.5f, 2.0f, 0.8f);

    if (selected)
        g.setColour (alpha (tint, moduleActive ? 0xb2 : 0x80));
    else
        g.setColour (alpha (juce::Colours::white, hovered ? 0x24 : 0x13));
    g.drawRoundedRectangle (body, 6.0f, selected ? 1.1f : 1.0f);

    paintText (g, selected && moduleActive);
}

void CreativeToolTile::paintText (juce::Graphics& g, bool hasHalo) const
{
    // Title and subtitle at the left, the indicator column at the right, 8 px apart.
    const juce::Rectangle<int> inner (12, 8, juce::jmax (getWidth() - 24, 0), juce::jmax (getHeight() - 16, 0));
    // At 150 px wide there are 126 px inside the margins: 18 for the indicator, 8 for the gap and
    // 100 for the text. On a narrow tile the text shrinks to nothing first.
    const auto indicatorWidth = juce::jmin (getWidth() - 24, 18);
    const auto textWidth = juce::jmax (inner.getWidth() - indicatorWidth - 8, 0);
    const auto titleHeight = juce::jmin (inner.getHeight(), 18);

    g.setFont (CvFonts::makeFont (CvFonts::FontOptions().withHeight (12.6f).withBold (true)));
    g.setColour (selected ? alpha (juce::Colours::white, 0xf5) : juce::Colour (0xffd8e0e6));
    g.drawText (title, juce::Rectangle<int> (inner.getX(), inner.getY(), textWidth, titleHeight), juce::Justification::centredLeft, true);

    g.setFont (CvFonts::captionText (11.752f));
    g.setColour (juce::Colour (selected ? 0xffa6b4be : 0xff778590));
    g.drawText (subtitle, juce::Rectangle<int> (inner.getX(), inner.getY() + titleHeight, textWidth, inner.getHeight() - titleHeight), juce::Justification::centredLeft, true);

    // Centred in the indicator column and on the title line: x = 129 and y = 17 on a tile 150 px
    // wide and at least 34 px high.
    const juce::Point<float> dot ((float) inner.getRight() - (float) indicatorWidth * 0.5f, (float) inner.getY() + (float) titleHeight * 0.5f);
    const auto tint = accent();
    // The halo needs both flags, while the dot below tells on from off for an unselected tile too.
    // The halo goes first so that the dot lies on top of it.
    if (hasHalo)
    {
        g.setColour (alpha (tint, 0x29));
        g.fillEllipse (juce::Rectangle<float> (14.0f, 14.0f).withCentre (dot));
    }
    if (moduleActive)
        g.setColour (alpha (tint, 0xf2));
    else
        g.setColour (selected ? alpha (tint, 0x73) : juce::Colour (0xff46515b));
    g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (dot));
}
