/*
 * Draws lines of text from a fixed pool of pictures. Both entry points pack their arguments into a
 * Line; keptFor finds its entry or gives it the one shown longest ago, and draw places that
 * entry's picture at the line's area.
 */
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

CrtTextPicture::Kept& CrtTextPicture::keptFor (const Line& line)
{
    const auto textHash = line.text.hashCode64();
    auto* oldest = &kept.front();
    for (auto& entry : kept)
    {
        // An entry with lastShown 0 holds no line yet, so it never matches, whatever its default
        // fields.
        if (entry.lastShown != 0 && entry.textHash == textHash && entry.line == line)
            return entry;
        if (entry.lastShown < oldest->lastShown)
            oldest = &entry;
    }
    oldest->line = line;
    oldest->textHash = textHash;
    oldest->picture.invalidate();
    return *oldest;
}

void CrtTextPicture::draw (juce::Graphics& g, const Line& line)
{
    // The kit clips a line to its bounds' whole pixels: the picture is that area.
    const auto area = line.bounds.toNearestInt();
    // Returning before keptFor keeps a line outside the clip from taking over another's picture.
    if (area.isEmpty() || ! g.clipRegionIntersects (area))
        return;
    auto& entry = keptFor (line);
    // Counts from 1, since 0 means never shown.
    entry.lastShown = ++shows;
    const auto& shown = entry.line;
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOrigin (area.getPosition());
    entry.picture.draw (g, area.getWidth(), area.getHeight(), [&shown, &area] (juce::Graphics& text)
                        {
                            // The text is laid out in the caller's coordinates: for an area at
                            // (40, 12) this shift puts that point at the picture's (0, 0).
                            text.setOrigin (-area.getPosition());
                            if (shown.value)
                                CvCrt::drawValueText (text, shown.bounds, shown.text, shown.fontSize, shown.colour, shown.glow);
                            else
                                CvCrt::drawTextLine (text, shown.bounds, shown.text, shown.fontSize, juce::Justification (shown.justification), shown.colour, shown.glow); });
}
