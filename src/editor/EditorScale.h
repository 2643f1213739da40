#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The automatic scale of the fixed-size editor: as large as fits the display, never above 1 nor below 0.65. */
namespace EditorScale
{
/** What the scale needs of one display, in logical pixels. */
struct DisplayArea
{
    juce::Rectangle<int> totalArea;
    juce::Rectangle<int> userArea;
    juce::BorderSize<int> safeAreaInsets;
};

/** The displays in the system's order, with the index of the primary one. */
struct DisplayList
{
    std::vector<DisplayArea> displays;
    int primary = 0;
};

inline constexpr float minimumScale = 0.65f;
inline constexpr float minimumHostScale = 0.1f;

/** The scale for a display: its usable area (user area less the safe-area insets) with margins of 112 px in height
    and 48 px in width, at least 1 px each, against 840 x 1140; limited to 0.65..1, where above 0.985 counts as 1.
    No display: 1. */
float autoScaleFor (const DisplayArea* display);

/** The display an editor is on: while it shows, the one whose total area holds the largest part of its screen bounds
    (a tie goes to the later display); otherwise the primary one. Null when there is none. */
const DisplayArea* displayFor (const DisplayList& list, const juce::Rectangle<int>* shownScreenBounds);

/** Where the editor learns about the displays: the framework's desktop, unless a test has put a source of its own in
    its place. Message thread only. */
class DisplaySource
{
public:
    virtual ~DisplaySource() = default;
    virtual DisplayList displays() const = 0;

    static const DisplaySource& current();

    /** Puts another source in place of the one in use for the life of the guard. */
    class Replacement
    {
    public:
        explicit Replacement (const DisplaySource& replacement);
        ~Replacement();
        Replacement (const Replacement&) = delete;
        Replacement& operator= (const Replacement&) = delete;

    private:
        const DisplaySource* previous;
    };
};
} // namespace EditorScale
