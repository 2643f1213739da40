#pragma once

#include "state/AnalysisMapState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <optional>

/** The one way a state from outside (the host state chunk, and the preset store's files and the A/B swap) replaces
    the live state: the tree is validated against the parameter catalogue first, and only a tree that passes is
    applied, to an explicit target. A refused tree changes nothing. */
namespace StateRestore
{
/** The A/B slots, which of them is current, and the lock that guards them. Never on the audio thread. */
struct Slots
{
    juce::CriticalSection& lock;
    juce::ValueTree& a;
    juce::ValueTree& b;
    bool& showingA;
};

/** The analyzers that take the saved maps, the rate the maps are to be used at (0: the stored rate) and the records
    the restore installed, kept for a later preparation at another rate. */
struct Maps
{
    AnalysisMapState::Analyzers analyzers;
    double targetRate;
    AnalysisMapState::RestoredRecords& kept;
};

/** Where a validated state goes. The parameters are always replaced; every other part only when it is given. */
struct Target
{
    explicit Target (juce::AudioProcessorValueTreeState& parametersToReplace) : parameters (parametersToReplace) {}

    juce::AudioProcessorValueTreeState& parameters;
    std::optional<Slots> slots;
    std::optional<Maps> maps;
    std::function<void (float)> trim;        // puts the saved output trim (linear, 1 when absent or malformed) in force
    std::atomic<bool>* gainBypass = nullptr; // the root property "gainBypass"
};

struct Outcome
{
    bool ok = false;
    juce::String message;    // why the state was refused; empty when it was applied
    bool slotsReset = false; // the state carried a malformed or nested A/B snapshot, so both slots were emptied
    bool trimReset = false;  // the state gave its output trim more than once or as no finite number, so it restored as 1
};

/** Validates a tree and, when it passes, applies it to the target: the parameters (without the embedded analysis
    maps, which live in the analyzers), the slots, the trim and the gain bypass, under the slots' lock when the slots
    are given, then the maps. A trim given more than once or as no finite number is malformed: it is dropped before
    validation and restores as 1; any other is held within the output auto-level learner's range.
    Slots have one level: a snapshot that carries snapshots of its own, or holds more text than one slot can, counts as
    malformed, like one that fails validation, and empties both slots. */
Outcome apply (const juce::ValueTree& candidate, const Target& target);

/** A host state chunk: refused when it is null, empty, above the size limit or not a well-framed XML document;
    otherwise applied as `apply` does. */
Outcome applyHostChunk (const void* data, int sizeInBytes, const Target& target);
} // namespace StateRestore
