/*
 * Adds cards for the small header widgets, most of them held at a chosen moment so that an
 * animated widget gives a repeatable picture. addStoppedHeaderWidget wraps a widget in
 * OnStoppedClock together with a paint time and an optional preparation that sets its fields or
 * moves the clock. The CRT readout and the mascot's bubble have small components of their own
 * here, because they need painting code or a laid-out size before they show anything.
 */
#include "GalleryCard.h"
#include "StoppedClock.h"

#include "ui/theme/CvCrt.h"
#include "ui/theme/HeaderLook.h"
#include "ui/widgets/CatBubbleComponent.h"
#include "ui/widgets/PocketComponent.h"

// The header's pocket, its rockers and its status screen, and the CRT screen kit they share, on a stopped clock; the
// mascot's bubble that points at the header's logo mark.
namespace
{
// Widget appears only in a nested type, so it cannot be deduced and each caller names it. That
// also lets a plain lambda convert to the Preparation type. Without one, the widget is shown as
// constructed.
template <typename Widget>
void addStoppedHeaderWidget (
    GalleryCards& cards, juce::String title, int width, int height, double paintedAfterMs, typename OnStoppedClock<Widget>::Preparation prepare = {})
{
    cards.push_back ({ std::move (title), width, height, [paintedAfterMs, prepare]
                       { return std::make_unique<OnStoppedClock<Widget>> (paintedAfterMs, prepare); },
                       HeaderLook::metalBaseTop });
}

/** The pointer resting over a component. */
void hover (juce::Component& component)
{
    // Calls the component's mouseEnter directly with a made-up event, so its hover handling runs
    // while the real pointer stays where it is. Code that asks JUCE where the mouse is will not
    // see this hover.
    const auto now = juce::Time::getCurrentTime();
    // A fixed point 10 pixels in from the component's top left, whatever its size.
    const juce::Point<float> centre { 10.0f, 10.0f };
    component.mouseEnter ({ juce::Desktop::getInstance().getMainMouseSource(), centre, {}, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &component, &component, now, centre, now, 0, false });
}

/** A CRT readout painted with the kit. */
class CrtReadout final : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        CvCrt::Style style;
        style.noiseAlpha = 0.08f;
        // The base comes first because it returns the layout: the text goes into its content area,
        // and the overlays cover its glass. They are drawn last so that they lie over the text as
        // well.
        const auto layout = CvCrt::drawCrtScreenBase (g, getLocalBounds().toFloat(), style);
        CvCrt::drawValueText (g, layout.content.withHeight (30.0f), "-14.2 LUFS", 18.0f, style.text, true);
        // The label starts at 34, 4 pixels below the 30-pixel value row, and ends at 50, so the
        // content area must be at least that high.
        CvCrt::drawTextLine (g, layout.content.withTrimmedTop (34.0f).withHeight (16.0f), "INTEGRATED", 10.0f, juce::Justification::centred, style.textDim, false);
        CvCrt::drawCrtOverlays (g, layout.glass, style);
    }
};
/** The mascot's bubble, its tail down to an anchor near the card's bottom left. */
class MascotBubble final : public juce::Component
{
public:
    MascotBubble() { addChildComponent (bubble); }
    // Shown from here rather than from the constructor because the anchor depends on the height,
    // which is still zero there. On the 170-pixel card the tail points at (48, 162). A further
    // resize shows the bubble again with a new anchor.
    void resized() override { bubble.show ("Tape stage engaged. Nothing here rides vocal gain.", 7000, { 48, getHeight() - 8 }); }

private:
    CatBubbleComponent bubble;
};
} // namespace

void addHeaderWidgetCards (GalleryCards& cards)
{
    addStoppedHeaderWidget<StatusScreenComponent> (cards, "Status screen, LIVE", 180, 44, settledMs);
    addStoppedHeaderWidget<StatusScreenComponent> (cards, "Status screen, POST, hovered", 180, 44, settledMs, [] (StatusScreenComponent& screen, StoppedClock&)
                                                   {
                                           screen.primaryText = "HIGH QUALITY";
                                           screen.secondaryText = "OS 2X";
                                           screen.clickable = true;
                                           // Comes last, so the screen already has its texts and
                                           // is clickable when the mouse enters.
                                           hover (screen); });
    addStoppedHeaderWidget<StatusScreenComponent> (cards, "Status screen, channel-mode overlay", 180, 44, 300.0, [] (StatusScreenComponent& screen, StoppedClock& clock)
                                                   {
                                           // The clock moves on before the overlay starts, so the
                                           // overlay's 800 ms count from the later time. The
                                           // card's paint time of 300 ms is shorter than that.
                                           clock.nowMs += settledMs;
                                           screen.showOverlay ("MODE: MONO", 800); });
    // Painted at 150 ms instead of settledMs, to catch the screen before it has settled.
    addStoppedHeaderWidget<StatusScreenComponent> (cards, "Status screen, mid-ramp (150 ms)", 180, 44, 150.0);

    for (const auto height : { 200, 160, 120 })
        addStoppedHeaderWidget<PocketComponent> (cards, "Pocket, " + juce::String (height) + " px", 240, height, settledMs);

    addStoppedHeaderWidget<RockerSwitch> (cards, "Rocker, channel style, left", 180, 30, 0.0, [] (RockerSwitch& rocker, StoppedClock&)
                                          {
                                  rocker.leftLabel = "MONO";
                                  rocker.rightLabel = "STEREO"; });
    addStoppedHeaderWidget<RockerSwitch> (cards, "Rocker, mode style, right", 180, 30, 0.0, [] (RockerSwitch& rocker, StoppedClock&)
                                          {
                                  rocker.leftLabel = "LIVE";
                                  rocker.rightLabel = "POST";
                                  rocker.variant = 1;
                                  rocker.isLeft = false; });

    // The readout has nothing to prepare, so the preparation is null and only the switch and its
    // value follow.
    cards.push_back ({ "CRT screen, noise on", 220, 90, []
                       { return std::make_unique<OnStoppedClock<CrtReadout>> (0.0, nullptr, "CV_SCREEN_NOISE", "1"); },
                       HeaderLook::metalBaseTop });

    cards.push_back ({ "Mascot comment bubble", 300, 170, []
                       { return std::make_unique<MascotBubble>(); },
                       HeaderLook::metalBaseTop });
}
