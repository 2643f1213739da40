/*
 * Derives the eight panel rectangles from one grid and sets the header, scope and meter strip
 * around it as plain numbers, which have to be adjusted by hand when the grid changes.
 */
#include "editor/EditorLayout.h"

namespace EditorLayout
{
Rects makeRects()
{
    constexpr int left = 14, panelWidth = 278, panelHeight = 153, gap = 12, sectionsTop = 478;
    // Panel (1, 3) starts at x = 14 + 290 = 304 and y = 478 + 3 * 165 = 973, and ends at 582 and
    // 1126.
    const auto panel = [&] (int column, int row)
    {
        return juce::Rectangle<int> (left + column * (panelWidth + gap), sectionsTop + row * (panelHeight + gap), panelWidth, panelHeight);
    };

    Rects r;
    r.full = { 0, 0, editorWidth - 2 * railWidth, editorHeight };
    r.header = { left, 14, 760, 190 };
    r.scope = { left, 216, 568, 250 };
    r.sections = { left, sectionsTop, 2 * panelWidth + gap, 4 * panelHeight + 3 * gap };
    // Its bottom, 211 + 915 = 1126, is level with that of the last panel row.
    r.meterStrip = { 604, 211, 160, 915 };
    r.input = panel (0, 0);
    r.clean = panel (1, 0);
    r.micPre = panel (0, 1);
    r.eq = panel (1, 1);
    r.deEsser = panel (0, 2);
    r.dynamics = panel (1, 2);
    r.tape = panel (0, 3);
    r.output = panel (1, 3);
    // These are copies, so they are taken once all the areas are set.
    r.debugRects = { { "header", r.header }, { "scope", r.scope }, { "meterStrip", r.meterStrip }, { "input", r.input }, { "clean", r.clean }, { "micPre", r.micPre }, { "eq", r.eq }, { "deEsser", r.deEsser }, { "dynamics", r.dynamics }, { "tape", r.tape }, { "output", r.output } };
    return r;
}
} // namespace EditorLayout
