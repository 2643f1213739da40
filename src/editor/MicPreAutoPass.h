#pragma once

#include "editor/AutoPassEditorSide.h"
#include "ui/auto/ParameterGestureWriter.h"

class MicPreSection;
struct AutoPassStats;
struct MasterAutoRecord;

/**
    The editor's part in the Mic Pre panel's AUTO pass: an accepted pass switches the section on and sets the preamp
    type, its Focus, Drive and Mix as the voice asks; the hooks speak for the pass and report it to Master AUTO.
    Message thread only.
*/
class MicPreAutoPass
{
public:
    MicPreAutoPass (MicPreSection& panel, juce::AudioProcessorValueTreeState& parameters, MasterAutoRecord& masterAuto, AutoPassEditorSide editor);

    /** Sets the panel's decision and its start and end hooks. */
    void install();

    /** Writes an accepted pass's settings through the panel and returns the scope's 0..1 amount. */
    float writeResult (const AutoPassStats& stats);

    static constexpr const char* startTipText = "Mic Pre AUTO listens to input level and headroom, then sets conservative Drive, Mix, Type, and Focus. Loudness is matched continuously.";
    static constexpr const char* successText = "Mic Pre AUTO set a clean voice starting point. Drive and Mix are still the main taste controls.";
    static constexpr const char* failureText = "Mic Pre AUTO needs a few seconds of clear voice. Existing settings were left alone.";

private:
    MicPreSection& panel;
    ParameterGestureWriter writer;
    MasterAutoRecord& master;
    AutoPassEditorSide side;
    bool startTipShown = false;
};
