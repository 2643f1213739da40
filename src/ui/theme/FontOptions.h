#pragma once

#include <juce_graphics/juce_graphics.h>

namespace CvFonts
{
/** What a font is made of, set field by field as with the framework's later font options. Every font of the
    interface is made by makeFont and every single line of text is measured by lineWidth, so the framework's font
    calls are met in one place. */
struct FontOptions
{
    /** The face to use, with its own family and style (pick the bold file for bold text); family and bold are then
        not used. A font made from a face must not be restyled afterwards: the framework would drop the face and
        look its family up among the installed ones. */
    FontOptions withTypeface (juce::Typeface::Ptr face) const { return with (&FontOptions::typeface, std::move (face)); }
    /** Without a face: this family; empty means the default sans-serif. */
    FontOptions withFamily (juce::String name) const { return with (&FontOptions::family, std::move (name)); }
    FontOptions withHeight (float newHeight) const { return with (&FontOptions::height, newHeight); }
    FontOptions withBold (bool isBold) const { return with (&FontOptions::bold, isBold); }
    FontOptions withHorizontalScale (float scale) const { return with (&FontOptions::horizontalScale, scale); }
    /** Extra space after every character, as a fraction of the height. */
    FontOptions withKerning (float factor) const { return with (&FontOptions::kerning, factor); }

    juce::Typeface::Ptr typeface;
    juce::String family;
    float height = 12.0f;
    bool bold = false;
    float horizontalScale = 1.0f;
    float kerning = 0.0f;

private:
    template <typename Member, typename Value>
    FontOptions with (Member member, Value&& value) const
    {
        auto copy = *this;
        copy.*member = std::forward<Value> (value);
        return copy;
    }
};

juce::Font makeFont (const FontOptions& options);

/** The width of the text set on one line in the font, trailing spaces included (the text holds no line break). */
float lineWidth (const juce::Font& font, const juce::String& text);
} // namespace CvFonts
