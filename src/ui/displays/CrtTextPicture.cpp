#include "ui/displays/CrtTextPicture.h"

#include "ui/theme/CvCrt.h"

void CrtTextPicture::drawLine (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text, float fontSize, juce::Justification justification, juce::Colour colour, bool glow)
{
    draw (g, { bounds, text, fontSize, justification.getFlags(), colour, glow, false });
}

void CrtTextPicture::drawValue (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text, float fontSize, juce::Colour colour, bool glow)
{
    draw (g, { bounds, text, fontSize, juce::Justification::centred, colour, glow, true });
}

void CrtTextPicture::draw (juce::Graphics& g, const Line& line)
{
    // The kit clips a line to its bounds' whole pixels: the picture is that area.
    const auto area = line.bounds.toNearestInt();
    if (area.isEmpty() || ! g.clipRegionIntersects (area))
        return;
    if (! (line == shown))
    {
        shown = line;
        picture.invalidate();
    }
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOrigin (area.getPosition());
    picture.draw (g, area.getWidth(), area.getHeight(), [this, &area] (juce::Graphics& text)
                  {
                      text.setOrigin (-area.getPosition());
                      if (shown.value)
                          CvCrt::drawValueText (text, shown.bounds, shown.text, shown.fontSize, shown.colour, shown.glow);
                      else
                          CvCrt::drawTextLine (text, shown.bounds, shown.text, shown.fontSize, juce::Justification (shown.justification), shown.colour, shown.glow); });
}
