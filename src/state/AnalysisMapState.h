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

// Restores each map at `targetRate` (0: keep the stored rate). An absent map returns its analyzer to Idle;
// a text that does not decode or a record that fails validation leaves that analyzer as it was; an
// Analysing analyzer is never touched.
void restore (const juce::ValueTree& state, const Analyzers& analyzers, double targetRate);
} // namespace AnalysisMapState
