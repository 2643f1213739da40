#pragma once

#include "bridge/EditorContext.h"
#include "ui/sections/CleanSection.h"
#include "ui/sections/DeEsserSection.h"
#include "ui/sections/DynamicsSection.h"
#include "ui/sections/EqSection.h"
#include "ui/sections/InputSection.h"
#include "ui/sections/MicPreSection.h"
#include "ui/sections/OutputSection.h"
#include "ui/sections/TapeSection.h"
#include "ui/widgets/SectionBase.h"

#include <array>

/**
    The editor's eight section panels, built in one place in signal order with the processor's parameter tree, each
    with its SectionID; the Clean panel also follows the processor's track analyses. A section whose panel does not exist yet is a plain panel with its title. Owned by the editor,
    which adds them as its children and sets their hooks. Message thread only.
*/
class EditorPanels
{
public:
    EditorPanels (juce::AudioProcessorValueTreeState& parameters, const EditorContext::Analyses& analyses);

    static constexpr int count = 8;

    InputSection input;

    CleanSection clean;

    MicPreSection micPre;

    DeEsserSection deEsser;

    EqSection eq;

    DynamicsSection dynamics;

    TapeSection tape;

    OutputSection output;

    /** The panels in signal order: Input, Clean, Mic Pre, EQ, De-Esser, Dynamics, Tape, Output. */
    const std::array<SectionBase*, count>& inSignalOrder() const noexcept { return panels; }

    /** Repaints each panel whose section was switched on or off since the panel last drew its state. */
    void repaintSwitchedPanels();

private:
    std::array<SectionBase*, count> panels;
    std::array<bool, count> shownLive;

    JUCE_DECLARE_NON_COPYABLE (EditorPanels)
};
