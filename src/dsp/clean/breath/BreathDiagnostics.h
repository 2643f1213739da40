#pragma once

#include "dsp/clean/analyzers/AnalysisDesktopFiles.h"
#include "dsp/clean/analyzers/AnalysisMaps.h"
#include "dsp/clean/analyzers/ChunkPos.h"
#include "dsp/clean/breath/BreathFrames.h"
#include "dsp/clean/breath/BreathLevels.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace ZuvovIvez
{

/** The breath analysis's files on the user's Desktop. Each is written only while the diagnostics are on; a file
    that cannot be written is skipped silently. Text files have CR LF line endings. */
namespace BreathDiagnostics
{
/** Appends one analysis's log text to "corvane_analysis_log.txt" (started anew once it has grown past its cap). */
void appendAnalysisLog (const juce::String& text);

/** Replaces "corvane_capture_debug.wav" with the samples (mono, 24-bit); returns the file, or a default File when
    it could not be written. */
juce::File writeCaptureWav (const float* samples, int64_t numSamples, double sampleRate);

/** What the frame dump shows of the gating. */
struct FrameDumpInputs
{
    const BreathFrames& frames;
    const std::vector<bool>& gap;
    const std::vector<float>& gated;
    const BreathLevels& levels;
    float gapAmbient = 0.0f;
    float breathContrastMin = 0.0f;
    double sampleRate = 44100.0;
};

/** The frame dump: the 30 best gated gap frames, the gap frames' energies over the ambient level in ten bins, and
    the frames around the first 30 speech onsets after a gap. */
juce::String frameDumpText (const FrameDumpInputs& inputs);

/** Replaces "corvane_frame_dump.txt" with the text; true when written. */
bool writeFrameDump (const juce::String& text);

/** What the breath map dump shows. */
struct MapDumpInputs
{
    const BreathMap& map;
    const std::vector<ChunkPos>& chunks;
    int64_t captureLen = 0;
    float noiseFloor = 0.0f, speechLevel = 0.0f, gapAmbient = 0.0f;
    int verifiedRegionCount = 0;
};

/** The breath map dump: the capture, its levels and chunks, and every region with its depth at its middle. */
juce::String breathMapDumpText (const MapDumpInputs& inputs);

/** Replaces "corvane_breathmap.txt" with the text. */
void writeBreathMapDump (const juce::String& text);
} // namespace BreathDiagnostics

} // namespace ZuvovIvez
