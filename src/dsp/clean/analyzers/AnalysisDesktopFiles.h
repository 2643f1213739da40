#pragma once

#include "dsp/clean/analyzers/ChunkPos.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace ZuvovIvez
{

/** True exactly when CORVANE_DEMO is not "1" and CORVANE_ANALYSIS_LOG is "1", read anew at every call: the switch
    of the breath and room analyses' Desktop files. */
bool breathDiagnosticsEnabled();

/** The files the track analyses leave on the user's Desktop while their diagnostics are on. */
namespace AnalysisDesktopFiles
{
/** The file of that name in the user's Desktop folder. */
juce::File file (const char* name);

/** Local date and time, for the headings. */
juce::String timeStamp();

/** Replaces the Desktop file of that name with the text, with CR LF line endings; false when it could not be
    written (without a Desktop folder, for one). */
bool replaceText (const char* name, const juce::String& text);

/** The dump lines of a chunk list: "capturePositions=" and the count, then, with chunks, the first and the last
    chunk and the total of their samples. */
juce::String chunkSummary (const std::vector<ChunkPos>& chunks);
} // namespace AnalysisDesktopFiles

} // namespace ZuvovIvez
