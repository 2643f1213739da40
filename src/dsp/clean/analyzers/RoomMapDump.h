#pragma once

#include "dsp/clean/analyzers/AnalysisMaps.h"
#include "dsp/clean/analyzers/ChunkPos.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace ZuvovIvez
{

/** The room map dump, "corvane_roommap.txt" on the user's Desktop: what the last room analysis measured and every
    region of its map. */
namespace RoomMapDump
{
/** What the dump shows of a room analysis that has just published its map. */
struct Inputs
{
    const RoomMap& map;
    const std::vector<ChunkPos>& chunks;
    int64_t captureLen = 0;
    float noiseFloor = 0.0f, speechLevel = 0.0f;
    float avgRT60 = 0.0f, suggestedAmount = 0.0f, suggestedTailMs = 0.0f;
};

/** The dump: the capture, its levels, the RT60, the suggestions and chunks, then every region. */
juce::String textOf (const Inputs& in);

/** Replaces the dump with the text (CR LF line endings); false when it could not be written. */
bool write (const juce::String& text);
} // namespace RoomMapDump

} // namespace ZuvovIvez
