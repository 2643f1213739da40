#include "GalleryCard.h"
#include "StoppedClock.h"

#include "ui/theme/HeaderLook.h"
#include "ui/widgets/HeaderBar.h"

// The header bar as the editor shows it: still, on the beat, and with its debug outlines.
namespace
{
/** Runs the header's beat ticks on the downbeat, the clock moving with them. */
void onTheBeat (HeaderBar& header, StoppedClock& clock, int ticks)
{
    clock.nowMs += settledMs;
    header.beatInfoProvider = [&clock]
    { return HeaderBar::BeatInfo { 120.0, 0.0, true, clock.millisecondCounter() }; };
    for (int tick = 0; tick < ticks; ++tick)
        UiTick::run (header);
    header.beatInfoProvider = nullptr;
}

void addHeader (GalleryCards& cards, juce::String title, int beatTicks, const char* debugSwitch = nullptr)
{
    cards.push_back ({ std::move (title), 760, 190, [beatTicks, debugSwitch]
                       { return std::make_unique<OnStoppedClock<HeaderBar>> (
                             settledMs, [beatTicks] (HeaderBar& header, StoppedClock& clock)
                             { onTheBeat (header, clock, beatTicks); },
                             debugSwitch, "1"); },
                       HeaderLook::metalBaseTop });
}
} // namespace

void addHeaderBarCards (GalleryCards& cards)
{
    addHeader (cards, "Header bar, 760 x 190", 0);
    addHeader (cards, "Header bar on the beat (two ticks after the downbeat)", 2);
    addHeader (cards, "Header bar with CV_DEBUG_HEADER=1", 0, "CV_DEBUG_HEADER");
}
