#include "ui/theme/TextEllipsis.h"

#include "ui/theme/FontOptions.h"

namespace TextEllipsis
{
juce::String fitted (const juce::Font& font, const juce::String& text, float width)
{
    if (CvFonts::lineWidth (font, text) <= width)
        return text;
    const auto ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);
    // The widest prefix that fits with the ellipsis; widths grow with the prefix, so halve the range each step.
    int fits = 0, tooWide = text.length();
    while (tooWide - fits > 1)
    {
        const auto middle = (fits + tooWide) / 2;
        if (CvFonts::lineWidth (font, text.substring (0, middle) + ellipsis) <= width)
            fits = middle;
        else
            tooWide = middle;
    }
    return text.substring (0, fits) + ellipsis;
}

void draw (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification justification)
{
    g.drawText (fitted (g.getCurrentFont(), text, area.getWidth()), area, justification, false);
}
} // namespace TextEllipsis
