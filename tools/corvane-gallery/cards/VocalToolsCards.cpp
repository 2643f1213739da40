#include "GalleryCard.h"
#include "StoppedClock.h"
#include "ThemedCard.h"

#include "bridge/MeterDataBus.h"
#include "parameters/ParameterIds.h"
#include "support/ParameterTreeHost.h"
#include "ui/rig/ManualUiPointer.h"
#include "ui/suite/EffectsWindowContent.h"
#include "ui/suite/FloatingToolsWindow.h"

#include <functional>

// The whole content of the Vocal Tools window at its standard size, over parameters of its own, in its window and
// alone, and its header's beat screen still and on the beat.
namespace
{
namespace Id = ParameterIds;

constexpr int contentWidth = 818;
constexpr int contentHeight = 620;

using ContentPreparation = std::function<void (EffectsWindowContent&)>;

/** The content over a parameter tree of its own: tuning on, Delay shown and on with the suite master, Reverb on; the
    preparation runs before it is shown. */
class VocalToolsOnItsTree : public juce::Component
{
public:
    explicit VocalToolsOnItsTree (bool advanced, const ContentPreparation& prepare = nullptr)
    {
        for (const auto* id : { Id::tuningOn, Id::effectOn, Id::effectDelayOn, Id::effectReverbOn })
            host.parameter (id).setValueNotifyingHost (1.0f);
        auto& type = host.parameter (Id::effectType);
        type.setValueNotifyingHost (type.convertTo0to1 (2.0f));
        content = std::make_unique<EffectsWindowContent> (host.tree, bus);
        if (advanced)
            content->viewToggle.setToggleState (true, juce::sendNotificationSync);
        content->setSize (contentWidth, contentHeight);
        if (prepare)
            prepare (*content);
        addAndMakeVisible (*content);
    }

    void resized() override { content->setBounds (getLocalBounds()); }

private:
    ParameterTreeHost host;
    MeterDataBus bus;
    std::unique_ptr<EffectsWindowContent> content;
};

/** The content as the window shows it, under the window's title bar, drawn by the card's look and feel. */
class VocalToolsInItsWindow : public juce::Component
{
public:
    VocalToolsInItsWindow()
    {
        window.setDropShadowEnabled (false);
        window.setContentNonOwned (&content, false);
        addAndMakeVisible (window);
    }

    void resized() override { window.setBounds (getLocalBounds()); }

private:
    VocalToolsOnItsTree content { false };
    FloatingToolsWindow window; // lets go of the content before it goes
};

void addContent (GalleryCards& cards, const juce::String& title, bool advanced, int height = contentHeight, ContentPreparation prepare = nullptr)
{
    cards.push_back ({ title, contentWidth, height, [advanced, prepare]
                       {
                           auto card = std::make_unique<ThemedCard>();
                           card->add (std::make_unique<VocalToolsOnItsTree> (advanced, prepare), { 0, 0, contentWidth, contentHeight });
                           return card;
                       } });
}

/** Runs the content's ticks on a stopped clock that moves with them: the sweep's first ticks, then a few on the
    downbeat of a transport playing at 120 bpm. */
ContentPreparation ticks (int sweepTicks, int beatTicks)
{
    return [sweepTicks, beatTicks] (EffectsWindowContent& content)
    {
        StoppedClock clock;
        const UiClock::Replacement replacement (clock);
        for (int tick = 0; tick < sweepTicks + beatTicks; ++tick)
        {
            if (tick == sweepTicks)
                content.beatInfoProvider = [&clock]
                { return HeaderBar::BeatInfo { 120.0, 0.0, true, clock.millisecondCounter() }; };
            clock.nowMs += 50.0;
            UiTick::run (content);
        }
        content.beatInfoProvider = nullptr;
    };
}

/** Rests the pointer on the AMOUNT knob for ten ticks (500 ms): its tooltip bubble shows. */
void restOnAmount (EffectsWindowContent& content)
{
    StoppedClock clock;
    const UiClock::Replacement replacement (clock);
    ManualUiPointer pointer;
    pointer.moveTo (content, content.amountKnob.getBounds().getCentre());
    for (int tick = 0; tick < 10; ++tick)
    {
        clock.nowMs += 50.0;
        UiTick::run (content);
    }
}
} // namespace

void addVocalToolsCards (GalleryCards& cards)
{
    cards.push_back ({ "Vocal Tools window, 820 x 650: its 28 px title bar and close button drawn by the look and feel over the content",
                       FloatingToolsWindow::width, FloatingToolsWindow::height, []
                       {
                           auto card = std::make_unique<ThemedCard>();
                           card->add (std::make_unique<VocalToolsInItsWindow>(), { 0, 0, FloatingToolsWindow::width, FloatingToolsWindow::height });
                           return card;
                       } });
    addContent (cards, "Vocal Tools window content, Essentials view: tuning on, Delay shown and on, Reverb on", false);
    addContent (cards, "Vocal Tools window content, Advanced view", true);
    addContent (cards, "Vocal Tools window content after the suite preset \"Natural Space\"", false, contentHeight, [] (EffectsWindowContent& content)
                { content.suitePresetBox.setSelectedId (2, juce::sendNotificationSync); });
    addContent (cards, "Vocal Tools window content after the delay preset \"Dark Echo\", Advanced view", true, contentHeight, [] (EffectsWindowContent& content)
                { content.effects.delayPresetBox.setSelectedId (5, juce::sendNotificationSync); });
    addContent (cards, "Vocal Tools header: the beat screen still, its sweep 0.4 of the way across", false, 72, ticks (32, 0));
    addContent (cards, "Vocal Tools header: the beat screen on four ticks at a downbeat at 120 bpm", false, 72, ticks (28, 4));
    addContent (cards, "Vocal Tools window content: the tooltip bubble of the AMOUNT knob after the pointer rested on it", false, contentHeight, restOnAmount);
}
