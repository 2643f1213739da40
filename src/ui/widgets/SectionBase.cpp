/*
 * Turns mouse events over a section panel into focus reports, hover state and switch clicks, and
 * greys the controls while the section is off. The panel listens to itself and its nested
 * children, so a handler may receive a child's event. ledHovered and ledPressed carry state
 * between events: mouseMove sets the hover, mouseDown arms a click, mouseUp spends it, and
 * mouseExit drops both when the hover was on. The on-parameter is only read; a click just calls
 * onLedClicked.
 */
#include "ui/widgets/SectionBase.h"

#include "ui/common/UiClock.h"
#include "ui/widgets/SectionGeometry.h"

// The mask keeps the seed within 0..65535. The texture code takes a remainder by 5 of a sum with
// it and expects 0 to 4, which a negative hash could break.
SectionBase::SectionBase (const juce::String& titleToShow)
    : title (titleToShow),
      textureSeed (titleToShow.hashCode() & 0xffff)
{
    setOpaque (false);
    // The frame's shadow reaches past the bounds.
    setPaintingIsUnclipped (true);
    // Presses, drags, moves and wheel turns over the controls count as attention to the section too.
    addMouseListener (this, true);
}

SectionBase::~SectionBase()
{
    removeMouseListener (this);
}

bool SectionBase::isSectionOn() const
{
    return onParam != nullptr && onParam->load() >= 0.5f;
}

bool SectionBase::isSectionLive() const
{
    return onParam == nullptr || isSectionOn();
}

// Children are touched only when the live state flips, so one added while the section is off keeps
// its own state until the next flip.
void SectionBase::updateSectionInteractivityAndLook()
{
    const auto nowLive = isSectionLive();
    if (nowLive == live)
        return;
    live = nowLive;

    for (auto* child : getChildren())
    {
        if (dynamic_cast<juce::Label*> (child) != nullptr)
        {
            child->setEnabled (true);
            child->setAlpha (live ? 1.0f : 0.84f);
        }
        else
        {
            child->setAlpha (1.0f);
            child->setEnabled (live);
        }
    }
}

void SectionBase::onFocusChanged (bool) {}

juce::String SectionBase::getTooltip()
{
    return tooltipText;
}

void SectionBase::updateLedTooltip (bool hovered)
{
    tooltipText = hovered ? title + ": " + (isSectionOn() ? "ON (click to bypass)" : "OFF (click to enable)") : juce::String();
}

void SectionBase::emitScopeEventTyped (ScopeFeed::OverlayKind kind, juce::String label, float loHz, float hiHz, float norm)
{
    if (onScopeEvent == nullptr)
        return;

    ScopeFeed::FocusEvent event;
    event.section = title;
    event.label = std::move (label);
    event.kind = kind;
    // centreHz and widthHz stay at 0, so a report with both limits at 0 describes no band. The
    // event is a local: a receiver must copy what it wants to keep.
    event.loHz = juce::jmax (loHz, 0.0f);
    event.hiHz = juce::jmax (hiHz, 0.0f);
    event.norm = juce::jlimit (0.0f, 1.0f, norm);
    event.timeSec = UiClock::current().highResolutionMs() * 0.001;
    onScopeEvent (event);
}

void SectionBase::emitScopeEvent (juce::String label, float loHz, float hiHz, float norm)
{
    emitScopeEventTyped (ScopeFeed::levelOrAutoText, std::move (label), loHz, hiHz, norm);
}

juce::Rectangle<int> SectionBase::switchWordBounds() const
{
    if (onParam == nullptr)
        return {};
    return SectionGeometry::of (getWidth(), getHeight()).pill().getSmallestIntegerContainer();
}

// The event may come from a child, with a position in that child's coordinates, so it is converted
// to the panel's first.
bool SectionBase::inSwitchZone (const juce::MouseEvent& e) const
{
    const auto position = getLocalPoint (e.eventComponent, e.getPosition());
    return SectionGeometry::of (getWidth(), getHeight()).ledZone().contains (position) || switchWordBounds().contains (position);
}

void SectionBase::repaintHeader()
{
    repaint (SectionGeometry::of (getWidth(), getHeight()).headerStrip().getIntersection (getLocalBounds()));
}

void SectionBase::focus()
{
    if (onSectionFocus != nullptr)
        onSectionFocus (sectionId);
}

void SectionBase::mouseMove (const juce::MouseEvent& e)
{
    const auto inside = inSwitchZone (e);
    // This also absorbs the second delivery of the panel's own events.
    if (inside == ledHovered)
        return;
    ledHovered = inside;
    updateLedTooltip (inside);
    setMouseCursor (inside ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaintHeader();
}

void SectionBase::mouseExit (const juce::MouseEvent&)
{
    if (! ledHovered)
        return;
    ledHovered = false;
    ledPressed = false;
    tooltipText.clear();
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaintHeader();
}

// A press on the panel's own surface arrives twice, so both callbacks must tolerate repeats.
void SectionBase::mouseDown (const juce::MouseEvent& e)
{
    if (onSectionPressed != nullptr)
        onSectionPressed (sectionId);
    focus();
    ledPressed = inSwitchZone (e);
}

void SectionBase::mouseDrag (const juce::MouseEvent&)
{
    focus();
}

void SectionBase::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
    // The turn is not passed on to the parent.
    focus();
}

void SectionBase::mouseUp (const juce::MouseEvent& e)
{
    if (onLedClicked == nullptr)
        return;
    // The panel hears its own events twice (as the component and as its own listener): the first release ends the
    // press, so a click fires once.
    const auto clicked = ledPressed && inSwitchZone (e);
    ledPressed = false;
    if (clicked)
    {
        onLedClicked();
        // Runs after the handler so that the text reflects the parameter as the handler left it.
        // The panel must therefore outlive the call.
        updateLedTooltip (true);
    }
}
