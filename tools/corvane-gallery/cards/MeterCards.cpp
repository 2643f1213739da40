#include "GalleryCard.h"
#include "StoppedClock.h"

#include "ui/displays/MeterStrip.h"
#include "ui/theme/HeaderLook.h"

#include <cmath>

// The meter strip with its status panel, readouts and level bars, on a stopped clock after the screens' power-on
// static.
namespace
{
constexpr float meterTickSeconds = 1.0f / 30.0f;

template <typename Widget>
void addSettledMeter (GalleryCards& cards, juce::String title, int width, int height, typename OnStoppedClock<Widget>::Preparation prepare)
{
    cards.push_back ({ std::move (title), width, height, [prepare]
                       { return std::make_unique<OnStoppedClock<Widget>> (settledMs, prepare); },
                       HeaderLook::metalBaseTop });
}

/** A status panel that has heard the same peak (linear) for long enough to settle on it. */
void addStatusPanel (GalleryCards& cards, const juce::String& title, float peak)
{
    addSettledMeter<StatusPanelComponent> (cards, "Status panel, " + title, 140, 78, [peak] (StatusPanelComponent& panel, StoppedClock&)
                                           {
                                          for (int i = 0; i < 400; ++i)
                                              panel.update (peak, peak, meterTickSeconds); });
}

/** Level bars that have heard a level (dB) on the left and 2 dB less on the right long enough to settle on it. */
void addLevelBars (GalleryCards& cards, float db)
{
    addSettledMeter<LevelBarsComponent> (cards, "Level bars, " + juce::String (db, 0) + " dB", 140, 400, [db] (LevelBarsComponent& bars, StoppedClock&)
                                         {
                                        const auto left = std::pow (10.0f, db / 20.0f), right = std::pow (10.0f, (db - 2.0f) / 20.0f);
                                        for (int i = 0; i < 200; ++i)
                                            bars.setLevelsWithDt (meterTickSeconds, left, right); });
}

/** A strip reading meters of its own: a voice a little below -6 dBFS at the input, louder at the output. */
class StripWithMeters final : public juce::Component
{
public:
    StripWithMeters()
    {
        meters.inputPeakLeft = 0.42f;
        meters.inputPeakRight = 0.38f;
        meters.inputRmsLeft = meters.inputRmsRight = 0.12f;
        meters.inputLufs = -19.4f;
        meters.inputLufsReady = true;
        strip.setGlobalMeters (&meters);
        addAndMakeVisible (strip);
    }

    void resized() override { strip.setBounds (getLocalBounds()); }

    MeterReadings meters;
    MeterStrip strip;
};
} // namespace

void addMeterCards (GalleryCards& cards)
{
    addStatusPanel (cards, "+12.0 dB", 0.25119f);
    addStatusPanel (cards, "+4.2 dB, blended", 0.61660f);
    addStatusPanel (cards, "+1.8 dB, orange", 0.81283f);
    addSettledMeter<StatusPanelComponent> (cards, "Status panel, CLIP", 140, 78, [] (StatusPanelComponent& panel, StoppedClock&)
                                           { panel.update (1.0f, 0.2f, meterTickSeconds); });

    addSettledMeter<MeterStrip::ReadoutsComponent> (cards, "Meter readouts, IN", 140, 116, [] (MeterStrip::ReadoutsComponent& readouts, StoppedClock&)
                                                    { readouts.show ({ MeterStrip::Source::input, true, { 0.12f, 0.42f, 0.0f, 0.0f }, true, -19.4f }); });
    addSettledMeter<MeterStrip::ReadoutsComponent> (cards, "Meter readouts, no meters", 140, 116, [] (MeterStrip::ReadoutsComponent&, StoppedClock&) {});

    for (const auto db : { -30.0f, -6.0f, 0.0f, 4.0f })
        addLevelBars (cards, db);
    cards.push_back ({ "Level bars, CV_METER_TEST_MODE 1", 140, 400, []
                       { return std::make_unique<OnStoppedClock<LevelBarsComponent>> (settledMs, nullptr, "CV_METER_TEST_MODE", "1"); },
                       HeaderLook::metalBaseTop });

    addSettledMeter<StripWithMeters> (cards, "Meter strip, IN, after 3 s of voice", 160, 560, [] (StripWithMeters& card, StoppedClock& clock)
                                      {
                                     for (int i = 0; i < 90; ++i)
                                     {
                                         clock.nowMs += 1000.0 / 30.0;
                                         UiTick::run (card.strip);
                                     } });
}
