#include "ui/common/KeptGlyphRun.h"

#include "ui/common/LanedColourFill.h"
#include "ui/common/SoftwareRendererState.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace
{
/** A renderer that takes note of the glyphs it is asked to draw instead of drawing them. */
class GlyphNotes final : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    explicit GlyphNotes (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

    void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override { noted.push_back ({ getFont(), glyphNumber, transform }); }
    void fillRect (const juce::Rectangle<int>&, bool) override { drewMore = true; }
    void fillRect (const juce::Rectangle<float>&) override { drewMore = true; }
    void fillRectList (const juce::RectangleList<float>&) override { drewMore = true; }

    struct Note
    {
        juce::Font font;
        int number;
        juce::AffineTransform at;
    };
    std::vector<Note> noted;
    bool drewMore = false; ///< anything besides glyphs, such as an underline
};

/** How much the renderer raises a glyph's levels for a colour: more the brighter it is past the middle. */
float levelScaleFor (juce::Colour colour)
{
    const auto brightness = colour.getBrightness() - 0.5f;
    return brightness > 0.0f ? 1.0f + 1.6f * brightness : 1.0f;
}
} // namespace

KeptGlyphRun::KeptGlyphRun (juce::GlyphArrangement glyphsToDraw) : glyphs (std::move (glyphsToDraw))
{
    const juce::Image scratch (juce::Image::ARGB, 1, 1, false);
    GlyphNotes notes (scratch);
    {
        juce::Graphics g (notes);
        glyphs.draw (g);
    }
    // A run that draws more than its glyphs (an underline) is always drawn through g.
    if (notes.drewMore)
        return;
    for (auto& note : notes.noted)
        handed.push_back ({ std::move (note.font), note.number, note.at });
}

void KeptGlyphRun::draw (juce::Graphics& g, juce::Point<float> offset, juce::Colour colour)
{
    g.setColour (colour);
    const auto* state = softwareRendererState (g.getInternalContext());
    if (state != nullptr && ! state->transform.isRotated && state->image.getFormat() == juce::Image::ARGB && ! handed.empty())
    {
        const auto& place = placeFor (offset, state->transform.getTransformWith ({}), state->transform.isOnlyTranslated, levelScaleFor (colour));
        if (LanedColourFill::fillCoverageLevels (g, place.levels, {}, colour))
            return;
        for (const auto& table : place.tables)
            LanedColourFill::fillEdgeTable (g, table, {}, colour);
        return;
    }
    glyphs.draw (g, juce::AffineTransform::translation (offset));
}

const KeptGlyphRun::Place& KeptGlyphRun::placeFor (juce::Point<float> offset, const juce::AffineTransform& placement, bool onlyMoved, float levelScale)
{
    const auto sameAs = [&] (const Place& place)
    { return place.offset == offset && place.placement == placement && place.levelScale == levelScale; };
    if (const auto kept = std::find_if (places.begin(), places.end(), sameAs); kept != places.end())
        return *kept;
    if (places.size() >= mostPlaces)
        places.clear();

    // As the renderer's drawGlyph, its glyph cache and its fillEdgeTable lay each glyph: at a place moved by the
    // transform (the font scaled with it), from the typeface's table for the font's size, its left edge on a whole
    // pixel for a hinted typeface and its baseline on a whole row, the levels raised for a bright colour.
    auto& place = places.emplace_back (Place { offset, placement, levelScale, {} });
    for (const auto& glyph : handed)
    {
        const auto at = glyph.at.followedBy (juce::AffineTransform::translation (offset));
        auto position = juce::Point<float> (at.getTranslationX(), at.getTranslationY());
        auto font = glyph.font;
        if (onlyMoved)
        {
            position += juce::Point<float> (placement.getTranslationX(), placement.getTranslationY());
        }
        else
        {
            position = position.transformedBy (placement);
            font.setHeight (glyph.font.getHeight() * placement.mat11);
            if (const auto xScale = placement.mat00 / placement.mat11; std::abs (xScale - 1.0f) > 0.01f)
                font.setHorizontalScale (xScale);
        }
        const auto typeface = font.getTypefacePtr();
        const auto height = font.getHeight();
        std::unique_ptr<juce::EdgeTable> table (
            typeface->getEdgeTableForGlyph (glyph.number, juce::AffineTransform::scale (height * font.getHorizontalScale(), height), height));
        if (table == nullptr)
            continue;
        if (typeface->isHinted())
            position.x = std::floor (position.x + 0.5f);
        table->translate (position.x, juce::roundToInt (position.y));
        if (levelScale != 1.0f)
            table->multiplyLevels (levelScale);
        place.tables.push_back (std::move (*table));
    }
    std::vector<const juce::EdgeTable*> laid;
    for (const auto& table : place.tables)
        laid.push_back (&table);
    place.levels = CoverageLevels (laid);
    ++tableBuilds;
    return place;
}
