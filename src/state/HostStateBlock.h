#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The framing of the host state block: the magic "VC2!", a little-endian 32-bit length, the XML text on
// one line and a terminating zero byte (the framework's binary XML form).
namespace HostStateBlock
{
inline constexpr int maxBlockBytes = 4'194'304;

juce::MemoryBlock write (const juce::XmlElement& document);

// The document element of a block that the caller has already bounded to `maxBlockBytes`; nullptr when
// the block is shorter than its header, has another magic, announces no text, or its text is not a
// document that passes the untrusted-XML pre-scan.
std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes);
} // namespace HostStateBlock
