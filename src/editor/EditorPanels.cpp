/*
 * Builds the panels, numbers them by their place in the signal order and remembers each one's on
 * or off state, so that a later check repaints just those that changed.
 */
#include "editor/EditorPanels.h"

EditorPanels::EditorPanels (juce::AudioProcessorValueTreeState& parameters, const EditorContext::Analyses& analyses)
    : input (parameters),
      clean (parameters),
      micPre (parameters),
      deEsser (parameters),
      eq (parameters),
      dynamics (parameters),
      tape (parameters),
      output (parameters),
      panels { &input, &clean, &micPre, &eq, &deEsser, &dynamics, &tape, &output }
{
    for (size_t i = 0; i < panels.size(); ++i)
    {
        // The index is cast to the ID, so SectionID must count in the order of this list, where EQ
        // precedes De-Esser although deEsser is declared first.
        panels[i]->sectionId = (SectionID) i;
        shownLive[i] = panels[i]->isSectionLive();
    }
    clean.setAnalyzers (analyses);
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
