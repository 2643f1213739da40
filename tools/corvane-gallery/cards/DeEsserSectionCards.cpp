#include "SectionPanelCards.h"

#include "parameters/ParameterIds.h"
#include "ui/sections/DeEsserSection.h"

// The De-Esser panel over parameters of its own: its closed and advanced views, an AUTO pass listening, and off.
namespace
{
using namespace ParameterIds;

struct DeEsserValues
{
    bool on = true;
    bool advancedOpen = false;
    bool delta = false;
};

/** The panel, with an AUTO pass under way when asked: its chip filled as far as the pass has heard voice. */
class DeEsserPanelCard : public SectionPanelCards::PanelOnItsTree<DeEsserSection>
{
public:
    DeEsserPanelCard (DeEsserValues v, float listenedFraction)
        : PanelOnItsTree ({ { deesserOn, v.on ? 1.0f : 0.0f }, { deesserAmount, 0.32f }, { deesserFreqHz, 6800.0f }, { deesserWidth, 0.55f }, { deesserSens, 0.4f }, { deesserReleaseMs, 75.0f }, { deesserAdvOpen, v.advancedOpen ? 1.0f : 0.0f }, { deesserDelta, v.delta ? 1.0f : 0.0f } })
    {
        if (listenedFraction <= 0.0f)
            return;
        getPanel().requestAutoAnalyze();
        getPanel().getAutoChip().progress = listenedFraction;
    }
};

std::function<std::unique_ptr<juce::Component>()> deEsserPanel (DeEsserValues v, float listenedFraction = 0.0f)
{
    return [=]
    { return std::make_unique<DeEsserPanelCard> (v, listenedFraction); };
}
} // namespace

void addDeEsserSectionCards (GalleryCards& cards)
{
    SectionPanelCards::addRow (cards, "De-Esser: closed, advanced view open with DELTA lit, AUTO listening", { deEsserPanel ({}), deEsserPanel ({ true, true, true }), deEsserPanel ({}, 0.45f) });
    SectionPanelCards::addRow (cards, "De-Esser switched off: closed, advanced view open", { deEsserPanel ({ false }), deEsserPanel ({ false, true }) });
}
