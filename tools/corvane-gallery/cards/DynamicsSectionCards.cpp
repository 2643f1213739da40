#include "SectionPanelCards.h"

#include "parameters/ParameterIds.h"
#include "ui/sections/DynamicsSection.h"

// The Dynamics panel over parameters of its own: the normal view with each stage order, the advanced view, and both
// views switched off.
namespace
{
using namespace ParameterIds;

std::function<std::unique_ptr<juce::Component>()> dynamicsPanel (bool on, bool advanced, bool peakFirst)
{
    return [=]
    {
        return std::make_unique<SectionPanelCards::PanelOnItsTree<DynamicsSection>> (SectionPanelCards::Values {
            { dynamicsOn, on ? 1.0f : 0.0f },
            { dynAdvOpen, advanced ? 1.0f : 0.0f },
            { dynPeakFirst, peakFirst ? 1.0f : 0.0f },
            { dynStyle, 2.0f },
            { peak, 0.35f },
            { level, 0.5f },
            { dynMix, 0.8f },
            { peakRatio, 12.0f },
            { levelRatio, 2.5f } });
    };
}
} // namespace

void addDynamicsSectionCards (GalleryCards& cards)
{
    SectionPanelCards::addRow (cards, "Dynamics: Peak first, Level first (Input Push Hot), advanced view", { dynamicsPanel (true, false, true), dynamicsPanel (true, false, false), dynamicsPanel (true, true, true) });
    SectionPanelCards::addRow (cards, "Dynamics switched off: normal and advanced view", { dynamicsPanel (false, false, true), dynamicsPanel (false, true, true) });
}
