#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <limits>
#include <optional>

/** Where the mascot's bubbles and the tooltips that look like them point, in the editor's coordinates. */
namespace MascotAnchor
{
/** No anchor: both coordinates the smallest int. Tooltips then sit beside the mouse. */
inline constexpr juce::Point<int> none { std::numeric_limits<int>::min(), std::numeric_limits<int>::min() };

/** Just right of the logo mark's centre and a little below its top: (x + w / 2 + w / 10, y + max (4, h / 14)) of
    its area, with integer divisions; (60, 60) when there is no logo area (no header). */
juce::Point<int> at (std::optional<juce::Rectangle<int>> logoArea);

/** The tooltips' anchor: as at() while the pointer is over the editor or one of its descendants, else none. */
juce::Point<int> forTooltip (const juce::Component& editor, const juce::Component* underPointer, std::optional<juce::Rectangle<int>> logoArea);
} // namespace MascotAnchor
