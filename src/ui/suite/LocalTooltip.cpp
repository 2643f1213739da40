/*
 * Tracks the text under the pointer as a small state machine and draws it into the host's own
 * surface. A tick ends in one of three ways: clear forgets everything, a changed text, control or
 * position restarts the wait, and a long enough rest calls show. show stores the bounds, anchor
 * and layout that paint later only reads, so whoever owns the object has to call both tick and
 * paint.
 */
#include "ui/suite/LocalTooltip.h"

#include "ui/common/UiClock.h"
#include "ui/common/UiPointer.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"

#include <cmath>

namespace
{
constexpr juce::uint32 restMs = 450;
constexpr int moveRadius = 13;
constexpr float wrapWidth = 260.0f;
constexpr int hostMargin = 8;

/** The value limited to low .. high, low winning when the range is empty. */
template <typename Value>
Value clampLowWins (Value value, Value low, Value high)
{
    // juce::jlimit expects low not to exceed high, which a tiny host breaks: 10 px wide with a
    // bubble of width 0, the range is 8 to 2 and the result 8.
    return juce::jmax (low, juce::jmin (value, high));
}
} // namespace

LocalTooltip::LocalTooltip (juce::Component& hostComponent) : host (hostComponent)
{
}

void LocalTooltip::tick()
{
    const auto& pointer = UiPointer::current();
    if (pointer.isTouch())
        return clear();
    // A null source tells getLocalPoint that the point is in screen coordinates.
    const auto p = host.getLocalPoint (nullptr, pointer.screenPosition().roundToInt());
    if (! host.getLocalBounds().contains (p))
        return clear();
    const auto found = tooltipAt (p);
    if (found.text.isEmpty())
        return clear();

    const auto now = UiClock::current().millisecondCounter();
    // Both must match, so two neighbouring controls with the same text each get their own wait. A
    // deleted control reads as null and cannot equal the source just found.
    if (found.text == tooltipCandidate && found.source == tooltipSource.get())
    {
        // Measured from where the wait began and not from the last tick, so a slow drift adds up:
        // 9 px each way is still inside the radius, while 5 by 12 px makes 13 and restarts the
        // wait.
        const auto moved = (int) std::hypot ((double) (p.x - tooltipRestPos.x), (double) (p.y - tooltipRestPos.y));
        if (moved < moveRadius)
        {
            // Unsigned subtraction stays right when the counter wraps: from 0xffffff00 to 0x100 is
            // 512 ms. Once visible, the bubble follows without a new wait.
            if (tooltipVisible || now - tooltipSinceMs >= restMs)
                show (found.text, p);
            return;
        }
    }
    else
    {
        tooltipCandidate = found.text;
        tooltipSource = found.source;
    }

    // The wait starts (again) where the pointer is now.
    tooltipVisible = false;
    tooltipText.clear();
    tooltipSinceMs = now;
    tooltipRestPos = p;
    repaintAround (tooltipBounds, 4);
}

void LocalTooltip::clear()
{
    // With nothing remembered there is nothing to erase, so ticks with the pointer elsewhere cause
    // no repaints.
    if (tooltipCandidate.isEmpty() && tooltipText.isEmpty() && ! tooltipVisible)
        return;
    tooltipCandidate.clear();
    tooltipSource = nullptr;
    tooltipText.clear();
    tooltipVisible = false;
    // The exchange empties the bounds but still hands on the old area, which has to be repainted
    // to remove the bubble.
    repaintAround (std::exchange (tooltipBounds, {}), 8);
}

LocalTooltip::Found LocalTooltip::tooltipAt (juce::Point<int> p) const
{
    // Up from the deepest component to the host, passing over those that give no text (or only spaces).
    for (auto* component = findDeepestVisibleComponentAt (host, p); component != nullptr; component = component == &host ? nullptr : component->getParentComponent())
        if (auto* client = dynamic_cast<juce::TooltipClient*> (component))
            if (auto text = client->getTooltip().trim(); text.isNotEmpty())
                return { text, component };
    return {};
}

void LocalTooltip::show (const juce::String& text, juce::Point<int> p)
{
    const auto newBounds = measure (text, p);
    if (tooltipVisible && text == tooltipText && newBounds == tooltipBounds && p == tooltipAnchor)
        return; // a bubble that stays where it is needs no repaint
    // A bubble that merely follows the pointer keeps its layout; clear and a restarted wait empty
    // tooltipText, so the next bubble lays its text out afresh.
    if (text != tooltipText)
        shownLayout = layOutText (text, juce::Colour (0xf0eef4f7));
    const auto oldBounds = tooltipBounds;
    tooltipText = text;
    tooltipBounds = newBounds;
    tooltipAnchor = p;
    tooltipVisible = true;
    repaintAround (oldBounds.getUnion (newBounds), 8);
}

void LocalTooltip::repaintAround (juce::Rectangle<int> area, int margin)
{
    if (area.isEmpty())
        return;
    if (const auto grown = area.expanded (margin).getIntersection (host.getLocalBounds()); ! grown.isEmpty())
        host.repaint (grown);
}

juce::TextLayout LocalTooltip::layOutText (const juce::String& text, juce::Colour colour)
{
    juce::AttributedString attributed;
    attributed.append (text, CvFonts::makeFont (CvFonts::FontOptions().withHeight (12.0f).withBold (true)), colour);
    attributed.setJustification (juce::Justification::centredLeft);
    attributed.setWordWrap (juce::AttributedString::byWord);
    juce::TextLayout layout;
    layout.createLayout (attributed, wrapWidth);
    return layout;
}

juce::Rectangle<int> LocalTooltip::measure (const juce::String& text, juce::Point<int> p) const
{
    const auto layout = layOutText (text, juce::Colour (0xffeef4f7));
    const auto tw = (int) std::ceil (layout.getWidth());
    const auto th = (int) std::ceil (layout.getHeight());
    const auto w = host.getWidth();
    const auto h = host.getHeight();
    const auto width = juce::jmax (0, juce::jmin (tw + 28, w - 2 * hostMargin));
    const auto height = juce::jmax (0, juce::jmin (th + 34, h - 2 * hostMargin));
    // The 42 is a 14 px gap plus 28 px of padding. With text 100 px wide in a 400 px host, a
    // pointer at 200 puts the bubble at 214 to 342; at 300 it would end at 442, past 390, so it
    // goes to 158 and ends at 286, again 14 px from the pointer.
    const auto x = p.x + tw + 42 <= w - 10 ? p.x + 14 : p.x - tw - 42;
    const auto y = p.y + th + 50 <= h - 10 ? p.y + 16 : p.y - th - 48;
    return { clampLowWins (x, hostMargin, w - hostMargin - width), clampLowWins (y, hostMargin, h - hostMargin - height), width, height };
}

juce::Path LocalTooltip::bubbleShape (juce::Rectangle<int> bounds, juce::Point<int> anchor)
{
    const auto r = bounds.toFloat();
    // The 1.5 px inset keeps the 1.2 px outline inside the bounds.
    const auto left = r.getX() + 1.5f;
    const auto right = left + juce::jmax (r.getWidth() - 3.0f, 0.0f);
    const auto tail = juce::jmin (r.getHeight() - 3.0f, 10.0f);
    const auto tipX = clampLowWins ((float) anchor.x, r.getX() + 12.0f, r.getRight() - 12.0f);
    // 12 px is the 7 px corner plus half the 10 px tail base, so the tail does not cut into the
    // rounding. The tip may go 1.5 px further out, which makes the tail lean near a side.
    const auto baseX = clampLowWins (tipX, left + 12.0f, right - 12.0f);
    const auto tailOnTop = r.getCentreY() >= (float) anchor.y;
    const auto top = r.getY() + 1.5f + (tailOnTop ? tail : 0.0f);
    // The tail's height is taken off the body on either side. For bounds from 0 to 50 the body
    // runs from 11.5 to 48.5 with the tail on top, and from 1.5 to 38.5 with it below.
    const auto bottom = top + juce::jmax (r.getHeight() - 3.0f, 0.0f) - tail;

    juce::Path shape;
    // The outline runs clockwise, so the tail's left foot comes first on the top edge and its
    // right foot first on the bottom edge.
    shape.startNewSubPath (left + 7.0f, top);
    if (tailOnTop)
    {
        shape.lineTo (baseX - 5.0f, top);
        shape.lineTo (tipX, r.getY() + 1.5f);
        shape.lineTo (baseX + 5.0f, top);
    }
    shape.lineTo (right - 7.0f, top);
    shape.quadraticTo (right, top, right, top + 7.0f);
    shape.lineTo (right, bottom - 7.0f);
    shape.quadraticTo (right, bottom, right - 7.0f, bottom);
    if (! tailOnTop)
    {
        shape.lineTo (baseX + 5.0f, bottom);
        shape.lineTo (tipX, r.getBottom() - 1.5f);
        shape.lineTo (baseX - 5.0f, bottom);
    }
    shape.lineTo (left + 7.0f, bottom);
    shape.quadraticTo (left, bottom, left, bottom - 7.0f);
    shape.lineTo (left, top + 7.0f);
    shape.quadraticTo (left, top, left + 7.0f, top);
    shape.closeSubPath();
    return shape;
}

void LocalTooltip::paint (juce::Graphics& g) const
{
    if (! tooltipVisible || tooltipText.isEmpty() || tooltipBounds.isEmpty() || ! g.clipRegionIntersects (tooltipBounds.expanded (2)))
        return;
    const auto r = tooltipBounds.toFloat();
    const auto shape = bubbleShape (tooltipBounds, tooltipAnchor);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x5c));
    // Moved down 2 px, the shadow reaches slightly below the bounds, which the grown repaint areas
    // and the clip test above allow for.
    g.fillPath (shape, juce::AffineTransform::translation (0.0f, 2.0f));
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff202832), r.getY(), juce::Colour (0xff111820), r.getBottom()));
    g.fillPath (shape);
    g.setColour (HeaderLook::accentTeal.withAlpha ((juce::uint8) 0xd1));
    g.strokePath (shape, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    shownLayout.draw (g, { r.getX() + 12.0f, r.getY() + 9.0f, r.getWidth() - 24.0f, r.getHeight() - 18.0f });
}

juce::Component* LocalTooltip::findDeepestVisibleComponentAt (juce::Component& parent, juce::Point<int> p)
{
    // Later children are drawn over earlier ones, so counting down meets the front-most first.
    for (int i = parent.getNumChildComponents(); --i >= 0;)
    {
        auto& child = *parent.getChildComponent (i);
        // A child that yields null does not end the search; siblings behind it still get their
        // turn.
        if (child.isVisible() && child.getBounds().contains (p))
            if (auto* found = findDeepestVisibleComponentAt (child, child.getLocalPoint (&parent, p)))
                return found;
    }
    // Asked last, so a child can be found even where the parent's own hit test refuses the point.
    return parent.hitTest (p.x, p.y) ? &parent : nullptr;
}
