/*
 * Draws a section's header icon from fixed shapes placed at fixed x positions and offset
 * vertically from the centre line the caller passes. The title picks one branch; fills and strokes
 * alike use the colour already set on the graphics context, so the caller sets it first. Two
 * helpers hold the triangle and the arrow-with-bar shape that several icons share.
 */
#include "ui/widgets/SectionIcon.h"

namespace SectionIcon
{
namespace
{
constexpr float stroke = 1.7f;

void fillTriangle (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c)
{
    juce::Path triangle;
    triangle.addTriangle (a, b, c);
    g.fillPath (triangle);
}

/** A play-like triangle pointing right with a bar beside it: the input's bar after it, the output's before. */
void paintArrowAndBar (juce::Graphics& g, float triangleLeft, float barLeft, float cy)
{
    // The tip lies on the centre line, and the bar spans the same 7.8 px height as the triangle's
    // base.
    fillTriangle (g, { triangleLeft, cy - 3.9f }, { triangleLeft + 5.46f, cy }, { triangleLeft, cy + 3.9f });
    g.fillRect (barLeft, cy - 3.9f, 2.2f, 7.8f);
}
} // namespace

void paint (juce::Graphics& g, const juce::String& title, float cy)
{
    // The comparison is exact and case-sensitive, so "Input" would fall through to the dot.
    if (title == "INPUT")
    {
        paintArrowAndBar (g, 11.56f, 20.08f, cy);
    }
    else if (title == "OUTPUT")
    {
        paintArrowAndBar (g, 14.42f, 10.46f, cy);
    }
    else if (title == "MIC PRE")
    {
        g.fillRoundedRectangle (14.03f, cy - 5.72f, 4.94f, 9.36f, 2.47f);
    }
    else if (title == "EQ")
    {
        // The three bars share this baseline and differ in their tops: the middle one is 9.1 px
        // high, the first 6.76 and the last 5.2.
        const auto bottom = cy + 4.68f;
        for (const auto& [x, top] : { std::pair { 11.69f, cy - 2.08f }, std::pair { 15.59f, cy - 4.42f }, std::pair { 19.49f, cy - 0.52f } })
            g.fillRect (x, top, 1.82f, bottom - top);
    }
    else if (title == "DE-ESSER")
    {
        g.drawEllipse (12.6f, cy - 3.9f, 7.8f, 7.8f, stroke);
        juce::Path slash;
        slash.startNewSubPath (13.77f, cy + 2.73f);
        slash.lineTo (19.23f, cy - 2.73f);
        g.strokePath (slash, juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    else if (title == "DYNAMICS")
    {
        // Both triangles end in this point, one from above and one from below, which makes the
        // hourglass.
        const juce::Point<float> waist (16.5f, cy);
        fillTriangle (g, { 13.12f, cy - 4.68f }, { 19.88f, cy - 4.68f }, waist);
        fillTriangle (g, { 13.12f, cy + 4.68f }, { 19.88f, cy + 4.68f }, waist);
    }
    else if (title == "TAPE")
    {
        g.drawEllipse (11.56f, cy - 4.94f, 9.88f, 9.88f, stroke);
        g.fillEllipse (15.2f, cy - 1.3f, 2.6f, 2.6f);
    }
    else if (title.startsWith ("CLEAN"))
    {
        juce::Path spark;
        spark.startNewSubPath (16.5f, cy - 5.72f);
        for (const auto& [x, y] : { std::pair { 18.06f, cy }, std::pair { 22.22f, cy }, std::pair { 18.06f, cy }, std::pair { 16.5f, cy + 5.72f },
                                    std::pair { 14.94f, cy }, std::pair { 10.78f, cy }, std::pair { 14.94f, cy } })
            spark.lineTo (x, y);
        spark.closeSubPath();
        g.fillPath (spark);
    }
    else
    {
        g.fillEllipse (14.9f, cy - 1.6f, 3.2f, 3.2f);
    }
}
} // namespace SectionIcon
