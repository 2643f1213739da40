#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Parsing of XML that comes from outside the plug-in (host state, A/B snapshots, preset files).
//
// The framework's parser expands DOCTYPE entities, can read files named by a DTD and recurses once per
// nesting level, so a hostile document could exhaust the stack, hang or read local files. Every text is
// therefore checked by one bounded, linear pre-scan before it is parsed, and it is always parsed from a
// string. The pre-scan accepts the plain subset of XML that this plug-in writes: a declaration and
// processing instructions before the root, comments, elements with quoted attributes, text, and the predefined and
// numeric character references. It refuses every other "<!" construct (DOCTYPE, ENTITY, CDATA), every
// other entity reference, anything the framework would read differently from this scan, nesting deeper
// than `maxDepth` and documents with too many elements or attributes.
namespace UntrustedXml
{
inline constexpr int maxDepth = 16;
inline constexpr int maxElements = 2048;
inline constexpr int maxAttributes = 8192;

bool passesPreScan (const juce::String& text) noexcept;

// The document element, or nullptr when the text fails the pre-scan or holds no document element.
std::unique_ptr<juce::XmlElement> parseDocument (const juce::String& text);
} // namespace UntrustedXml
