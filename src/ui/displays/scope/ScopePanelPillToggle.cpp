/*
 * Paints a captioned on/off key: a filled accent pill while on, a faint metal one while off.
 * paintButton lets the toggle state choose fill, rim and ink, then both branches meet in one
 * caption draw. Hovering changes nothing, as the highlight argument is ignored.
 */
#include "ui/displays/scope/ScopePanel.h"

#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"

namespace
{
constexpr float cornerRadius = 6.0f;
constexpr float pressedDarkening = 0.08f; // every channel divided by 1.08

// Replaces the alpha, on a scale of 0 to 255. The cast selects the 8-bit overload of
// Colour::withAlpha; a plain int would be ambiguous with the float one, which takes 0 to 1.
juce::Colour withAlpha (juce::Colour colour, int alpha)
{
    return colour.withAlpha ((juce::uint8) alpha);
}
} // namespace

ScopePanel::PillToggle::PillToggle (const juce::String& caption) : juce::ToggleButton (caption), accentColour (HeaderLook::accentTeal)
{
    setWantsKeyboardFocus (false);
}

void ScopePanel::PillToggle::paintButton (juce::Graphics& g, bool, bool down)
{
    // The half-pixel inset leaves room for the rim, whose 0.8 px stroke reaches 0.4 px outwards. A
    // component without size gives an empty rectangle, not a negative one.
    const juce::Rectangle<float> r (0.5f, 0.5f, juce::jmax ((float) getWidth() - 1.0f, 0.0f), juce::jmax ((float) getHeight() - 1.0f, 0.0f));
    const auto shade = [down] (juce::Colour colour)
    { return down ? colour.darker (pressedDarkening) : colour; };

    juce::Colour ink;
    if (getToggleState())
    {
        const auto base = shade (accentColour);
        g.setGradientFill (juce::ColourGradient::vertical (withAlpha (base.brighter (0.06f), 0xd9), r.getY(), withAlpha (base.darker (0.04f), 0xd9), r.getBottom()));
        g.fillRoundedRectangle (r, cornerRadius);
        g.setColour (withAlpha (juce::Colours::black, 0x42));
        g.drawRoundedRectangle (r, cornerRadius, 0.8f);
        g.setColour (withAlpha (juce::Colours::white, 0x2e));
        // Both edge lines keep one corner radius away from the ends, so they stay on the straight
        // part: 6.5 to 93.5 at a width of 100.
        g.drawLine (6.5f, 1.0f, r.getRight() - 6.0f, 1.0f, 1.0f);
        g.setColour (withAlpha (juce::Colours::black, 0x24));
        g.drawLine (6.5f, r.getBottom() - 1.2f, r.getRight() - 6.0f, r.getBottom() - 1.2f, 1.0f);
        ink = withAlpha (HeaderLook::inkDark, 0xf2);
    }
    else
    {
        g.setColour (withAlpha (shade (HeaderLook::metalBaseTop), 0x73));
        g.fillRoundedRectangle (r, cornerRadius);
        g.setColour (withAlpha (juce::Colours::black, 0x1f));
        g.drawRoundedRectangle (r, cornerRadius, 0.6f);
        ink = withAlpha (HeaderLook::inkLight, 0xb2);
    }

    g.setColour (ink);
    g.setFont (CvFonts::captionText (11.752f));
    g.drawFittedText (getButtonText(), getLocalBounds(), juce::Justification::centred, 1);
}
