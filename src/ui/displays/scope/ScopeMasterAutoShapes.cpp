/*
 * Builds the word and caption shapes at the origin, so a frame only has to move them into place.
 * The word goes from fitted glyphs to an outline, is stroked at each thickness, and every result
 * is flattened to line segments. Kept hands back the last shapes until an input in their key
 * changes.
 */
#include "ui/displays/scope/ScopeMasterAutoShapes.h"

#include "ui/theme/CvFonts.h"

namespace ScopeMasterAutoShapes
{
namespace
{
/** The path as the line segments a fill at that pixel scale would flatten it into, so that each fill of it skips
    the curves. */
juce::Path flattened (const juce::Path& path, float pixelScale)
{
    juce::Path lines;
    lines.setUsingNonZeroWinding (path.isUsingNonZeroWinding());
    // Dividing by the scale keeps the error constant in device pixels: at scale 2 the tolerance
    // halves. The scale must be above 0.
    juce::PathFlatteningIterator segments (path, {}, juce::Path::defaultToleranceForMeasurement / pixelScale);
    bool starting = true;
    while (segments.next())
    {
        // A new subpath begins only after a closing segment, so the path's subpaths must be
        // closed.
        if (starting)
            lines.startNewSubPath (segments.x1, segments.y1);
        lines.lineTo (segments.x2, segments.y2);
        starting = segments.closesSubPath;
        if (starting)
            lines.closeSubPath();
    }
    return lines;
}
} // namespace

Word wordFor (juce::Point<float> boxSize, float big, WordFont font, float pixelScale)
{
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (font (0.92f * big, true).withExtraKerningFactor (0.035f).withHorizontalScale (1.1f), "AUTO", 0.0f, 0.0f, boxSize.x, boxSize.y,
                          juce::Justification::centred, 1, 0.82f);
    juce::Path outline;
    glyphs.createPath (outline);

    Word word;
    word.outline = flattened (outline, pixelScale);
    for (size_t i = 0; i < strokeThicknesses.size(); ++i)
    {
        juce::Path stroke;
        // Strokes the curved outline, not the flattened one, so the rounded edges don't inherit
        // its facets.
        juce::PathStrokeType (strokeThicknesses[i], juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (stroke, outline, {}, pixelScale);
        word.strokes[i] = flattened (stroke, pixelScale);
    }
    return word;
}

juce::GlyphArrangement captionFor (juce::Point<float> boxSize, float mid)
{
    juce::GlyphArrangement caption;
    caption.addCurtailedLineOfText (CvFonts::mono (mid, true).withExtraKerningFactor (0.085f), "working...", 0.0f, 0.0f, boxSize.x, false);
    // The line was laid out from a baseline at 0, so this centres it in both directions.
    caption.justifyGlyphs (0, caption.getNumGlyphs(), 0.0f, 0.0f, boxSize.x, boxSize.y, juce::Justification::centred);
    return caption;
}

Word& Kept::word (juce::Point<float> boxSize, float big, WordFont font, float pixelScale)
{
    // The key must hold every input of wordFor, or a stale word would be returned.
    return keptWord.at ({ boxSize, big, font, pixelScale }, [&]
                        { return wordFor (boxSize, big, font, pixelScale); });
}

const juce::GlyphArrangement& Kept::caption (juce::Point<float> boxSize, float mid)
{
    return keptCaption.at ({ boxSize, mid }, [&]
                           { return captionFor (boxSize, mid); });
}
} // namespace ScopeMasterAutoShapes
