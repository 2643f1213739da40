#pragma once

#include <juce_core/juce_core.h>

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) for the texts that carry binary
// records and embedded trees inside the saved state.
namespace Base64Text
{
juce::String encode (const void* data, size_t numBytes);
juce::String encode (const juce::MemoryBlock& data);

// Strict decoding: the text length must be a multiple of four, padding may only close the text, and
// any character outside the alphabet fails. Returns false and leaves `result` empty on failure.
bool decode (const juce::String& text, juce::MemoryBlock& result);
} // namespace Base64Text
