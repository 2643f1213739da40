/*
 * Supplies the words for each stage of a clean-up tool's AUTO pass: idle, waiting, recording,
 * analysing and ready. The functions keep no state and use only their arguments, so the caller
 * chooses the one that fits the current stage. In the functions that switch on the tool, the gate
 * shares the de-breath text, which stands after the switch as the common fallback.
 */
#include "ui/sections/TrackAutoLaneTexts.h"

namespace TrackAutoLaneTexts
{
namespace
{
/** A share (0..1) as a whole percentage, truncated. */
int percent (float share)
{
    // Cutting off instead of rounding keeps an unfinished pass from reading as done: 0.999 gives
    // 99.
    return (int) (share * 100.0f);
}
} // namespace

const char* idleTooltip (CleanTool tool)
{
    switch (tool)
    {
        case CleanTool::deroom: return "Deroom Auto - analyze room reflections, build a track map, and set restrained reduction/preserve values.";
        case CleanTool::denoise: return "Denoise Auto - analyze steady noise and voice, build a track profile, and set restrained reduction/preserve values.";
        case CleanTool::click: return "Click Auto - analyze impulse clicks and set a conservative detection amount.";
        case CleanTool::deBreath:
        case CleanTool::gate: break;
    }
    return "De-Breath Auto - analyze the track, build a breath map, and set restrained reduction.";
}

const char* waitingTooltip (CleanTool tool)
{
    switch (tool)
    {
        case CleanTool::deroom: return "Save the REAPER project, then play representative room and voice; Deroom analysis starts when playback stops.";
        case CleanTool::denoise: return "Save the project, then play representative noise and voice for Denoise analysis.";
        case CleanTool::click: return "Save the project, then play a passage containing the clicks for analysis.";
        case CleanTool::deBreath:
        case CleanTool::gate: break;
    }
    return "Press Play over a representative vocal passage; De-Breath analysis starts when playback stops.";
}

const char* analysingTooltip (CleanTool tool)
{
    switch (tool)
    {
        case CleanTool::deroom: return "Analyzing room reverb...";
        case CleanTool::denoise: return "Analyzing noise profile...";
        case CleanTool::click: return "Analyzing audio for clicks...";
        case CleanTool::deBreath:
        case CleanTool::gate: break;
    }
    return "Reading full audio track...";
}

juce::String playText()
{
    // Built from the code point, so the play triangle does not depend on the encoding of the
    // source file.
    return juce::String::charToString ((juce::juce_wchar) 0x25b6) + " PLAY";
}

juce::String recordingText (float capturedSeconds)
{
    // Only whole seconds count: 12.9 reads "REC 12s".
    return "REC " + juce::String ((int) capturedSeconds) + "s";
}

juce::String analysingText (CleanTool tool, float progress)
{
    // Progress below the first step shows as reading. At 0.035 de-breath still says "READING...",
    // while the other tools, the gate included, already say "3%".
    const auto firstStep = tool == CleanTool::deBreath ? 0.05f : 0.01f;
    return progress < firstStep ? juce::String ("READING...") : juce::String (percent (progress)) + "%";
}

ReadyFace readyFace (CleanTool tool, const Result& result)
{
    // These pieces are built for every tool before the choice, and each case uses the ones it
    // needs. The amount and the tail are cut to whole numbers; RT60 keeps two decimals.
    const auto n = juce::String (result.regions);
    const auto p = juce::String (percent (result.amount));
    const auto rt60 = juce::String (result.rt60Seconds, 2);
    const auto tail = juce::String ((int) result.tailMs);
    switch (tool)
    {
        case CleanTool::deroom:
            // A room pass can set its values without finding a region, so the face then shows the
            // amount: no regions and 0.355 give "35% SET".
            if (result.regions > 0)
                return { n + " FOUND", n + " room tail regions. RT60=" + rt60 + "s, Amount=" + p + "%, Tail=" + tail + "ms. Click to reset." };
            return { p + "% SET", "RT60=" + rt60 + "s. Auto-set Amount=" + p + "%, Tail=" + tail + "ms. Click to reset." };
        case CleanTool::denoise:
            return { p + "% SET",
                     "SNR=" + juce::String (result.snrDb, 1) + "dB. Amount=" + p + "%, Presence=" + juce::String (percent (result.presence))
                         + "%, Smooth=" + juce::String ((int) result.smoothMs) + "ms. Click to reset." };
        case CleanTool::click:
            // Zero regions get no wording of their own here or in the de-breath text below; both
            // then read "0 FOUND".
            return { n + " FOUND", n + " click regions detected. Auto-set sensitivity=" + p + "%. Click to reset." };
        case CleanTool::deBreath:
        case CleanTool::gate: break;
    }
    return { n + " FOUND", "De-Breath analysis ready - " + n + " breath regions mapped. Controls are unlocked; click AUTO again to reset the map." };
}
} // namespace TrackAutoLaneTexts
