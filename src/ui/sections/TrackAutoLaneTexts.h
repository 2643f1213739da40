#pragma once

#include "ui/sections/CleanToolLock.h"

#include <juce_core/juce_core.h>

/** What the AUTO chip of a Clean analysis tool (De-Breath, Deroom, Denoise, Click) says in each of its faces. */
namespace TrackAutoLaneTexts
{
/** The idle face's tooltip. */
const char* idleTooltip (CleanTool tool);
/** The tooltip while the lane waits for the user to play. */
const char* waitingTooltip (CleanTool tool);
/** The tooltip while the analysis runs. */
const char* analysingTooltip (CleanTool tool);

/** "▶ PLAY": the lane waits for playback and nothing is captured yet. */
juce::String playText();
/** "REC 4s": what the waiting lane has captured, in whole seconds. */
juce::String recordingText (float capturedSeconds);
/** "READING..." while the progress is below the lane's first step (De-Breath 0.05, the others 0.01), then the whole
    percentage, "50%". */
juce::String analysingText (CleanTool tool, float progress);

/** A finished analysis as its analyzer reports it: the regions of its map and what it measured and suggests (the
    amount is the Click lane's sensitivity). */
struct Result
{
    int regions = 0;
    float amount = 0.0f;
    float tailMs = 0.0f;
    float rt60Seconds = 0.0f;
    float presence = 0.0f;
    float smoothMs = 0.0f;
    float snrDb = 0.0f;
};

struct ReadyFace
{
    juce::String chipText;
    juce::String tooltip;
};

/** The ready face of the lane for its result. */
ReadyFace readyFace (CleanTool tool, const Result& result);
} // namespace TrackAutoLaneTexts
