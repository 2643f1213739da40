/*
 * Works out and paints the dB scale of the level bars: grid lines, ticks, numbers and the L and R
 * letters. scaleLines and scaleLabels only compute lists of geometry and colours; drawScale then
 * paints them, lines first and text over them. Both lists take their heights from scaleY, so a
 * number stays level with its tick.
 */
#include "ui/displays/LevelBarsDrawing.h"

#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"
#include "ui/theme/Shading.h"

#include <cmath>

namespace LevelBarsDrawing
{
namespace
{
// These marks get a number and a strong line. Each is a multiple of 3, which scaleLines needs to
// meet it in its 3 dB steps; a mark at -10 would get a number but no tick.
constexpr float majorMarks[] { -60.0f, -48.0f, -36.0f, -24.0f, -18.0f, -12.0f, -6.0f, 0.0f, 6.0f };
const juce::Colour shadow { 0x1f000000 };

bool isMajor (float db)
{
    for (const auto mark : majorMarks)
        if (std::abs (db - mark) < 0.01f)
            return true;
    return false;
}

juce::Colour majorColour (const LevelBarsLook& look)
{
    return Shading::faded (HeaderLook::inkDark, look.labelMajorA);
}

juce::String markText (float db)
{
    const auto whole = juce::String (juce::roundToInt (db));
    return db > 0.0f ? "+" + whole : whole;
}
} // namespace

float scaleY (float db, juce::Rectangle<float> barsArea)
{
    const auto y = yForDb (db, barsArea);
    // The lowest mark is lifted and the highest lowered by 1.2 px. The limits lie 0.01 inside -60
    // and +6, so rounding cannot miss them.
    if (db <= -59.99f)
        return y - 1.2f;
    if (db >= 5.99f)
        return y + 1.2f;
    return y;
}

std::vector<Line> scaleLines (const LevelBarsLayout& layout, const LevelBarsLook& look)
{
    const auto& area = layout.barsArea;
    const auto from = layout.labelRight + 1.0f;
    const auto bx = area.getX();
    const auto major = majorColour (look);
    std::vector<Line> lines;
    // Step 0 is -60, step 14 is -18, step 20 is 0 and step 22 is +6. Steps 14 and 20 are major
    // marks too, so they must be tested before majorMark.
    for (int step = 0; step <= 22; ++step)
    {
        const auto db = -60.0f + 3.0f * (float) step;
        const auto y = scaleY (db, area);
        const auto majorMark = isMajor (db);
        lines.push_back ({ bx, bx + area.getWidth(), y, Shading::faded (juce::Colours::black, majorMark ? look.gridMajorA : look.gridMinorA), majorMark ? 0.5f : 0.3f });
        if (step == 20) // 0 dB
        {
            lines.push_back ({ from, bx + 4.0f, y + 1.2f, juce::Colour (0x2e000000), 2.0f });
            lines.push_back ({ from, bx + 4.0f, y, HeaderLook::accentOrange.brighter (0.1f).withAlpha ((juce::uint8) 0xd9), 2.2f });
        }
        else if (step == 14) // -18 dB
        {
            lines.push_back ({ from, bx + 3.0f, y + 1.0f, shadow, 1.0f });
            lines.push_back ({ from, bx + 4.0f, y, major, 1.2f });
        }
        else if (majorMark)
        {
            lines.push_back ({ from, bx + 3.0f, y + 0.8f, shadow, 0.8f });
            lines.push_back ({ from, bx + 4.0f, y, major, 0.9f });
        }
        else
        {
            lines.push_back ({ from, bx - 2.0f, y, Shading::faded (HeaderLook::inkDark, look.tickMinorA), 0.35f });
        }
    }

    // The 1.5 dB steps end at +6, but every second one falls on the 3 dB grid and is skipped: -57
    // leaves a remainder of 0, while -55.5 leaves 1.5 and stays.
    for (int step = 0; step <= 43; ++step)
    {
        const auto db = -58.5f + 1.5f * (float) step;
        if (isMajor (db) || std::fmod (std::abs (db), 3.0f) < 0.01f)
            continue;
        lines.push_back ({ from, bx - 2.0f, scaleY (db, area), HeaderLook::inkDark.withAlpha ((juce::uint8) (std::abs (db) < 3.0f ? 0x2e : 0x14)), 0.25f });
    }
    return lines;
}

ScaleLabel scaleLabel (float db, const juce::String& text, juce::Colour colour, const LevelBarsLayout& layout)
{
    const auto& column = layout.labels;
    const auto top = (int) std::floor (column.getY());
    // The jmax keeps jlimit's range in order when the column is shorter than the 20 px box. In a
    // column from 10 to 300, a mark at 298 asks for 288 and gets 280.
    const auto lowest = juce::jmax (top, (int) std::floor (column.getBottom()) - 20);
    const auto y = juce::jlimit (top, lowest, (int) std::round (scaleY (db, layout.barsArea) - 10.0f));
    return { text, { (int) std::floor (column.getX()), y, (int) std::ceil (column.getWidth()), 20 }, colour };
}

std::vector<ScaleLabel> scaleLabels (const LevelBarsLayout& layout, const LevelBarsLook& look)
{
    std::vector<ScaleLabel> labels;
    for (const auto db : majorMarks)
        labels.push_back (scaleLabel (db, markText (db), db == 0.0f ? Shading::faded (HeaderLook::inkDark, look.labelZeroA) : majorColour (look), layout));
    return labels;
}

void drawScaleLabel (juce::Graphics& g, const ScaleLabel& label)
{
    g.setColour (shadow);
    g.drawText (label.text, label.box.translated (0, 1), juce::Justification::centredRight, true);
    g.setColour (label.colour);
    g.drawText (label.text, label.box, juce::Justification::centredRight, true);
}

void drawScale (juce::Graphics& g, const LevelBarsLayout& layout, const LevelBarsLook& look)
{
    drawLines (g, scaleLines (layout, look));
    // drawScaleLabel sets only colours and relies on this font.
    g.setFont (CvFonts::mono (14.2f, true));
    for (const auto& label : scaleLabels (layout, look))
        drawScaleLabel (g, label);

    g.setFont (CvFonts::mono (11.0f, true));
    g.setColour (HeaderLook::inkDark.withAlpha ((juce::uint8) 0x52));
    // The letters' 16 px box straddles inner's height: at 300 it runs from 292 to 308.
    const auto letterTop = juce::roundToInt (layout.inner.getHeight() + 8.0f - 16.0f);
    for (const auto& [letter, bar] : { std::pair { "L", layout.leftBar }, std::pair { "R", layout.rightBar } })
        g.drawText (letter, juce::roundToInt (bar.getX()), letterTop, juce::roundToInt (layout.barWidth), 16, juce::Justification::centred, false);
}
} // namespace LevelBarsDrawing
