#pragma once

#include "bridge/EditorContext.h"
#include "editor/AutoPassEditorSide.h"
#include "ui/auto/ParameterGestureWriter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

class DynamicsSection;
class OutputSection;
class TapeSection;
struct MasterAutoRecord;

/**
    What the editor does for the Dynamics, Tape and Output panels: it decides and writes their accepted AUTO passes,
    points the scope at the input when a pass starts, and lets the mascot explain each pass once, say how it ended,
    and explain the Dynamics and Output advanced views and Tape LINK the first time they open or switch on.

    While Master AUTO runs, a pass's start is not explained and its end is only recorded for the run's summary; the
    advanced views and LINK are explained all the same. Output's AUTO, when the user clears a learned trim, puts the
    output trim back to unity. Message thread only.
*/
class DynamicsTapeOutputHooks
{
public:
    DynamicsTapeOutputHooks (juce::AudioProcessorValueTreeState& parameters, EditorActions& processorActions,
                             MasterAutoRecord& masterAutoRecord, AutoPassEditorSide editorSide);

    /** Sets the panels' hooks and the two passes' decisions. The Tape panel's overlay hook is the scope's own. */
    void installOn (DynamicsSection& dynamics, TapeSection& tape, OutputSection& output);

    static constexpr const char* dynamicsStartTip = "Dynamics AUTO listens to level, crest, and density, then sets both "
                                                    "stages, Flow, Parallel, timing, and slow average-reduction Auto Gain.";
    static constexpr const char* dynamicsSuccess = "Dynamics AUTO set both stages from the voice it heard. Tweak Peak, "
                                                   "Level, and Parallel from there; Auto Gain moves slowly by design.";
    static constexpr const char* dynamicsFailure = "Dynamics AUTO needs a few seconds of clear voice. Existing settings "
                                                   "were left alone.";
    static constexpr const char* dynamicsAdvancedTip = "Dynamics ADV opens separate Peak and Level ratio, attack, and "
                                                       "release. Peak catches transients; Level controls slower phrase "
                                                       "movement.";
    static constexpr const char* tapeStartTip = "Tape AUTO listens for vocal level and crest factor, then chooses speed, "
                                                "restrained SAT/TONE, and tiny motion. PUSH, BIAS, and BUMP stay untouched.";
    static constexpr const char* tapeSuccess = "Tape AUTO set speed, restrained oxide colour, tone, and tiny transport "
                                               "motion. PUSH controls density; BUMP controls low-end weight.";
    static constexpr const char* tapeFailure = "Tape AUTO needs a few seconds of clear voice. Existing settings were "
                                               "left alone.";
    static constexpr const char* tapeLinkTip = "Tape LINK copies WOW into FLUTTER, then moves both transport depths "
                                               "together. Keep it low for polish; raise it only for audible motion.";
    static constexpr const char* outputAdvancedTip = "Output ADV exposes limiter Release and Lookahead. POST can use "
                                                     "lookahead for cleaner peaks; LIVE always stays zero-latency.";

private:
    /** A hook that explains, once, a view or switch the first time it opens or switches on. */
    std::function<void (bool)> tipWhenOn (bool& shownOnce, const char* text);

    ParameterGestureWriter writer;
    EditorActions& actions;
    MasterAutoRecord& masterAuto;
    AutoPassEditorSide editor;

    bool dynamicsStartTipShown = false;
    bool dynamicsAdvancedTipShown = false;
    bool tapeStartTipShown = false;
    bool tapeLinkTipShown = false;
    bool outputAdvancedTipShown = false;
};
