/*
 * Draws short texts from glyphs kept at exact positions, and falls back on the renderer where that
 * fails. draw finds the line's positions by length and box, then a glyph for each character there;
 * on a miss, keep lays the text out, adds what is lacking, and the search runs again. Both stores
 * are vectors emptied when full, so pointers into them must not be used past a call of keep.
 */
#include "ui/render/KeptMonoText.h"

#include <algorithm>
#include <cstring>
#include <utility>

KeptMonoText::KeptMonoText (juce::Font monospaced) : font (std::move (monospaced))
{
}

void KeptMonoText::draw (juce::Graphics& g, const char* text, juce::Rectangle<int> box, juce::Colour colour)
{
    const auto length = (int) std::strlen (text);
    const auto drawThroughRenderer = [&]
    {
        g.setFont (font);
        g.setColour (colour);
        g.drawText (text, box, juce::Justification::centred, false);
    };
    // The fixed arrays have room for mostCharacters entries, so a text of exactly 24 still fits.
    if ((size_t) length > mostCharacters)
        return drawThroughRenderer();

    std::array<const juce::PositionedGlyph*, mostCharacters> runs {};
    const auto findRuns = [&]
    {
        const auto* line = lineFor (length, box);
        if (line == nullptr)
            return false;
        // Whitespace leaves its run null, which the drawing loop skips; characters past glyphCount
        // are not looked up.
        for (int i = 0; i < line->glyphCount; ++i)
            if (! juce::CharacterFunctions::isWhitespace (text[i]) && (runs[(size_t) i] = glyphAt (text[i], line->at[(size_t) i])) == nullptr)
                return false;
        return true;
    };
    if (! findRuns())
    {
        keep (text, length, box);
        // The failed search may have left pointers to glyphs that keep has since moved or dropped.
        runs = {};
        // A font whose glyphs' places depend on more than their columns lays this text where no kept line does.
        if (! findRuns())
            return drawThroughRenderer();
    }
    g.setColour (colour);
    for (const auto* run : runs)
        if (run != nullptr)
            run->draw (g);
}

int KeptMonoText::builds() const noexcept
{
    return layouts + earlierBuilds + (int) glyphs.size();
}

const KeptMonoText::Line* KeptMonoText::lineFor (int length, juce::Rectangle<int> box) const noexcept
{
    const auto found = std::find_if (lines.begin(), lines.end(), [&] (const Line& line)
                                     { return line.length == length && line.box == box; });
    return found != lines.end() ? &*found : nullptr;
}

const juce::PositionedGlyph* KeptMonoText::glyphAt (char character, juce::Point<float> at) noexcept
{
    const auto found = std::find_if (glyphs.begin(), glyphs.end(), [&] (const Glyph& glyph)
                                     { return glyph.character == character && glyph.at == at; });
    return found != glyphs.end() ? &found->run : nullptr;
}

void KeptMonoText::keep (const char* text, int length, juce::Rectangle<int> box)
{
    // As g.drawText lays a line out.
    juce::GlyphArrangement laid;
    const auto area = box.toFloat();
    laid.addCurtailedLineOfText (font, text, 0.0f, 0.0f, area.getWidth(), false);
    laid.justifyGlyphs (0, laid.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(), juce::Justification::centred);
    ++layouts;

    // The line may be known already, with only a glyph missing.
    if (lineFor (length, box) == nullptr)
    {
        if (lines.size() >= mostLines)
            lines.clear();
        auto& line = lines.emplace_back (Line { length, box, std::min (laid.getNumGlyphs(), length), {} });
        for (int i = 0; i < line.glyphCount; ++i)
            line.at[(size_t) i] = { laid.getGlyph (i).getLeft(), laid.getGlyph (i).getBaselineY() };
    }
    for (int i = 0; i < std::min (laid.getNumGlyphs(), length); ++i)
    {
        const auto& glyph = laid.getGlyph (i);
        const juce::Point<float> at { glyph.getLeft(), glyph.getBaselineY() };
        if (glyph.isWhitespace() || glyphAt (text[i], at) != nullptr)
            continue;
        // This can drop glyphs the present text needs; draw's second search then fails and the
        // renderer draws it.
        if (glyphs.size() >= mostGlyphs)
        {
            // Carries the dropped glyphs over so that builds() does not fall: 100 earlier and 512
            // kept become 612.
            earlierBuilds = builds() - layouts;
            glyphs.clear();
        }
        glyphs.push_back ({ text[i], at, glyph });
    }
}
