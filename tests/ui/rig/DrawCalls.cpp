/*
 * Runs drawing through a software renderer that logs each fill and glyph, then passes the call to
 * its base class, which draws into a temporary image. DrawCalls::of owns log and image for one run
 * and returns the log; glyphs() filters it, while glyphsOf gets a text's numbers straight from the
 * font.
 */
#include "ui/rig/DrawCalls.h"

namespace
{
class RecordingRenderer final : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    RecordingRenderer (const juce::Image& image, DrawCalls& log) : juce::LowLevelGraphicsSoftwareRenderer (image), record (log) {}

    void fillRect (const juce::Rectangle<int>& r, bool replace) override
    {
        add (DrawCalls::Kind::rectangle, r.toFloat());
        LowLevelGraphicsSoftwareRenderer::fillRect (r, replace);
    }

    void fillRect (const juce::Rectangle<float>& r) override
    {
        add (DrawCalls::Kind::rectangle, r);
        LowLevelGraphicsSoftwareRenderer::fillRect (r);
    }

    void fillRectList (const juce::RectangleList<float>& list) override
    {
        // One entry per rectangle: a list of three logs three calls, an empty list none.
        for (const auto& r : list)
            add (DrawCalls::Kind::rectangle, r);
        LowLevelGraphicsSoftwareRenderer::fillRectList (list);
    }

    void fillPath (const juce::Path& path, const juce::AffineTransform& transform) override
    {
        // The bounds are taken after the transform, so a 10 x 10 path drawn at scale 2 logs as 20
        // x 20.
        add (DrawCalls::Kind::path, path.getBoundsTransformed (transform));
        LowLevelGraphicsSoftwareRenderer::fillPath (path, transform);
    }

    void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
    {
        record.calls.push_back ({ DrawCalls::Kind::glyph, {}, std::nullopt, glyphNumber });
        LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
    }

private:
    void add (DrawCalls::Kind kind, juce::Rectangle<float> bounds)
    {
        // The fill is read and its colour copied at the time of the call, so a later colour change
        // leaves earlier entries alone.
        const auto& fill = stack->fillType;
        record.calls.push_back ({ kind, bounds, fill.isColour() ? std::optional<juce::Colour> (fill.colour) : std::nullopt, -1 });
    }

    // Refers to the log in DrawCalls::of, declared before the renderer and so destroyed after it.
    DrawCalls& record;
};
} // namespace

DrawCalls DrawCalls::of (int width, int height, const std::function<void (juce::Graphics&)>& draw)
{
    DrawCalls log;
    // A size of 0 x 20 becomes 1 x 20, since an image needs at least one pixel each way.
    juce::Image image (juce::Image::ARGB, std::max (width, 1), std::max (height, 1), true);
    RecordingRenderer renderer (image, log);
    juce::Graphics g (renderer);
    draw (g);
    return log;
}

std::vector<int> DrawCalls::glyphs() const
{
    std::vector<int> drawn;
    for (const auto& call : calls)
        if (call.kind == Kind::glyph)
            drawn.push_back (call.glyph);
    return drawn;
}

std::vector<int> glyphsOf (const juce::Font& font, const juce::String& text)
{
    juce::Array<int> numbers;
    juce::Array<float> offsets;
    font.getTypefacePtr()->getGlyphPositions (text, numbers, offsets);
    std::vector<int> glyphs;
    // Glyph i is matched with character i: "a b" keeps entries 0 and 2.
    for (int i = 0; i < numbers.size() && i < text.length(); ++i)
        if (! juce::CharacterFunctions::isWhitespace (text[i]))
            glyphs.push_back (numbers[i]);
    return glyphs;
}
