/*
 * Computes the opening bounds of the tools window in screen coordinates: it centres the window on
 * the editor, then fits that rectangle into the display.
 */
#include "editor/ToolsWindowPlacement.h"

#include "ui/suite/FloatingToolsWindow.h"

juce::Rectangle<int> ToolsWindowPlacement::boundsFor (juce::Rectangle<int> editorScreenBounds, const EditorScale::DisplayList& displays)
{
    constexpr int width = FloatingToolsWindow::width;
    constexpr int height = FloatingToolsWindow::height;
    const juce::Rectangle<int> centred (editorScreenBounds.getX() + editorScreenBounds.getWidth() / 2 - width / 2,
                                        editorScreenBounds.getY() + editorScreenBounds.getHeight() / 2 - height / 2,
                                        width,
                                        height);

    const auto* display = EditorScale::displayFor (displays, &editorScreenBounds);
    if (display == nullptr)
        return centred;

    const auto usable = display->safeAreaInsets.subtractedFrom (display->userArea).reduced (displayMargin);
    const auto usableWidth = juce::jmax (0, usable.getWidth());
    const auto usableHeight = juce::jmax (0, usable.getHeight());
    // The inner jmax keeps the upper limit from falling below the lower one. When the usable area
    // is narrower than the window, both limits are its left edge, so the window starts there and
    // takes the area's width. The same holds for the height.
    return { juce::jlimit (usable.getX(), usable.getX() + juce::jmax (0, usableWidth - width), centred.getX()),
             juce::jlimit (usable.getY(), usable.getY() + juce::jmax (0, usableHeight - height), centred.getY()),
             juce::jmin (width, usableWidth),
             juce::jmin (height, usableHeight) };
}
