#pragma once

#include "dsp/clean/analyzers/BreathAnalyzer.h"
#include "dsp/clean/analyzers/NoiseAnalyzer.h"
#include "dsp/clean/analyzers/RoomAnalyzer.h"

#include <juce_data_structures/juce_data_structures.h>

// The breath, room and noise maps inside the saved state, as Base64 of their binary records.
namespace AnalysisMapState
{
struct Analyzers
{
    ZuvovIvez::BreathAnalyzer& breath;
    ZuvovIvez::RoomAnalyzer& room;
    ZuvovIvez::NoiseAnalyzer& noise;
};

// Sets the map property of every Ready analyzer and removes the others.
void save (juce::ValueTree& state, const Analyzers& analyzers);

// The records of the maps the last restore installed. Hosts restore before they prepare, so a map is often
// installed at its stored rate and the preparation's rate differs; the record is decoded again at that rate.
struct RestoredRecords
{
    juce::MemoryBlock breath, room, noise;
};

// Restores each map at `targetRate` (0: keep the stored rate) and keeps the records that were installed. An
// absent map returns its analyzer to Idle; a text that does not decode or a record that fails validation leaves
// that analyzer as it was; an Analysing analyzer is never touched.
void restore (const juce::ValueTree& state, const Analyzers& analyzers, double targetRate, RestoredRecords& kept);

// Before preparation at `sampleRate`, which discards a Ready map at another rate: an analyzer that still holds
// the map restored from its kept record gets that record decoded again at `sampleRate`.
void rescaleRestoredMaps (const RestoredRecords& kept, const Analyzers& analyzers, double sampleRate);
} // namespace AnalysisMapState
