/*
 * Lets the user choose whether the strip reads its input or its output, through two pills that act
 * as radio buttons. A click goes through choose, which updates the pills with show and then tells
 * the owner through onSourceChanged. The owner can call show itself to set the state without that
 * callback.
 */
#include "ui/displays/MeterStrip.h"

#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"

namespace
{
constexpr int pillWidth = 44;
constexpr int pillHeight = 20;
constexpr int pillGap = 8;
constexpr int sourceRadioGroup = 1001;

/** A colour's red, green and blue each scaled by 25/27 and truncated: a pill held down. */
juce::Colour pressedDown (juce::Colour c)
{
    // Integer division rounds down: 255 becomes 6375 / 27 = 236.
    const auto scaled = [] (juce::uint8 v)
    { return (juce::uint8) ((int) v * 25 / 27); };
    return juce::Colour (scaled (c.getRed()), scaled (c.getGreen()), scaled (c.getBlue()), c.getAlpha());
}
} // namespace

MeterStrip::SourceToggleComponent::Pill::Pill (const juce::String& caption, juce::Colour accentColour, const juce::String& tooltip)
    : juce::ToggleButton (caption), accent (accentColour)
{
    // Together with the shared radio group, this makes a click light a pill but not put out one
    // that is already lit.
    setClickingTogglesState (true);
    setRadioGroupId (sourceRadioGroup);
    setWantsKeyboardFocus (false);
    setTooltip (tooltip);
}

void MeterStrip::SourceToggleComponent::Pill::paintButton (juce::Graphics& g, bool, bool pressed)
{
    const auto on = getToggleState();
    // The half pixel inset puts the 1 px outline on whole pixels and keeps it inside the bounds.
    const juce::Rectangle<float> r (0.5f, 0.5f, juce::jmax (0.0f, (float) getWidth() - 1.0f), juce::jmax (0.0f, (float) getHeight() - 1.0f));

    auto base = on ? accent : HeaderLook::screenBase;
    if (pressed)
        base = pressedDown (base);
    g.setColour (base.withAlpha ((juce::uint8) (on ? 0xeb : 0xb2)));
    g.fillRoundedRectangle (r, 8.0f);

    g.setColour (on ? juce::Colours::black.withAlpha ((juce::uint8) 0x33) : HeaderLook::inkMid.withAlpha ((juce::uint8) 0x59));
    g.drawRoundedRectangle (r, 8.0f, 1.0f);

    g.setColour (on ? juce::Colours::black.withAlpha ((juce::uint8) 0xe0) : HeaderLook::inkLight.withAlpha ((juce::uint8) 0xd9));
    g.setFont (CvFonts::interfaceText (13.56f, true));
    g.drawFittedText (getButtonText(), getLocalBounds(), juce::Justification::centred, 1);
}

MeterStrip::SourceToggleComponent::SourceToggleComponent()
{
    inPill.onClick = [this]
    { choose (Source::input); };
    outPill.onClick = [this]
    { choose (Source::output); };
    addAndMakeVisible (inPill);
    addAndMakeVisible (outPill);
    show (Source::input);
}

void MeterStrip::SourceToggleComponent::show (Source source)
{
    current = source;
    // Sent without notification, so that setting the pills does not run their onClick and come
    // back into choose.
    inPill.setToggleState (source == Source::input, juce::dontSendNotification);
    outPill.setToggleState (source == Source::output, juce::dontSendNotification);
}

// Updates current and the pills before the callback, so the owner finds the new state there. The
// old source is not compared, so choosing the same one again calls the owner again.
void MeterStrip::SourceToggleComponent::choose (Source source)
{
    show (source);
    if (onSourceChanged)
        onSourceChanged (source);
}

void MeterStrip::SourceToggleComponent::resized()
{
    // Centres 44 + 8 + 44 = 96 px: a width of 120 gives x = 12 and 64. Below 96 x turns negative
    // and the pills overhang both sides evenly.
    const auto x = (getWidth() - (2 * pillWidth + pillGap)) / 2;
    const auto y = (getHeight() - pillHeight) / 2;
    inPill.setBounds (x, y, pillWidth, pillHeight);
    outPill.setBounds (x + pillWidth + pillGap, y, pillWidth, pillHeight);
}
