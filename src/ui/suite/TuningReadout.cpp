/*
 * Draws one captioned value cell with a level bar behind its text. The setters hold the state and
 * ask for a repaint when it really changes, so a caller may push the same readings again and again
 * at little cost. paint then builds the cell from back to front: ground, bar, rim, caption, value.
 * Dimming changes the colours and alphas but not the layout.
 */
#include "ui/suite/EffectsWindowContent.h"

#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"

#include <cmath>

EffectsWindowContent::TuningReadout::TuningReadout (const juce::String& cellCaption, const juce::String& initialValueText)
    : caption (cellCaption),
      valueText (initialValueText),
      accent (HeaderLook::accentTeal)
{
}

EffectsWindowContent::TuningReadout::~TuningReadout() = default;

void EffectsWindowContent::TuningReadout::setValueText (const juce::String& text)
{
    if (text == valueText)
        return;
    valueText = text;
    repaint();
}

void EffectsWindowContent::TuningReadout::setLevel (float newLevel)
{
    // NaN and both infinities become 0, and finite values are held to 0..1, since paint multiplies
    // the bar's width by the level.
    const auto limited = std::isfinite (newLevel) ? juce::jlimit (0.0f, 1.0f, newLevel) : 0.0f;
    // Small moves wait until they add up; a fall to nothing is shown at once, so that no sliver of a bar stays lit.
    const auto fallsToNothing = limited == 0.0f && level != 0.0f;
    // The comparison is with the last level taken, not the last one offered. At 0.5, an offered
    // 0.503 is dropped and the level stays 0.5, so 0.506 next differs by 0.006 and is taken. From
    // 0.003 a fall to 0 is under the threshold but still passes.
    if (std::abs (limited - level) <= 0.005f && ! fallsToNothing)
        return;
    level = limited;
    repaint();
}

void EffectsWindowContent::TuningReadout::setDimmed (bool shouldBeDimmed)
{
    if (shouldBeDimmed == dimmed)
        return;
    dimmed = shouldBeDimmed;
    repaint();
}

void EffectsWindowContent::TuningReadout::setAccent (juce::Colour colour)
{
    if (colour == accent)
        return;
    accent = colour;
    repaint();
}

void EffectsWindowContent::TuningReadout::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (juce::Colour (0xff0a1017).interpolatedWith (juce::Colour (0xff151b22), dimmed ? 0.42f : 0.0f));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 5.0f);

    if (level > 0.001f)
    {
        g.setColour (accent.withAlpha ((juce::uint8) (dimmed ? 0x14 : 0x33)));
        // The bar lies 1 px inside the cell: 102 px wide at level 0.5 gives a bar of 50 px.
        g.fillRoundedRectangle (1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f) * level, juce::jmax (0.0f, h - 2.0f), 4.0f);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (dimmed ? 0x12 : 0x1f)));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 5.0f, 1.0f);

    // Margins are 7 px at the sides and 4 px at top and bottom. In a cell 30 px high, 22 px
    // remain: the caption takes 10 from y 4 and the value 12 from y 14. At 18 px or less the
    // caption takes all the height and the value gets none.
    const auto textWidth = juce::jmax (0, getWidth() - 14);
    const auto textHeight = juce::jmax (0, getHeight() - 8);
    const auto captionHeight = juce::jmin (textHeight, 10);
    g.setFont (CvFonts::captionText (11.752f));
    g.setColour (juce::Colour (dimmed ? 0x758fa0ad : 0xff8fa0ad));
    g.drawText (caption, juce::Rectangle<int> (7, 4, textWidth, captionHeight), juce::Justification::centredLeft, true);

    g.setFont (CvFonts::makeFont (CvFonts::FontOptions().withHeight (11.0f).withBold (true)));
    g.setColour (juce::Colour (dimmed ? 0x75eef4f7 : 0xffeef4f7));
    g.drawText (valueText, juce::Rectangle<int> (7, captionHeight + 4, textWidth, textHeight - captionHeight), juce::Justification::centredLeft, true);
}
