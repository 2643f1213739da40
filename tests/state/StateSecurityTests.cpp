/*
 * Checks how a saved parameter tree is vetted and rebuilt before use, first as a ValueTree and
 * then as Base64 text holding XML. A candidate is either refused with an exact message and an
 * invalid tree, or answered with a new tree that has one clamped or default value per parameter.
 * Most tests run against a four-parameter fixture, whose small ranges make clamping easy to
 * predict, while the last one uses the larger host tree. The helpers build candidates in memory
 * where XML could not carry the wanted value type.
 */
#include <gtest/gtest.h>

#include <map>

#include "parameters/ParameterIds.h"
#include "state/Base64Text.h"
#include "state/StateSecurity.h"
#include "support/ParameterTreeHost.h"

namespace
{
// A small parameter catalogue: enough kinds and ranges to show every rule of the validator.
struct FixtureProcessor : NullProcessor
{
    // Static because it runs inside a member initialiser of the same object. The expected numbers
    // in the tests below come from these ranges and defaults, so changing one means changing those
    // as well.
    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gainDb", 1 }, "Gain",
                                                                 juce::NormalisableRange<float> (-48.0f, 48.0f), 0.0f));
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "freqHz", 1 }, "Freq",
                                                                 juce::NormalisableRange<float> (20.0f, 20000.0f), 1000.0f));
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "on", 1 }, "On", false));
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "mode", 1 }, "Mode",
                                                                  juce::StringArray { "A", "B", "C" }, 1));
        return layout;
    }

    // The state type "Parameters" is also the root name the candidates use; a tree with another
    // root name is rejected.
    juce::AudioProcessorValueTreeState parameters { *this, nullptr, "Parameters", makeLayout() };
};

juce::ValueTree treeFromXml (const juce::String& xml) { return juce::ValueTree::fromXml (xml); }

// Keeps the type of the var it is given, so a test can store text, a double or raw bytes as the
// value and reach different branches of the validator.
juce::ValueTree paramChild (const juce::String& id, const juce::var& value)
{
    juce::ValueTree child ("PARAM");
    child.setProperty ("id", id, nullptr);
    child.setProperty ("value", value, nullptr);
    return child;
}

// idFor must give distinct identifiers when only the count is under test, because a repeated one
// is a reason for rejection by itself.
juce::ValueTree stateWithChildren (int count, const std::function<juce::String (int)>& idFor)
{
    juce::ValueTree tree ("Parameters");
    for (int i = 0; i < count; ++i)
        tree.appendChild (paramChild (idFor (i), 1.0), nullptr);
    return tree;
}

double valueOf (const juce::ValueTree& tree, const juce::String& id)
{
    // An absent identifier yields an invalid child whose void property converts to 0.0, so a
    // lookup that finds nothing does not fail here.
    return tree.getChildWithProperty ("id", id).getProperty ("value");
}

class StateSecurityTest : public ::testing::Test
{
protected:
    FixtureProcessor processor;
    // A reference into processor, which therefore has to be declared first. GoogleTest creates a
    // new fixture object for each test, so no parameter state carries over between them.
    juce::AudioProcessorValueTreeState& parameters = processor.parameters;

    StateSecurity::ValidationResult validate (const juce::ValueTree& tree)
    {
        return StateSecurity::validateTree (tree, parameters);
    }
};
} // namespace

TEST_F (StateSecurityTest, RejectsEachMalformedCandidateWithItsMessage)
{
    // Set in code because an attribute parsed from XML arrives as text; this way the validator
    // meets a real infinite double.
    const auto infiniteRoot = []
    {
        juce::ValueTree t ("Parameters");
        t.setProperty ("outputAutoTrim", std::numeric_limits<double>::infinity(), nullptr);
        return t;
    }();
    // Four zeroed bytes held as a binary var, the in-memory counterpart of the "value of bytes"
    // row, where the base64: attribute prefix makes ValueTree::fromXml produce a binary var.
    const auto binaryValue = []
    {
        juce::ValueTree t ("Parameters");
        t.appendChild (paramChild ("gainDb", juce::var (juce::MemoryBlock (4, true))), nullptr);
        return t;
    }();
    const auto infiniteValue = []
    {
        juce::ValueTree t ("Parameters");
        t.appendChild (paramChild ("gainDb", -std::numeric_limits<double>::infinity()), nullptr);
        return t;
    }();

    // Each row is meant to break one rule, and the exact message shows which check refused it. In
    // "newer name wins" stateVersion 4 would be accepted alone, so the message naming 5 proves
    // that stateFormatVersion takes precedence. Unknown identifiers are tolerated singly, but
    // "duplicate unknown" shows that they still take part in the duplicate check.
    const struct
    {
        const char* name;
        juce::ValueTree candidate;
        juce::String message;
    } cases[] = {
        { "invalid tree", {}, "Rejected state with an unexpected root element" },
        { "wrong root", treeFromXml ("<Other/>"), "Rejected state with an unexpected root element" },
        { "newer name wins", treeFromXml ("<Parameters stateFormatVersion=\"5\" stateVersion=\"4\"/>"),
          "Rejected unsupported state format version 5" },
        { "version 0", treeFromXml ("<Parameters stateFormatVersion=\"0\"/>"), "Rejected unsupported state format version 0" },
        { "negative version", treeFromXml ("<Parameters stateVersion=\"-3\"/>"), "Rejected unsupported state format version -3" },
        { "too many children", stateWithChildren (513, [] (int i)
                                                  { return "x" + juce::String (i); }),
          "Rejected state with too many parameter entries" },
        { "metadata too large", treeFromXml ("<Parameters presetName=\"" + juce::String::repeatedString ("n", 513) + "\"/>"),
          "Rejected state: State metadata is too large" },
        { "non-finite metadata", infiniteRoot, "Rejected state: State metadata contains a non-finite value" },
        { "foreign child", treeFromXml ("<Parameters><PARAM id=\"gainDb\" value=\"1\"/><X/></Parameters>"),
          "Rejected malformed state child" },
        { "empty identifier", treeFromXml ("<Parameters><PARAM id=\"\" value=\"1\"/></Parameters>"),
          "Rejected state with an invalid parameter identifier" },
        { "missing identifier", treeFromXml ("<Parameters><PARAM value=\"1\"/></Parameters>"),
          "Rejected state with an invalid parameter identifier" },
        { "identifier too long", treeFromXml ("<Parameters><PARAM id=\"" + juce::String::repeatedString ("i", 129) + "\"/></Parameters>"),
          "Rejected state with an invalid parameter identifier" },
        { "duplicate known", treeFromXml ("<Parameters><PARAM id=\"on\" value=\"1\"/><PARAM id=\"on\" value=\"0\"/></Parameters>"),
          "Rejected state with a duplicate parameter identifier" },
        { "duplicate unknown", treeFromXml ("<Parameters><PARAM id=\"zz\"/><PARAM id=\"zz\"/></Parameters>"),
          "Rejected state with a duplicate parameter identifier" },
        { "value of bytes", treeFromXml ("<Parameters><PARAM id=\"gainDb\" base64:value=\"" + juce::MemoryBlock (4, true).toBase64Encoding() + "\"/></Parameters>"),
          "Rejected state with a non-numeric parameter value" },
        { "in-memory bytes", binaryValue, "Rejected state with a non-numeric parameter value" },
        { "nan text", treeFromXml ("<Parameters><PARAM id=\"gainDb\" value=\"NaN\"/></Parameters>"),
          "Rejected state containing NaN or infinity" },
        { "signed inf text", treeFromXml ("<Parameters><PARAM id=\"gainDb\" value=\" -INF\"/></Parameters>"),
          "Rejected state containing NaN or infinity" },
        { "infinite double", infiniteValue, "Rejected state containing NaN or infinity" },
    };

    for (const auto& c : cases)
    {
        const auto result = validate (c.candidate);
        EXPECT_FALSE (result.ok) << c.name;
        EXPECT_EQ (result.message, c.message) << c.name;
        // A refusal must not hand back a partly built tree, so a caller that ignores ok still
        // finds nothing to apply.
        EXPECT_FALSE (result.tree.isValid()) << c.name;
    }
}

TEST_F (StateSecurityTest, EmptyCandidateGivesEveryDefaultAtVersionOne)
{
    const auto result = validate (treeFromXml ("<Parameters/>"));
    ASSERT_TRUE (result.ok);
    EXPECT_EQ (result.message, "State loaded");
    // With no version given, the state counts as version 1, and the result carries that number
    // under both the older and the newer property name.
    EXPECT_EQ ((int) result.tree.getProperty ("stateVersion"), 1);
    EXPECT_EQ ((int) result.tree.getProperty ("stateFormatVersion"), 1);

    // One child per parameter, in the live tree's order, each at its plain default.
    const auto live = parameters.copyState();
    // Values are plain, not normalised to 0..1: the frequency stays 1000.0, the false switch is
    // 0.0 and the choice is its index, 1.0 for "B".
    const std::map<juce::String, double> defaults { { "gainDb", 0.0 }, { "freqHz", 1000.0 }, { "on", 0.0 }, { "mode", 1.0 } };
    // Both counts are asserted before the loop, since it indexes the two trees in step and would
    // otherwise compare missing children.
    ASSERT_EQ (result.tree.getNumChildren(), (int) defaults.size());
    ASSERT_EQ (live.getNumChildren(), (int) defaults.size());
    for (int i = 0; i < live.getNumChildren(); ++i)
    {
        // The identifier comes from the live tree because std::map sorts its keys and so says
        // nothing about child order.
        const auto id = live.getChild (i).getProperty ("id").toString();
        const auto value = result.tree.getChild (i).getProperty ("value");
        EXPECT_EQ (result.tree.getChild (i).getProperty ("id").toString(), id);
        EXPECT_TRUE (value.isDouble());
        EXPECT_DOUBLE_EQ ((double) value, defaults.at (id));
    }
}

TEST_F (StateSecurityTest, ReadsValuesAsTheFrameworkReadsNumbers)
{
    // Text that does not begin with a number reads as 0 and is then clamped, as stored states expect.
    const struct
    {
        // The text is stored as a string var, as it would be after loading XML. "abc" reads as 0,
        // which fits gainDb but is raised to 20 for freqHz. "  -3.5e1" skips the blanks and gives
        // -35, "1e9" is cut to 48, and "12dB" keeps the leading 12.
        const char* id;
        const char* text;
        double expected;
    } cases[] = {
        { "gainDb", "abc", 0.0 },
        { "freqHz", "abc", 20.0 },
        { "gainDb", "  -3.5e1", -35.0 },
        { "gainDb", "1e9", 48.0 },
        { "freqHz", "-5", 20.0 },
        { "mode", "2.0", 2.0 },
        { "on", "1", 1.0 },
        { "gainDb", "12dB", 12.0 },
    };

    for (const auto& c : cases)
    {
        juce::ValueTree candidate ("Parameters");
        candidate.appendChild (paramChild (c.id, c.text), nullptr);
        const auto result = validate (candidate);
        ASSERT_TRUE (result.ok) << c.id << " " << c.text;
        EXPECT_DOUBLE_EQ (valueOf (result.tree, c.id), c.expected) << c.id << " " << c.text;
    }
}

TEST_F (StateSecurityTest, KeepsOnlyAllowedWellFormedRootProperties)
{
    // Mixes entries to keep with entries to drop. PRESETNAME differs from presetName only in case
    // and must go, the unknown parameter is discarded without failing the state, and "on" has no
    // value and so falls back to its default.
    auto candidate = treeFromXml ("<Parameters stateVersion=\"4\" presetName=\"Vox\" bogus=\"1\" PRESETNAME=\"x\">"
                                  "<PARAM id=\"unknownParam\" value=\"3\"/><PARAM id=\"on\"/>"
                                  "<PARAM id=\"freqHz\" value=\"440\"/></Parameters>");
    candidate.setProperty ("gainBypass", 1, nullptr);
    // analyzerOpen and edition are dropped here when they hold an array and an object. A container
    // value costs the property, not the whole state.
    candidate.setProperty ("analyzerOpen", juce::var (juce::Array<juce::var> { 1, 2 }), nullptr);
    candidate.setProperty ("edition", juce::var (new juce::DynamicObject()), nullptr);

    const auto result = validate (candidate);
    ASSERT_TRUE (result.ok);
    EXPECT_EQ (result.tree.getProperty ("presetName").toString(), "Vox");
    // The integer must keep its type rather than come back as text.
    EXPECT_TRUE (result.tree.getProperty ("gainBypass").isInt());
    for (const char* dropped : { "bogus", "PRESETNAME", "analyzerOpen", "edition" })
        EXPECT_FALSE (result.tree.hasProperty (dropped)) << dropped;
    // The candidate supplied only stateVersion, so this shows the number being carried over to the
    // newer name.
    EXPECT_EQ ((int) result.tree.getProperty ("stateFormatVersion"), 4);
    EXPECT_DOUBLE_EQ (valueOf (result.tree, "freqHz"), 440.0);
    EXPECT_DOUBLE_EQ (valueOf (result.tree, "on"), 0.0);
    EXPECT_FALSE (result.tree.getChildWithProperty ("id", "unknownParam").isValid());
}

TEST_F (StateSecurityTest, BoundariesOfCountsAndLengths)
{
    // None of these identifiers exist in the fixture. They count towards the limit of 512 children
    // even though the result leaves them out.
    const auto unknownIds = [] (int i)
    { return "x" + juce::String (i); };
    EXPECT_TRUE (validate (stateWithChildren (512, unknownIds)).ok);
    EXPECT_FALSE (validate (stateWithChildren (513, unknownIds)).ok);

    const auto withId = [this] (const juce::String& id)
    {
        juce::ValueTree t ("Parameters");
        t.appendChild (paramChild (id, 1.0), nullptr);
        return validate (t).ok;
    };
    EXPECT_TRUE (withId (juce::String::repeatedString ("i", 128)));
    EXPECT_FALSE (withId (juce::String::repeatedString ("i", 129)));

    // Limits count characters, not UTF-8 bytes.
    const auto withRoot = [this] (const char* name, const juce::String& text)
    {
        juce::ValueTree t ("Parameters");
        t.setProperty (name, text, nullptr);
        return validate (t).ok;
    };
    // The repeated character takes two bytes in UTF-8, so 512 of them make 1024 bytes; a limit
    // counted in bytes would refuse this text.
    EXPECT_TRUE (withRoot ("presetName", juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 512)));
    EXPECT_FALSE (withRoot ("presetName", juce::String::repeatedString ("n", 513)));
    // Properties that carry embedded data get the much larger maxEmbeddedTextLength, while
    // presetName stops at 512. Validating the root checks only the length here, as a run of "A" is
    // accepted.
    EXPECT_TRUE (withRoot ("breathAnalysisV1", juce::String::repeatedString ("A", StateSecurity::maxEmbeddedTextLength)));
    EXPECT_FALSE (withRoot ("abStateA", juce::String::repeatedString ("A", StateSecurity::maxEmbeddedTextLength + 1)));
}

TEST_F (StateSecurityTest, EmbeddedTreesRoundTripThroughBase64)
{
    // An invalid tree encodes to empty text, which the decoder reports as "No embedded state"
    // rather than as malformed.
    EXPECT_EQ (StateSecurity::encodeTreeBase64 ({}), juce::String());

    auto tree = treeFromXml ("<Parameters stateVersion=\"4\"><PARAM id=\"gainDb\" value=\"-6.5\"/></Parameters>");
    // Holds characters of two, three and four UTF-8 bytes. The literal is split before the "e"
    // because a hex escape takes every hex digit that follows, so \x9f and e would merge into one
    // escape.
    const auto nonAscii = juce::String::fromUTF8 ("Gr\xc3\xb6\xc3\x9f"
                                                  "e \xe2\x80\x94 \xe5\xa3\xb0 \xf0\x9f\x8e\xa4");
    tree.setProperty ("presetName", nonAscii, nullptr);

    const auto text = StateSecurity::encodeTreeBase64 (tree);
    EXPECT_TRUE (text.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="));

    const auto result = StateSecurity::decodeAndValidateTreeBase64 (text, parameters);
    ASSERT_TRUE (result.ok);
    // Compared with the validated tree, not the original: validation adds the missing parameters
    // and the second version property, so the original would not match.
    EXPECT_TRUE (result.tree.isEquivalentTo (validate (tree).tree));
    EXPECT_EQ (result.tree.getProperty ("presetName").toString(), nonAscii);
    EXPECT_DOUBLE_EQ (valueOf (result.tree, "gainDb"), -6.5);
}

TEST_F (StateSecurityTest, RejectsMalformedEmbeddedText)
{
    const auto base64Of = [] (const juce::String& text)
    { return Base64Text::encode (text.toRawUTF8(), text.getNumBytesAsUTF8()); };
    // One byte over the decoded limit. Its message is the malformed one, not the oversized one, so
    // the encoded text passes the length check and the limit on bytes is what stops it.
    juce::MemoryBlock tooManyBytes (StateSecurity::maxEmbeddedBytes + 1, true);

    // The messages follow the decoding stages: empty text, text length, Base64, XML, then the same
    // validation as for a plain tree. "QUJD=" has five characters, not a multiple of four, and
    // "QQ==QUJD" goes on after its padding. "AEFC" is well-formed Base64 and fails only at the XML
    // stage.
    const struct
    {
        const char* name;
        juce::String text;
        juce::String message;
    } cases[] = {
        { "empty", "", "No embedded state" },
        { "oversized", juce::String::repeatedString ("A", StateSecurity::maxEmbeddedTextLength + 1), "Rejected oversized embedded state" },
        { "not base64", "not base64!", "Rejected malformed embedded state" },
        { "bad length", "QUJD=", "Rejected malformed embedded state" },
        { "padding inside", "QQ==QUJD", "Rejected malformed embedded state" },
        { "only padding", "====", "Rejected malformed embedded state" },
        { "too many bytes", Base64Text::encode (tooManyBytes), "Rejected malformed embedded state" },
        { "not xml", base64Of ("just text"), "Rejected malformed embedded XML" },
        { "zero byte first", "AEFC", "Rejected malformed embedded XML" },
        { "hostile xml", base64Of ("<!DOCTYPE a [<!ENTITY e \"&e;\">]><Parameters>&e;</Parameters>"), "Rejected malformed embedded XML" },
        { "validation failure", base64Of ("<Parameters stateVersion=\"9\"/>"), "Rejected unsupported state format version 9" },
    };

    for (const auto& c : cases)
    {
        const auto result = StateSecurity::decodeAndValidateTreeBase64 (c.text, parameters);
        EXPECT_FALSE (result.ok) << c.name;
        EXPECT_EQ (result.message, c.message) << c.name;
    }
}

TEST (Base64Text, RoundTripsEveryByteValueAndLength)
{
    // Successive sizes pass through all three remainders modulo 3, so endings with no, one and two
    // padding characters all occur. Size 0 must also decode successfully, to an empty block.
    for (size_t size = 0; size < 260; ++size)
    {
        juce::MemoryBlock data (size);
        // 7 shares no factor with 256, so 256 consecutive indices give 256 different bytes. Sizes
        // from 256 up therefore contain every byte value, and adding size shifts the pattern from
        // one length to the next.
        for (size_t i = 0; i < size; ++i)
            data[i] = (char) (i * 7 + size);

        juce::MemoryBlock decoded;
        ASSERT_TRUE (Base64Text::decode (Base64Text::encode (data), decoded)) << size;
        EXPECT_EQ (decoded, data) << size;
    }
}

TEST (StateSecurityCatalogue, SanitisedTreeHoldsEveryHostParameter)
{
    ParameterTreeHost processor;
    // Only two parameters are supplied, one of them below its range. The rest of the 200 children
    // must come from the host's own defaults.
    auto candidate = treeFromXml ("<Parameters stateVersion=\"4\"><PARAM id=\"limiterCeilingDb\" value=\"-40\"/>"
                                  "<PARAM id=\"mode\" value=\"0\"/></Parameters>");
    const auto result = StateSecurity::validateTree (candidate, processor.tree);

    ASSERT_TRUE (result.ok);
    EXPECT_EQ (result.tree.getNumChildren(), 200);
    // -40 is raised to -12, the lower end of the ceiling's range. mode keeps its 0, and
    // oversampling, absent from the candidate, gets its default of 1.
    EXPECT_DOUBLE_EQ (valueOf (result.tree, ParameterIds::limiterCeilingDb), -12.0);
    EXPECT_DOUBLE_EQ (valueOf (result.tree, ParameterIds::mode), 0.0);
    EXPECT_DOUBLE_EQ (valueOf (result.tree, ParameterIds::oversampling), 1.0);
}
