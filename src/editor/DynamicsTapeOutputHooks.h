#pragma once

#include "bridge/EditorContext.h"
#include "editor/ParameterGestureWriter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

class DynamicsSection;
class ListeningSection;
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
    /** How the editor speaks and shows for these panels. */
    struct Editor
    {
        /** A once-per-editor explanation: shown only while its flag is clear (and the mascot may speak), which it
            then sets. */
        std::function<void (bool& shownOnce, const juce::String& text)> firstTimeTip;
        /** A result in the mascot's bubble for that long (callers check the comment preference first). */
        std::function<void (const juce::String& text, int durationMs)> result;
        /** Switches the scope to the input spectrum. */
        std::function<void()> scopeToInput;
        /** Whether the mascot may speak (cat comments on). */
        std::function<bool()> catComments;
    };

    DynamicsTapeOutputHooks (juce::AudioProcessorValueTreeState& parameters, EditorActions& processorActions,
                             MasterAutoRecord& masterAutoRecord, Editor editorServices);

    /** Sets the panels' hooks and the two passes' decisions. The Tape panel's overlay hook is the scope's own. */
    void installOn (DynamicsSection& dynamics, TapeSection& tape, OutputSection& output);

    static constexpr int successMs = 5200;
    static constexpr int failureMs = 5600;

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
    /** What the mascot says of one section's pass. */
    struct PassTexts
    {
        const char* startTip;
        const char* success;
        const char* failure;
    };

    /** The started and finished hooks of a listening panel; `masterDone` records its result for Master AUTO. */
    void installListenHooks (ListeningSection& panel, PassTexts texts, bool& startTipShown, bool& masterDone);
    /** A hook that explains, once, a view or switch the first time it opens or switches on. */
    std::function<void (bool)> tipWhenOn (bool& shownOnce, const char* text);

    ParameterGestureWriter writer;
    EditorActions& actions;
    MasterAutoRecord& masterAuto;
    Editor editor;

    bool dynamicsStartTipShown = false;
    bool dynamicsAdvancedTipShown = false;
    bool tapeStartTipShown = false;
    bool tapeLinkTipShown = false;
    bool outputAdvancedTipShown = false;
};
