#pragma once

#include "editor/AutoPassEditorSide.h"
#include "ui/auto/ParameterGestureWriter.h"

class InputSection;
struct AutoPassStats;
struct MasterAutoRecord;

/**
    The editor's part in the Input panel's AUTO pass and its filter shortcuts: an accepted pass switches the input on,
    sets the gain the voice asks for (left alone within 0.6 dB), the high-pass on at 80 Hz and the low-pass off at
    20 kHz; the hooks speak for the pass and report it to Master AUTO; a shortcut chip has the mascot say what the
    shortcut is for. Message thread only.
*/
class InputAutoPass
{
public:
    InputAutoPass (InputSection& panel, juce::AudioProcessorValueTreeState& parameters, MasterAutoRecord& masterAuto, AutoPassEditorSide editor);

    /** Sets the panel's decision, its shortcut hook and its start and end hooks. */
    void install();

    /** Writes an accepted pass's settings through the panel and returns the scope's 0..1 amount. */
    float writeResult (const AutoPassStats& stats);

    /** The mascot's line for a shortcut chip: one line for "FLAT", "LOWCUT" and "PHONE", none for any other text. */
    static juce::StringArray shortcutLines (const juce::String& chip);

    static constexpr const char* startTipText = "Input AUTO listens to level and peaks, then sets gain plus a safe vocal low-cut.";
    static constexpr const char* successText = "Input AUTO set gain and a safe low-cut from the voice it heard.";
    static constexpr const char* failureText = "Input AUTO needs a few seconds of clear voice. Existing settings were left alone.";
    static constexpr int successMs = 5000;

private:
    InputSection& panel;
    ParameterGestureWriter reader;
    MasterAutoRecord& master;
    AutoPassEditorSide side;
    bool startTipShown = false;
};
