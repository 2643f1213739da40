/*
 * Chooses the display an editor is on and turns its free space into one scale. displayFor returns
 * a pointer into the list it is given, or null, and autoScaleFor accepts either, so the list must
 * stay alive between the two calls. The list comes from DisplaySource::current(), which reads the
 * desktop unless a replacement guard is active.
 */
#include "editor/EditorScale.h"

#include "editor/EditorLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace EditorScale
{
float autoScaleFor (const DisplayArea* display)
{
    if (display == nullptr)
        return 1.0f;

    const auto usable = display->safeAreaInsets.subtractedFrom (display->userArea);
    const auto availableHeight = (float) (juce::jmax (usable.getHeight(), 113) - 112);
    const auto availableWidth = (float) (juce::jmax (usable.getWidth(), 49) - 48);
    // The tighter direction decides: 1920 x 1080 without insets gives 968 / 1140 = 0.849 in height
    // and 1872 / 840 = 2.23 in width, so the scale is 0.849.
    const auto fit = juce::jmin (availableHeight / (float) EditorLayout::editorHeight, availableWidth / (float) EditorLayout::editorWidth);
    const auto scale = juce::jlimit (minimumScale, 1.0f, fit);
    return scale > 0.985f ? 1.0f : scale;
}

const DisplayArea* displayFor (const DisplayList& list, const juce::Rectangle<int>* shownScreenBounds)
{
    if (list.displays.empty())
        return nullptr;

    // The clamp keeps a primary index outside the list from reading past its ends.
    if (shownScreenBounds == nullptr)
        return &list.displays[(size_t) juce::jlimit (0, (int) list.displays.size() - 1, list.primary)];

    const DisplayArea* best = nullptr;
    // Starting below zero lets a display without any overlap qualify, so bounds that lie off every
    // display still get one, the last in the list.
    juce::int64 bestOverlap = -1;
    for (const auto& display : list.displays)
    {
        const auto overlap = display.totalArea.getIntersection (*shownScreenBounds);
        // Widening the first factor makes the multiplication itself 64-bit.
        const auto area = (juce::int64) overlap.getWidth() * overlap.getHeight();
        if (area >= bestOverlap)
        {
            best = &display;
            bestOverlap = area;
        }
    }
    return best;
}

namespace
{
class DesktopDisplays final : public DisplaySource
{
public:
    DisplayList displays() const override
    {
        DisplayList list;
        const auto& all = juce::Desktop::getInstance().getDisplays().displays;
        for (int i = 0; i < all.size(); ++i)
        {
            const auto& display = all.getReference (i);
            list.displays.push_back ({ display.totalArea, display.userArea, display.safeAreaInsets });
            if (display.isMain)
                list.primary = i;
        }
        return list;
    }
};

const DisplaySource* replacementSource = nullptr;
} // namespace

const DisplaySource& DisplaySource::current()
{
    static const DesktopDisplays desktop;
    return replacementSource != nullptr ? *replacementSource : desktop;
}

// Remembering the previous source lets guards nest, provided they end in reverse order. The
// replacement is held by address and must outlive its guard.
DisplaySource::Replacement::Replacement (const DisplaySource& replacement) : previous (replacementSource)
{
    replacementSource = &replacement;
}

DisplaySource::Replacement::~Replacement() { replacementSource = previous; }
} // namespace EditorScale
