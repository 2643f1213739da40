/*
 * Turns a candidate state tree into a fresh one or a refusal with a message. Root type, version
 * and child count are tested first; then a tree of default values is laid out after the live
 * state, and the candidate's root properties and parameter values are copied onto it. The copying
 * helpers report by text, where empty means success, and a refusal drops the half-built tree.
 * Embedded snapshots arrive as Base64 XML and, once decoded, go through the same validation.
 */
#include "state/StateSecurity.h"

#include "state/Base64Text.h"
#include "state/UntrustedXml.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace StateSecurity
{
namespace
{
const juce::Identifier paramType ("PARAM");
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");

const juce::Identifier stateVersionProperty ("stateVersion");
const juce::Identifier stateFormatVersionProperty ("stateFormatVersion");

constexpr int maxMetadataLength = 512;
constexpr int minSupportedVersion = 1;
// Has to rise together with StateProperties::currentVersion, which is what newly stamped states
// carry.
constexpr int maxSupportedVersion = 4;

// Every allowed root property with the longest text it may hold.
const std::map<juce::String, int>& allowedRootProperties()
{
    // Names must match the identifiers in StateProperties.h exactly. A property that is added
    // there but not here is dropped without a message whenever a state is validated. Limits count
    // characters, not bytes.
    static const std::map<juce::String, int> allowed {
        { "stateVersion", maxMetadataLength },
        { "stateFormatVersion", maxMetadataLength },
        { "createdWithVersion", maxMetadataLength },
        { "createdWithBuild", maxMetadataLength },
        { "edition", maxMetadataLength },
        { "gainBypass", maxMetadataLength },
        { "presetName", maxMetadataLength },
        { "tooltipsEnabled", maxMetadataLength },
        { "catCommentsEnabled", maxMetadataLength },
        { "abStateA", maxEmbeddedTextLength },
        { "abStateB", maxEmbeddedTextLength },
        { "abShowingA", maxMetadataLength },
        { "analyzerOpen", maxMetadataLength },
        { "outputAutoTrim", maxMetadataLength },
        { "breathAnalysisV1", maxEmbeddedTextLength },
        { "roomAnalysisV1", maxEmbeddedTextLength },
        { "noiseAnalysisV1", maxEmbeddedTextLength },
    };
    return allowed;
}

ValidationResult rejected (const juce::String& message)
{
    return { false, message, {} };
}

bool isNumber (const juce::var& v) noexcept
{
    return v.isInt() || v.isInt64() || v.isBool() || v.isDouble();
}

// The framework's var-to-int reading, without its undefined cast of doubles outside the int range.
int readVersion (const juce::var& v)
{
    // Doubles are clamped before the cast, so 1e12 becomes the largest int and is then refused as
    // unsupported, while 4.7 is cut to 4 and accepted. NaN has no place in an ordering and reads
    // as 0, which lies below the lowest supported version.
    if (v.isDouble())
    {
        const auto d = static_cast<double> (v);
        if (std::isnan (d))
            return 0;
        return static_cast<int> (juce::jlimit<double> (std::numeric_limits<int>::min(),
                                                       std::numeric_limits<int>::max(), d));
    }
    return static_cast<int> (v);
}

int formatVersionOf (const juce::ValueTree& candidate)
{
    // The format version wins when both properties are present, even if the other one differs. A
    // state with neither counts as version 1.
    if (candidate.hasProperty (stateFormatVersionProperty))
        return readVersion (candidate.getProperty (stateFormatVersionProperty));
    if (candidate.hasProperty (stateVersionProperty))
        return readVersion (candidate.getProperty (stateVersionProperty));
    return 1;
}

// Takes only the layout from the live state: its root type and the parameters it lists. The values
// are the parameters' defaults, so a parameter that the candidate leaves out ends up at its
// default and not at its current setting.
juce::ValueTree makeDefaultsTree (juce::AudioProcessorValueTreeState& parameters)
{
    const auto live = parameters.copyState();
    juce::ValueTree defaults (live.getType());

    for (const auto& child : live)
    {
        if (! child.hasType (paramType))
            continue;

        const auto id = child.getProperty (idProperty).toString();
        if (auto* parameter = parameters.getParameter (id))
        {
            juce::ValueTree entry (paramType);
            entry.setProperty (idProperty, id, nullptr);
            // The default is stored normalised from 0 to 1; the tree holds values in the
            // parameter's own range, so it is converted here.
            entry.setProperty (valueProperty, (double) parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
            defaults.appendChild (entry, nullptr);
        }
    }
    return defaults;
}

// Copies the allowed root properties; returns an empty text or the reason for refusing the state.
juce::String copyRootProperties (const juce::ValueTree& candidate, juce::ValueTree& result)
{
    const auto& allowed = allowedRootProperties();

    for (int i = 0; i < candidate.getNumProperties(); ++i)
    {
        const auto name = candidate.getPropertyName (i);
        const auto limit = allowed.find (name.toString());
        // An unknown name is skipped rather than refused, so one extra property does not cost the
        // user the whole state.
        if (limit == allowed.end())
            continue;

        const auto& value = candidate.getProperty (name);
        if (value.isString())
        {
            if (value.toString().length() > limit->second)
                return "State metadata is too large";
            result.setProperty (name, value, nullptr);
        }
        else if (isNumber (value))
        {
            if (! std::isfinite (static_cast<double> (value)))
                return "State metadata contains a non-finite value";
            result.setProperty (name, value, nullptr);
        }
    }
    return {};
}

// Reads a parameter value; false when the value is neither text nor a number.
bool readParameterValue (const juce::var& value, double& result)
{
    if (value.isString())
    {
        // Text is read as the framework reads numbers: text that does not begin with a number reads as 0.
        result = value.toString().getDoubleValue();
        return true;
    }
    if (isNumber (value))
    {
        result = static_cast<double> (value);
        return true;
    }
    return false;
}

juce::String applyParameterChildren (const juce::ValueTree& candidate,
                                     juce::AudioProcessorValueTreeState& parameters,
                                     juce::ValueTree& result)
{
    std::set<juce::String> seen;

    // The result's entries by identifier, looked up once each instead of searched for every child.
    std::map<juce::String, juce::ValueTree> entries;
    // A ValueTree is a handle to shared data, so the copies in this map refer to the result's own
    // children, and setting a property through them changes the result.
    for (const auto& entry : result)
        entries.emplace (entry.getProperty (idProperty).toString(), entry);

    for (const auto& child : candidate)
    {
        if (! child.hasType (paramType))
            return "Rejected malformed state child";

        const auto id = child.getProperty (idProperty).toString();
        if (id.isEmpty() || id.length() > maxIdentifierLength)
            return "Rejected state with an invalid parameter identifier";

        // This runs before the parameter lookup, so a repeated identifier refuses the state even
        // when no such parameter exists.
        if (! seen.insert (id).second)
            return "Rejected state with a duplicate parameter identifier";

        auto* parameter = parameters.getParameter (id);
        // A parameter this build does not know, or an entry without a value, is passed over; in
        // the second case the default stays.
        if (parameter == nullptr || ! child.hasProperty (valueProperty))
            continue;

        double value = 0.0;
        if (! readParameterValue (child.getProperty (valueProperty), value))
            return "Rejected state with a non-numeric parameter value";

        // Must come before the clamp: NaN compares false with both ends and would pass through it,
        // and infinity would quietly turn into an end of the range.
        if (! std::isfinite (value))
            return "Rejected state containing NaN or infinity";

        const auto& range = parameter->getNormalisableRange();
        // A finite value outside the range is pulled to the nearest end, not refused: in a range
        // from -60 to 12, a value of 20 is stored as 12.
        value = juce::jlimit ((double) range.start, (double) range.end, value);

        // The parameter can exist without an entry here, because the defaults follow the live
        // tree's children and not the full parameter list.
        const auto entry = entries.find (id);
        if (entry == entries.end())
            return "Rejected state with an unregistered parameter";

        entry->second.setProperty (valueProperty, value, nullptr);
    }
    return {};
}
} // namespace

bool isAllowedRootProperty (const juce::Identifier& name)
{
    return allowedRootProperties().count (name.toString()) > 0;
}

ValidationResult validateTree (const juce::ValueTree& candidate, juce::AudioProcessorValueTreeState& parameters)
{
    // The validity test comes first, so an empty tree, such as one made from XML that gave no
    // tree, stops here.
    if (! candidate.isValid() || candidate.getType() != parameters.state.getType())
        return rejected ("Rejected state with an unexpected root element");

    const auto version = formatVersionOf (candidate);
    if (version < minSupportedVersion || version > maxSupportedVersion)
        return rejected ("Rejected unsupported state format version " + juce::String (version));

    if (candidate.getNumChildren() > maxParameterEntries)
        return rejected ("Rejected state with too many parameter entries");

    auto result = makeDefaultsTree (parameters);

    if (const auto metadataProblem = copyRootProperties (candidate, result); metadataProblem.isNotEmpty())
        return rejected ("Rejected state: " + metadataProblem);

    // Written after the copying so that they replace what it brought over. Both properties then
    // hold the checked number as an int: a state that gave only the text "3" leaves with 3 in
    // each.
    result.setProperty (stateFormatVersionProperty, version, nullptr);
    result.setProperty (stateVersionProperty, version, nullptr);

    if (const auto childProblem = applyParameterChildren (candidate, parameters, result); childProblem.isNotEmpty())
        return rejected (childProblem);

    return { true, "State loaded", result };
}

juce::String encodeTreeBase64 (const juce::ValueTree& tree)
{
    // An invalid tree yields no XML element, and the next statement dereferences the result of
    // createXml without a test.
    if (! tree.isValid())
        return {};

    const auto text = tree.createXml()->toString();
    return Base64Text::encode (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

ValidationResult decodeAndValidateTreeBase64 (const juce::String& base64Text,
                                              juce::AudioProcessorValueTreeState& parameters)
{
    if (base64Text.isEmpty())
        return rejected ("No embedded state");

    if (base64Text.length() > maxEmbeddedTextLength)
        return rejected ("Rejected oversized embedded state");

    juce::MemoryBlock bytes;
    // The byte limit is needed besides the text limit: Base64 packs 3 bytes into 4 characters, so
    // 8388608 characters can decode to 6291456 bytes, above the 4194304 allowed.
    if (! Base64Text::decode (base64Text, bytes) || bytes.getSize() == 0 || bytes.getSize() > maxEmbeddedBytes)
        return rejected ("Rejected malformed embedded state");

    const auto* data = static_cast<const char*> (bytes.getData());
    // The text ends at the first zero byte, or at the end of the block if there is none; the
    // decoded block need not be terminated. The byte limit above keeps the length within an int.
    const auto length = std::find (data, data + bytes.getSize(), '\0') - data;
    const auto xml = UntrustedXml::parseDocument (juce::String::fromUTF8 (data, (int) length));
    if (xml == nullptr)
        return rejected ("Rejected malformed embedded XML");

    return validateTree (juce::ValueTree::fromXml (*xml), parameters);
}
} // namespace StateSecurity
