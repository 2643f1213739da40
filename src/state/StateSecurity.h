#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Checks every state tree that comes from outside (host state, A/B snapshots, preset files) against the
// parameter catalogue. Validation changes nothing: it builds a new tree that starts from every default
// and takes from the candidate only what is known, well formed and in range, or refuses the whole
// candidate at the first malformed thing.
namespace StateSecurity
{
struct ValidationResult
{
    bool ok = false;
    juce::String message;
    juce::ValueTree tree; // the sanitised tree; invalid unless ok
};

inline constexpr int maxParameterEntries = 512;
inline constexpr int maxIdentifierLength = 128;
inline constexpr int maxEmbeddedTextLength = 8'388'608;
inline constexpr size_t maxEmbeddedBytes = 4'194'304;

bool isAllowedRootProperty (const juce::Identifier& name);

ValidationResult validateTree (const juce::ValueTree& candidate, juce::AudioProcessorValueTreeState& parameters);

// A tree as a Base64 XML document; the empty text for an invalid tree.
juce::String encodeTreeBase64 (const juce::ValueTree& tree);

ValidationResult decodeAndValidateTreeBase64 (const juce::String& base64Text,
                                              juce::AudioProcessorValueTreeState& parameters);
} // namespace StateSecurity
