/*
 * Wraps a state document in the framework's binary XML form, and unwraps such a block by checking
 * its header and bounding its text before parsing.
 */
#include "state/HostStateBlock.h"

#include "state/UntrustedXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>

namespace HostStateBlock
{
namespace
{
constexpr juce::uint32 magic = 0x21324356; // "VC2!"
constexpr int headerBytes = 8;
} // namespace

juce::MemoryBlock write (const juce::XmlElement& document)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (document, block);
    return block;
}

std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes)
{
    // The size test comes before the magic, so both header reads stay inside the data.
    if (data == nullptr || sizeInBytes <= headerBytes || juce::ByteOrder::littleEndianInt (data) != magic)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);
    // Read as the framework reads it: a length of 2 GB or more counts as negative.
    const auto announced = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (announced <= 0)
        return nullptr;

    // The smaller length wins: a 100-byte block announcing 500 gives 92 bytes to search, and
    // without a zero byte all 92 are text.
    const auto available = std::min (sizeInBytes - headerBytes, announced);
    const auto* text = bytes + headerBytes;
    const auto textBytes = std::find (text, text + available, '\0') - text;

    return UntrustedXml::parseDocument (juce::String::fromUTF8 (text, (int) textBytes));
}
} // namespace HostStateBlock
