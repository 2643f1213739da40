#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

/** Areas asked to be repainted, merged where a rectangle around two of them wastes few pixels. Each rectangle a window
    repaints costs it a fixed price (clearing, a request to the display server and its answer, a pass of every drawing
    over it), so two close areas are cheaper repainted as one. Plain data: no allocation. */
class RepaintAreas
{
public:
    /** At most this many areas are kept apart; to take one more, the two whose surrounding rectangle wastes the
        fewest pixels are merged first, so that areas far apart stay apart. */
    static constexpr int capacity = 32;

    /** Takes an area in; an empty one is ignored, one inside an area already taken adds nothing. */
    void add (juce::Rectangle<int> area) noexcept;

    /** Merges the two areas whose surrounding rectangle wastes the fewest pixels (counted against what the areas
        cover) while it wastes at most `wastedPixels`, until no pair does. */
    void merge (std::int64_t wastedPixels) noexcept;

    int size() const noexcept { return count; }
    bool isEmpty() const noexcept { return count == 0; }
    juce::Rectangle<int> operator[] (int index) const noexcept { return areas[(size_t) index].bounds; }
    void clear() noexcept { count = 0; }

private:
    struct Area
    {
        juce::Rectangle<int> bounds;
        std::int64_t covered = 0; // pixels of the areas taken in that lie within, never more than bounds holds
    };

    static std::int64_t pixels (juce::Rectangle<int> r) noexcept { return (std::int64_t) r.getWidth() * r.getHeight(); }
    static Area joined (const Area& a, const Area& b) noexcept;
    /** Merges the two areas whose surrounding rectangle wastes the fewest pixels, if that is at most
        `wastedPixels`; false where no pair does. */
    bool mergeCheapestPair (std::int64_t wastedPixels) noexcept;
    void removeAt (int index) noexcept;

    std::array<Area, (size_t) capacity> areas {};
    int count = 0;
};

/** Gathers the repaints of a component and of everything inside it between two refreshes of the display it is shown
    on, and passes them on merged (RepaintAreas) at the refresh, just before the window paints. The refresh first ticks
    the interface's timers that are due (UiTimer::displayRefreshed), so what they move is painted in the same refresh.
    A component gets one with setCachedComponentImage and must take it away (setCachedComponentImage (nullptr)) first
    thing in its destructor. Off screen (no window) repaints pass on at once, as without it. Painting is the
    component's own, unchanged. Message thread only. */
class RepaintBatch final : public juce::CachedComponentImage
{
public:
    /** Merged rectangles waste at most this many pixels each. */
    static constexpr std::int64_t wastedPixels = 4096;

    explicit RepaintBatch (juce::Component& owner);

    void paint (juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override {}

private:
    void passOn();

    juce::Component& component;
    RepaintAreas pending;
    bool passing = false;
    juce::VBlankAttachment refresh;
};
