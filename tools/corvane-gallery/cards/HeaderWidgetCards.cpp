#include "GalleryCard.h"

#include "ui/common/UiClock.h"
#include "ui/theme/CvCrt.h"
#include "ui/theme/HeaderLook.h"
#include "ui/widgets/PocketComponent.h"

#include <cstdlib>

// The header's pocket, its rockers and its status screen, and the CRT screen kit they share, on a stopped clock.
namespace
{
/** Long enough after start-up for the power-on effects to be over. */
constexpr double settled = 2000.0;

/** A clock that shows the time a card asks for. */
class StoppedClock final : public UiClock
{
public:
    juce::uint32 millisecondCounter() const override { return (juce::uint32) (juce::int64) nowMs; }
    double highResolutionMs() const override { return nowMs; }
    double nowMs = 100000.0;
};

/** A widget made and painted on a stopped clock, which the card moves on by a time before it is painted. */
template <typename Widget>
class OnStoppedClock final : public juce::Component
{
public:
    OnStoppedClock (double paintedAfterMs, const std::function<void (Widget&, StoppedClock&)>& prepare)
    {
        prepare (widget, clock);
        clock.nowMs += paintedAfterMs;
        addAndMakeVisible (widget);
    }
    void resized() override { widget.setBounds (getLocalBounds()); }

private:
    StoppedClock clock;
    UiClock::Replacement replacement { clock };
    Widget widget;
};

template <typename Widget>
void addStopped (
    GalleryCards& cards, juce::String title, int width, int height, double paintedAfterMs, std::function<void (Widget&, StoppedClock&)> prepare = [] (Widget&, StoppedClock&) {})
{
    cards.push_back ({ std::move (title), width, height, [paintedAfterMs, prepare]
                       { return std::make_unique<OnStoppedClock<Widget>> (paintedAfterMs, prepare); },
                       HeaderLook::metalBaseTop });
}

/** The pointer resting over a component. */
void hover (juce::Component& component)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> centre { 10.0f, 10.0f };
    component.mouseEnter ({ juce::Desktop::getInstance().getMainMouseSource(), centre, {}, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &component, &component, now, centre, now, 0, false });
}

/** A CRT readout painted with the kit, noise switched on while it paints. */
class NoisyScreen final : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        const char* previous = std::getenv ("CV_SCREEN_NOISE");
        const juce::String kept = previous != nullptr ? juce::String (previous) : juce::String();
        ::setenv ("CV_SCREEN_NOISE", "1", 1);

        CvCrt::Style style;
        style.noiseAlpha = 0.08f;
        const auto layout = CvCrt::drawCrtScreenBase (g, getLocalBounds().toFloat(), style);
        CvCrt::drawValueText (g, layout.content.withHeight (30.0f), "-14.2 LUFS", 18.0f, style.text, true);
        CvCrt::drawTextLine (g, layout.content.withTrimmedTop (34.0f).withHeight (16.0f), "INTEGRATED", 10.0f, juce::Justification::centred, style.textDim, false);
        CvCrt::drawCrtOverlays (g, layout.glass, style);

        if (previous != nullptr)
            ::setenv ("CV_SCREEN_NOISE", kept.toRawUTF8(), 1);
        else
            ::unsetenv ("CV_SCREEN_NOISE");
    }
};
} // namespace

void addHeaderWidgetCards (GalleryCards& cards)
{
    addStopped<StatusScreenComponent> (cards, "Status screen, LIVE", 180, 44, settled);
    addStopped<StatusScreenComponent> (cards, "Status screen, POST, hovered", 180, 44, settled, [] (StatusScreenComponent& screen, StoppedClock&)
                                       {
                                           screen.primaryText = "HIGH QUALITY";
                                           screen.secondaryText = "OS 2X";
                                           screen.clickable = true;
                                           hover (screen); });
    addStopped<StatusScreenComponent> (cards, "Status screen, channel-mode overlay", 180, 44, 300.0, [] (StatusScreenComponent& screen, StoppedClock& clock)
                                       {
                                           clock.nowMs += settled;
                                           screen.showOverlay ("MODE: MONO", 800); });
    addStopped<StatusScreenComponent> (cards, "Status screen, mid-ramp (150 ms)", 180, 44, 150.0);

    for (const auto height : { 200, 160, 120 })
        addStopped<PocketComponent> (cards, "Pocket, " + juce::String (height) + " px", 240, height, settled);

    addStopped<RockerSwitch> (cards, "Rocker, channel style, left", 180, 30, 0.0, [] (RockerSwitch& rocker, StoppedClock&)
                              {
                                  rocker.leftLabel = "MONO";
                                  rocker.rightLabel = "STEREO"; });
    addStopped<RockerSwitch> (cards, "Rocker, mode style, right", 180, 30, 0.0, [] (RockerSwitch& rocker, StoppedClock&)
                              {
                                  rocker.leftLabel = "LIVE";
                                  rocker.rightLabel = "POST";
                                  rocker.variant = 1;
                                  rocker.isLeft = false; });

    cards.push_back ({ "CRT screen, noise on", 220, 90, []
                       { return std::make_unique<NoisyScreen>(); },
                       HeaderLook::metalBaseTop });
}
