#pragma once

#include "bridge/EditorContext.h"
#include "bridge/TrackMediaInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

class CleanSection;

/**
    What the editor does for the Clean panel's track analyses: it starts the breath, room, noise and click analyses on
    the played capture or on the track's media, resets and stops them through the processor's EditorActions, and
    writes what the room, noise and click analyses suggest, each value in a gesture of its own, also when it changes
    nothing. The mascot explains the first start of any analysis and the first suggestions written, once per editor,
    and tells a start the processor refused with the processor's reason.

    While Master AUTO runs, the room, noise and click starts say nothing (the breath starts still may), and the
    suggestions are held to conservative values and say nothing either. Message thread only.
*/
class CleanAnalysisActions
{
public:
    /** How the editor's mascot speaks for these actions. */
    struct Mascot
    {
        /** A once-per-editor explanation: shown only while its flag is clear (and the mascot may speak), which it
            then sets. */
        std::function<void (bool& shownOnce, const juce::String& text)> firstTimeTip;
        /** A message the user must see, whatever the comment preference. */
        std::function<void (const juce::String& text)> notice;
        /** Whether a Master AUTO run is setting parameters. */
        std::function<bool()> masterAutoRunning;
    };

    CleanAnalysisActions (EditorActions& processorActions, juce::AudioProcessorValueTreeState& parameters, Mascot mascot);

    void startFromCapture (TrackAnalysisKind kind);
    void startWithMedia (TrackAnalysisKind kind, const std::vector<TrackMediaInfo>& items);
    /** Ends the run and discards the map; the played capture and the media list stay. */
    void reset (TrackAnalysisKind kind);
    /** Ends the worker of a finished run. */
    void stop (TrackAnalysisKind kind);

    void applyRoomSuggestions (float amount, float tailMs);
    void applyNoiseSuggestions (float amount, float presence, float smoothMs);
    void applyClickSuggestion (float sensitivity);

    /** The host's name for the track, empty when it gave none. */
    juce::String trackName() const;

    /** Sets the panel's analysis hooks and its track-name source, tool by tool: De-Breath, Deroom (with the track
        name), Denoise, Click. The panel must already follow the processor's analyzers. */
    void installHooks (CleanSection& panel);

    static constexpr const char* startTipText = "Clean AUTO builds track-specific maps when needed. In REAPER, save the "
                                                "project first; if AUTO asks for PLAY, run a representative passage "
                                                "and stop.";
    static constexpr const char* resultTipText = "Clean analysis applied suggested settings. Use DELTA to hear what is "
                                                 "being removed, then back off AMOUNT if the source thins out.";

private:
    /** The start tip, unless Master AUTO runs and the kind asks for quiet then (all but breath). */
    void startTip (TrackAnalysisKind kind);
    /** The processor's reason when it refused the start just made, or why a run ended without a map. */
    void tellRefusal (TrackAnalysisKind kind);
    /** One gesture per parameter, in order, whether or not the value changes; missing parameters are skipped. */
    void writeSuggestions (std::initializer_list<std::pair<const char*, float>> values);
    void resultTip();

    EditorActions& actions;
    juce::AudioProcessorValueTreeState& tree;
    Mascot speech;
    bool startTipShown = false;
    bool resultTipShown = false;
};
