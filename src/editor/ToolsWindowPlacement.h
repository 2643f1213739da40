#pragma once

#include "editor/EditorScale.h"

/** Where the Vocal Tools window opens: over the middle of the editor, kept inside the usable area of the editor's
    display. */
namespace ToolsWindowPlacement
{
/** The distance the window keeps from the edges of the display's usable area. */
inline constexpr int displayMargin = 12;

/** The window's bounds: its standard size centred on the editor (halves truncated). On the display that holds most
    of the editor (EditorScale::displayFor), the usable area (user area less the safe-area insets, less the margin
    on every side) limits its size and holds its top left corner. No display: the centred bounds as they are. */
juce::Rectangle<int> boundsFor (juce::Rectangle<int> editorScreenBounds, const EditorScale::DisplayList& displays);
} // namespace ToolsWindowPlacement
