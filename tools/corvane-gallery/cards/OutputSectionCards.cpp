/*
 * Registers one card of six small meters and one row of three panels, all built by factories
 * stored with the cards. Except for the idle well, a meter gets its look by simulation: a
 * reduction is set, then a clock is moved on by hand and a UI tick run, many times over. How far a
 * meter has moved thus depends on the count of ticks.
 */
#include "SectionPanelCards.h"
#include "StoppedClock.h"

#include "editor/OutputPanelFeed.h"
#include "parameters/ParameterIds.h"
#include "ui/sections/GrMeterWell.h"
#include "ui/sections/OutputSection.h"

// The gain-reduction meter in its states, and the Output panel in both views.
namespace
{
using namespace ParameterIds;

constexpr double tickMs = 16.0;

/** Runs the well's ticks toward a reduction, the clock moving with them. */
void reduce (GrMeterWell& well, StoppedClock& clock, float reductionDb, int ticks)
{
    // The target is a share of 24 dB, so 6 dB gives 0.25 and 12 dB gives 0.5. It must agree with
    // the value in dB set beside it.
    well.target = reductionDb / 24.0f;
    well.reductionDb = reductionDb;
    for (int tick = 0; tick < ticks; ++tick)
    {
        clock.nowMs += tickMs;
        UiTick::run (well);
    }
}

/** A well that fell back to a reduction from a deeper one a moment ago: its peak line still holds above it. */
OnStoppedClock<GrMeterWell>::Preparation fellBackTo (float reductionDb, float fromDb, bool active = true)
{
    return [=] (GrMeterWell& well, StoppedClock& clock)
    {
        well.active = active;
        // 30 ticks of 16 ms hold the deeper reduction for 480 ms, then 25 ticks give 400 ms at the
        // shallower one. A much longer second run would let the peak line fall as well.
        reduce (well, clock, fromDb, 30);
        reduce (well, clock, reductionDb, 25);
    };
}

struct WellInCard
{
    juce::String caption;
    int width, height;
    OnStoppedClock<GrMeterWell>::Preparation prepare;
};

void addWells (GalleryCards& cards)
{
    const std::vector<WellInCard> wells = {
        { "idle", 30, 67, {} },
        { "6 dB", 30, 67, fellBackTo (6.0f, 12.0f) },
        { "18 dB", 30, 67, fellBackTo (18.0f, 22.0f) },
        { "inactive", 30, 67, fellBackTo (6.0f, 12.0f, false) },
        { "compact", 20, 40, fellBackTo (9.0f, 15.0f) },
        { "compact, inactive", 20, 40, fellBackTo (9.0f, 15.0f, false) },
    };
    constexpr int spacing = 60;
    // Six wells make the card 60 * 6 + 20 = 380 px wide, the last one starting at x = 320. The
    // factory copies the list, since the local one ends with this function.
    cards.push_back ({ "GR meter: idle, 6 dB, 18 dB, inactive; compact live, inactive",
                       spacing * (int) wells.size() + 20,
                       90,
                       [wells]
                       {
                           auto card = std::make_unique<ThemedCard>();
                           int x = 20;
                           for (const auto& well : wells)
                           {
                               card->add (std::make_unique<OnStoppedClock<GrMeterWell>> (0.0, well.prepare), { x, 10, well.width, well.height });
                               x += spacing;
                           }
                           return card;
                       },
                       panelBackdrop });
}

/** An Output panel whose meter shows a reduction. */
class OutputPanelCard : public SectionPanelCards::PanelOnItsTree<OutputSection>
{
public:
    OutputPanelCard (const SectionPanelCards::Values& values, float reductionDb) : PanelOnItsTree (values)
    {
        // Both locals end with the constructor, so the 40 ticks, 640 ms in all, have to run here.
        StoppedClock clock;
        const UiClock::Replacement replacement (clock);
        // The feed takes the reduction negated: 6 dB goes in as -6.
        OutputPanelFeed::apply (getPanel(), { true, true, -reductionDb, 1.0f });
        for (int tick = 0; tick < 40; ++tick)
        {
            clock.nowMs += tickMs;
            UiTick::run (getPanel().getMeter());
        }
    }
};

std::function<std::unique_ptr<juce::Component>()> outputPanel (bool on, bool advanced, float reductionDb = 0.0f)
{
    return [=]
    { return std::make_unique<OutputPanelCard> (SectionPanelCards::Values { { outputOn, on ? 1.0f : 0.0f }, { limiterAdvOpen, advanced ? 1.0f : 0.0f }, { outputGainDb, -1.5f }, { outputLoudness, 3.0f } }, reductionDb); };
}
} // namespace

void addOutputSectionCards (GalleryCards& cards)
{
    addWells (cards);
    SectionPanelCards::addRow (cards, "Output: basic view limiting 6 dB, advanced view, switched off", { outputPanel (true, false, 6.0f), outputPanel (true, true), outputPanel (false, false) });
}
