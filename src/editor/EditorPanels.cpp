#include "editor/EditorPanels.h"

EditorPanels::EditorPanels (juce::AudioProcessorValueTreeState& parameters)
    : input (parameters),
      panels { &input, &clean, &micPre, &eq, &deEsser, &dynamics, &tape, &output }
{
    for (size_t i = 0; i < panels.size(); ++i)
    {
        panels[i]->sectionId = (SectionID) i;
        shownLive[i] = panels[i]->isSectionLive();
    }
}

void EditorPanels::repaintSwitchedPanels()
{
    for (size_t i = 0; i < panels.size(); ++i)
    {
        const auto live = panels[i]->isSectionLive();
        if (live == shownLive[i])
            continue;
        shownLive[i] = live;
        panels[i]->repaint();
    }
}
