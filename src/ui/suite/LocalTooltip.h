#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The tooltips of the Vocal Tools window, shown by the window itself as a bubble with a tail that points at the
    pointer, drawn over the window's children instead of in a tooltip window of its own.

    Polled once per tick of the window's timer: it finds the control under the pointer (through UiPointer) and the
    first text up its parents that a juce::TooltipClient gives, waits until the pointer has rested on it for 450 ms
    without moving 13 px, then shows the bubble and lets it follow the pointer within that radius. A move of 13 px
    or more hides it and starts the wait again; so do another text or another control. A pointer outside the window
    or a touch hides it and forgets the text. The control is held weakly: one deleted meanwhile counts as absent.

    Repaints only the old and new bubble, grown by a few pixels. Message thread only. */
class LocalTooltip
{
public:
    /** The tooltips of the host component, in its coordinates; the host must outlive this. */
    explicit LocalTooltip (juce::Component& host);

    /** One poll of the pointer. */
    void tick();

    /** Hides the bubble and forgets the text under the pointer. */
    void clear();

    /** Where a bubble for the text, pointing at p, goes in the host: right of and below p where it fits, else left
        of or above it, kept 8 px inside the host and never larger than the host less 16 px. */
    juce::Rectangle<int> measure (const juce::String& text, juce::Point<int> p) const;

    /** Draws the bubble while it is shown, in the host's coordinates. */
    void paint (juce::Graphics&) const;

    /** The deepest visible component under p (in the parent's coordinates): the front-most child whose bounds hold p,
        searched in turn; else the parent if its hit test accepts p; else null. */
    static juce::Component* findDeepestVisibleComponentAt (juce::Component& parent, juce::Point<int> p);

    /** A bubble's outline in its bounds, with its tail on the top edge when the bubble lies below the anchor and on
        the bottom edge otherwise, the tip kept 12 px inside the sides. */
    static juce::Path bubbleShape (juce::Rectangle<int> bounds, juce::Point<int> anchor);

    /** A tooltip's text laid out in the colour: bold, 12 px high, wrapped at 260 px. */
    static juce::TextLayout layOutText (const juce::String& text, juce::Colour colour);

    bool isShown() const noexcept { return tooltipVisible; }
    /** The text of the bubble being shown (empty while none is). */
    const juce::String& getText() const noexcept { return tooltipText; }
    /** The text under the pointer, shown or waited for. */
    const juce::String& getCandidate() const noexcept { return tooltipCandidate; }
    juce::Rectangle<int> getBounds() const noexcept { return tooltipBounds; }
    juce::Point<int> getAnchor() const noexcept { return tooltipAnchor; }

private:
    struct Found
    {
        juce::String text;
        juce::Component* source = nullptr;
    };

    Found tooltipAt (juce::Point<int> p) const;
    void show (const juce::String& text, juce::Point<int> p);
    void repaintAround (juce::Rectangle<int> area, int margin);

    juce::Component& host;
    juce::String tooltipCandidate;
    juce::WeakReference<juce::Component> tooltipSource;
    juce::String tooltipText;
    juce::TextLayout shownLayout; // tooltipText as the bubble draws it
    juce::Rectangle<int> tooltipBounds;
    juce::Point<int> tooltipAnchor;
    juce::Point<int> tooltipRestPos; // where the pointer was when the wait started
    juce::uint32 tooltipSinceMs = 0;
    bool tooltipVisible = false;
};
