#include "SectionPanelCards.h"

#include "parameters/ParameterIds.h"
#include "ui/sections/EqSection.h"

// The EQ panel over parameters of its own: each job switched on and off, and the AUTO chip of a listening pass.
namespace
{
using namespace ParameterIds;

/** An EQ panel showing the job, its knobs turned away from their defaults. */
class EqPanelCard : public SectionPanelCards::PanelOnItsTree<EqSection>
{
public:
    EqPanelCard (EqJob job, bool on, float listeningProgress)
        : PanelOnItsTree ({ { eqOn, on ? 1.0f : 0.0f }, { eqMode, (float) ((int) job - 1) }, { body, 0.25f }, { clarity, -0.125f }, { air, 0.5f }, { mud, 0.4f }, { box, 0.2f }, { cleanupTune, -0.15f }, { cleanupQ, 1.4f }, { eqColourWarmth, 0.3f }, { eqColourHoney, 0.5f }, { eqColourBite, 0.0f }, { eqColourSilk, 0.7f }, { eqColourCharacter, 1.0f } })
    {
        if (listeningProgress < 0.0f)
            return;
        // The pass as it shows a while after its start, held still for the picture.
        auto& chip = getPanel().getAutoChip();
        getPanel().setAutoDetectListening (true, "AUTO");
        chip.stopSweep();
        chip.progress = listeningProgress;
    }
};

std::function<std::unique_ptr<juce::Component>()> eqPanel (EqJob job, bool on = true, float listeningProgress = -1.0f)
{
    return [=]
    { return std::make_unique<EqPanelCard> (job, on, listeningProgress); };
}
} // namespace

void addEqSectionCards (GalleryCards& cards)
{
    SectionPanelCards::addRow (cards, "EQ jobs: Tone, Cleanup, Colour (Dirty)", { eqPanel (EqJob::tone), eqPanel (EqJob::cleanup), eqPanel (EqJob::colour) });
    SectionPanelCards::addRow (cards, "EQ switched off: Tone, Cleanup, Colour", { eqPanel (EqJob::tone, false), eqPanel (EqJob::cleanup, false), eqPanel (EqJob::colour, false) });
    SectionPanelCards::addRow (cards, "EQ AUTO listening: Tone at 40 %, Cleanup swept full, Colour switched off", { eqPanel (EqJob::tone, true, 0.4f), eqPanel (EqJob::cleanup, true, 1.0f), eqPanel (EqJob::colour, false, 0.4f) });
}
