#include "GalleryCard.h"
#include "StoppedClock.h"
#include "ThemedCard.h"

#include "bridge/MeterDataBus.h"
#include "parameters/ParameterIds.h"
#include "support/ParameterTreeHost.h"
#include "ui/common/UiTick.h"
#include "ui/suite/EffectsWindowContent.h"

// The tuning panel of the Vocal Tools window while it lives: Find Key counting down and finding nothing, the readout
// on the meter data bus, and the status chip in each of its states.
namespace
{
namespace Id = ParameterIds;

constexpr int toolsContentHeight = 620;
constexpr int bandTop = 60; // the band of the content the cards show: the tuning panel and a little around it
constexpr int bandHeight = 222;

/** What the card's content is given before it is painted: its parameters, the bus and ticks on a stopped clock. */
struct Scene
{
    bool tuningOn = true;
    int mode = 1;
    bool findKey = false;
    double listenedMs = 0.0;
    float hz = 0.0f, target = -1.0f, confidence = 0.0f, correction = 0.0f, activity = 0.0f;
};

class TuningPanelBand : public juce::Component
{
public:
    TuningPanelBand (const Scene& scene, int width)
    {
        host.parameter (Id::tuningOn).setValueNotifyingHost (scene.tuningOn ? 1.0f : 0.0f);
        auto& mode = host.parameter (Id::mode);
        mode.setValueNotifyingHost (mode.convertTo0to1 ((float) scene.mode));
        bus.tuningPitchHz = scene.hz;
        bus.tuningTargetNote = scene.target;
        bus.tuningConfidence = scene.confidence;
        bus.tuningCorrection = scene.correction;
        bus.tuningActivity = scene.activity;

        content = std::make_unique<EffectsWindowContent> (host.tree, bus);
        content->setBounds (0, -bandTop, width, toolsContentHeight);
        if (scene.findKey)
            content->findKeyButton.onClick();
        for (double ms = 0.0; ms < scene.listenedMs || ms == 0.0; ms += 50.0)
        {
            clock.nowMs += 50.0;
            UiTick::run (*content);
        }
        addAndMakeVisible (*content);
    }

private:
    StoppedClock clock;
    UiClock::Replacement replacement { clock };
    ParameterTreeHost host;
    MeterDataBus bus;
    std::unique_ptr<EffectsWindowContent> content;
};

void addBand (GalleryCards& cards, const juce::String& title, const Scene& scene, int width = 818)
{
    cards.push_back ({ title, width, bandHeight, [scene, width]
                       {
                           auto card = std::make_unique<ThemedCard>();
                           card->add (std::make_unique<TuningPanelBand> (scene, width), { 0, 0, width, bandHeight });
                           return card;
                       } });
}
} // namespace

void addTuningPanelCards (GalleryCards& cards)
{
    Scene counting { true, 1, true, 3100.0, 446.0f, 69.0f, 0.74f, -0.42f, 0.6f };
    addBand (cards, "Vocal Tools tuning panel 862 px wide: Find Key counting down (\"5s\"), the readout on A4 with -0.42 st, \"Correcting\"", counting, 862);
    addBand (cards, "Vocal Tools tuning panel: Find Key found no key (\"No Key\"), tuning off, the readout at rest", { false, 1, true, 8200.0 });

    addBand (cards, "Vocal Tools status chip: \"Off\"", { false, 1 });
    addBand (cards, "Vocal Tools status chip: \"Live Safe\" (tuning on in LIVE)", { true, 0 });
    addBand (cards, "Vocal Tools status chip: \"Correcting\" (activity 0.07)", { true, 1, false, 0.0, 220.0f, 57.0f, 0.5f, 0.2f, 0.07f });
    addBand (cards, "Vocal Tools status chip: \"Listening\" (confidence 0.3)", { true, 1, false, 0.0, 220.0f, 57.0f, 0.3f });
    addBand (cards, "Vocal Tools status chip: \"Armed\"", { true, 1 });
}
