/*
 * Exercises saving and restoring the processor's host state: a block of magic bytes, a length, XML
 * on one line and a closing null. Blocks go in through setStateInformation or the restore helper,
 * after which parameters, A/B slots, output trim, latency and the status message are compared. Two
 * outcomes are kept apart: a refused block changes just the status, while an accepted one may
 * still reset malformed slots or a malformed trim and say so. Saving is held to the same size
 * limit as restoring, so that a saved block can be loaded again.
 */
#include <gtest/gtest.h>

#include "parameters/ParameterIds.h"
#include "processor/PluginProcessor.h"
#include "processor/ProcessorAccess.h"
#include "state/Base64Text.h"
#include "state/HostStateBlock.h"
#include "state/StateSecurity.h"
#include "support/StateBlocks.h"

#include <iostream>

namespace
{
juce::MemoryBlock framed (const juce::String& xmlText) { return framedStateBlock (xmlText); }

juce::MemoryBlock saveOf (CorvaneAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

using ProcessorAccess::restore;

// Copies the message while the lock is held, since the return value is built before the lock goes
// out of scope.
juce::String statusOf (CorvaneAudioProcessor& processor)
{
    const juce::ScopedLock lock (processor.stateStatusLock);
    return processor.stateStatus;
}

// Four magic bytes, four length bytes and the closing null make 9 bytes that are not text. A
// shorter block would give a negative count, so callers need to pass a complete one.
juce::String textOf (const juce::MemoryBlock& block)
{
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
}

// Gives an invalid tree when the text does not parse, and lookups on that find nothing.
juce::ValueTree rootOf (const juce::MemoryBlock& block)
{
    return juce::ValueTree::fromXml (textOf (block));
}

// Drops the root attributes, such as versions, trim and slots, so that two saves can be compared
// by their parameter entries alone. The tree is parsed anew from the block, so stripping it
// touches no processor.
juce::String parameterEntriesOf (const juce::MemoryBlock& block)
{
    auto root = rootOf (block);
    root.removeAllProperties (nullptr);
    return root.toXmlString();
}

using ProcessorAccess::setPlain;

using ProcessorAccess::plainOf;

// copyState returns a separate tree, so the new gain ends up in the slot and not in the live
// parameter. The temporary child handle refers to the same node as the slot, which is why setting
// the value through it is enough.
juce::ValueTree slotWithGain (CorvaneAudioProcessor& processor, float gainDb)
{
    auto slot = processor.parameters.copyState();
    slot.getChildWithProperty ("id", ParameterIds::outputGainDb).setProperty ("value", gainDb, nullptr);
    return slot;
}

// Everything a rejected block must leave alone.
struct Snapshot
{
    // Kept as XML text and not as ValueTree handles: a handle shares its nodes, so a later change
    // to the processor's tree would alter the stored picture too. A slot that is not set becomes
    // an empty string.
    juce::String parameters, slotA, slotB;
    bool showingA;
    float trim;

    static Snapshot of (CorvaneAudioProcessor& p)
    {
        return { p.parameters.copyState().toXmlString(), p.abStateA.toXmlString(), p.abStateB.toXmlString(),
                 p.abShowingA, p.autoLevelTrim.load() };
    }

    // The trim is compared exactly, without tolerance, because a rejected block must not write it
    // at all.
    bool operator== (const Snapshot& o) const
    {
        return parameters == o.parameters && slotA == o.slotA && slotB == o.slotB && showingA == o.showingA && trim == o.trim;
    }
};

// GoogleTest builds a new fixture for each test, so changes to this processor end with the test.
// Within a test they carry over from one table row to the next, which is why some loops set their
// starting values again.
class HostStateChunkTest : public ::testing::Test
{
protected:
    CorvaneAudioProcessor processor;

    // Both arguments go in as raw XML text, which lets a test build blocks that saving does not
    // produce, such as one with the same attribute twice.
    juce::String minimalState (const juce::String& rootAttributes = {}, const juce::String& children = {})
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters stateVersion=\"4\" " + rootAttributes + ">"
               + children + "</Parameters>";
    }
};
} // namespace

TEST_F (HostStateChunkTest, BlockIsFramedXmlOnOneLine)
{
    const auto block = saveOf (processor);
    const auto* bytes = static_cast<const char*> (block.getData());

    // Has to hold before the text is taken out, as textOf subtracts 9 from the size.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    // The length field counts the text alone, without header and closing null, and is read as
    // little-endian whatever the machine.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], '\0');

    const auto text = textOf (block);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters "));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_FALSE (text.containsChar (0));

    const auto root = rootOf (block);
    EXPECT_EQ (root.getNumChildren(), 200);
    EXPECT_EQ (root.getProperty ("stateVersion").toString(), "4");
    EXPECT_EQ (root.getProperty ("stateFormatVersion").toString(), "4");
    EXPECT_EQ (root.getProperty ("createdWithVersion").toString(), "0.9.0-beta.1");
    EXPECT_EQ (root.getProperty ("createdWithBuild").toString(), "1");
    EXPECT_EQ (root.getProperty ("edition").toString(), "beta");
    EXPECT_EQ (root.getProperty ("outputAutoTrim").toString(), "1.0");
    EXPECT_EQ (root.getProperty ("abShowingA").toString(), "1");
    // With no slot filled and no analysis done, these attributes must be missing altogether, not
    // present with an empty value.
    for (const char* absent : { "abStateA", "abStateB", "breathAnalysisV1", "roomAnalysisV1", "noiseAnalysisV1" })
        EXPECT_FALSE (root.hasProperty (absent)) << absent;
}

// Restores one saved state into a processor that was not prepared and into one that was.
// Parameters, slot and trim must come out the same in both, while the oversampling factor and the
// latency are compared for the prepared one.
TEST_F (HostStateChunkTest, SaveThenRestoreOnUnpreparedAndPreparedProcessors)
{
    setPlain (processor, ParameterIds::outputGainDb, -4.5f);
    setPlain (processor, ParameterIds::mode, 0.0f);
    setPlain (processor, ParameterIds::oversampling, 0.0f);
    processor.abStateA = slotWithGain (processor, 3.0f);
    processor.abShowingA = false;
    processor.autoLevelTrim.store (0.5f);
    const auto block = saveOf (processor);

    for (const bool prepare : { false, true })
    {
        CorvaneAudioProcessor restored;
        if (prepare)
            restored.prepareToPlay (48000.0, 256);
        // Taken after preparation, so a difference further down comes from the restore and not
        // from prepareToPlay.
        const int latencyBefore = restored.getLatencySamples();

        restore (restored, block);
        EXPECT_EQ (statusOf (restored), "State loaded.");
        // A host that renders right after loading must not wait for a timer tick to learn the latency, nor render
        // with the replaced oversampling.
        EXPECT_FALSE (restored.oversamplingChangePending.load());
        if (prepare)
        {
            // Oversampling value 0 means a factor of 1. The reported latency must already match
            // that factor, with the pending value at -1, so nothing is left over for a later
            // update.
            EXPECT_EQ (restored.preparedOversamplingFactor, 1);
            EXPECT_NE (restored.getLatencySamples(), latencyBefore);
            EXPECT_EQ (restored.getLatencySamples(), restored.computeHostLatencySamples());
            EXPECT_EQ (restored.pendingHostLatency.load(), -1);
        }
        EXPECT_FLOAT_EQ (plainOf (restored, ParameterIds::outputGainDb), -4.5f);
        EXPECT_FLOAT_EQ (plainOf (restored, ParameterIds::mode), 0.0f);
        EXPECT_EQ (restored.engine.router.getModeInForce(), ModeRouter::LIVE); // at once, no crossfade
        EXPECT_FLOAT_EQ (restored.autoLevelTrim.load(), 0.5f);
        EXPECT_FALSE (restored.abShowingA);
        ASSERT_TRUE (restored.abStateA.isValid());
        EXPECT_FALSE (restored.abStateB.isValid());
        EXPECT_DOUBLE_EQ ((double) restored.abStateA.getChildWithProperty ("id", ParameterIds::outputGainDb).getProperty ("value"), 3.0);
        // A slot that carried slots itself would be refused as malformed on the next restore, and
        // nested copies would make the state grow.
        EXPECT_FALSE (restored.abStateA.hasProperty ("abStateA"));

        // The restored instance saves the same parameter values again.
        EXPECT_EQ (parameterEntriesOf (saveOf (restored)), parameterEntriesOf (block));
    }
}

TEST_F (HostStateChunkTest, RejectedBlocksChangeNothingButTheStatus)
{
    juce::MemoryBlock nineBytes;
    // The size is given explicitly because the literal contains null bytes. The header announces
    // one byte of text and that byte is a null, so the text is empty.
    nineBytes.append ("VC2!\x01\x00\x00\x00\x00", 9);
    auto wrongMagic = framed (minimalState());
    static_cast<char*> (wrongMagic.getData())[3] = '?';
    auto zeroLength = framed (minimalState());
    // Seen as 32-bit words, element 1 of the block is the length field, bytes 4 to 7.
    static_cast<juce::uint32*> (zeroLength.getData())[1] = 0;
    auto negativeLength = framed (minimalState());
    // With its top bit set the length turns negative when read as a signed 32-bit number. The swap
    // keeps the stored bytes little-endian on a big-endian machine too.
    static_cast<juce::uint32*> (negativeLength.getData())[1] = juce::ByteOrder::swapIfBigEndian (0x80000000u);

    // Marks the rows that pass the block's real size. It has to differ from the sizes under test,
    // among them 0 and -7.
    constexpr int wholeBlock = std::numeric_limits<int>::min();
    const struct
    {
        const char* name;
        juce::MemoryBlock block;
        // Handed over separately from the block, so the two can disagree: the first two rows hold
        // a valid block and are refused for this number alone.
        int size;
        juce::String message;
    } cases[] = {
        { "empty", framed (minimalState()), 0, "Rejected empty state data" },
        { "negative size", framed (minimalState()), -7, "Rejected empty state data" },
        { "oversized", juce::MemoryBlock (4'194'305, true), 4'194'305, "Rejected oversized state data" },
        { "nine bytes, empty text", nineBytes, 9, "Rejected malformed state data" },
        { "eight bytes", framed (minimalState()), 8, "Rejected malformed state data" },
        { "wrong magic", wrongMagic, wholeBlock, "Rejected malformed state data" },
        { "zero length", zeroLength, wholeBlock, "Rejected malformed state data" },
        { "negative length", negativeLength, wholeBlock, "Rejected malformed state data" },
        { "invalid UTF-8", framed (juce::String::fromUTF8 ("<?CCb\xc9\xc9")), wholeBlock, "Rejected malformed state data" },
        { "not xml", framed ("hello"), wholeBlock, "Rejected malformed state data" },
        { "doctype", framed ("<!DOCTYPE a [<!ENTITY e \"&e;\">]><Parameters>&e;</Parameters>"), wholeBlock, "Rejected malformed state data" },
        { "deep nesting", framed ("<Parameters>" + juce::String::repeatedString ("<a>", 5000) + "</Parameters>"), wholeBlock, "Rejected malformed state data" },
        { "wrong root", framed ("<Other/>"), wholeBlock, "Rejected state with an unexpected root element" },
        { "bad version", framed (minimalState ("stateFormatVersion=\"7\"")), wholeBlock, "Rejected unsupported state format version 7" },
        { "nan value", framed (minimalState ({}, "<PARAM id=\"mode\" value=\"nan\"/>")), wholeBlock, "Rejected state containing NaN or infinity" },
    };

    // Gives the processor something to lose. With an empty slot and the trim at 1.0, a rejection
    // that wrongly reset them could pass unnoticed.
    setPlain (processor, ParameterIds::outputGainDb, 2.0f);
    processor.abStateA = slotWithGain (processor, 1.0f);
    processor.autoLevelTrim.store (0.25f);
    const auto before = Snapshot::of (processor);

    for (const auto& c : cases)
    {
        processor.setStateInformation (c.block.getData(), c.size == wholeBlock ? (int) c.block.getSize() : c.size);
        EXPECT_EQ (statusOf (processor), c.message) << c.name;
        EXPECT_TRUE (Snapshot::of (processor) == before) << c.name;
    }

    // The size is positive, so it is the null pointer that gets refused here, with a message
    // different from the one for empty data.
    processor.setStateInformation (nullptr, 100);
    EXPECT_EQ (statusOf (processor), "Rejected null state data");
    EXPECT_TRUE (Snapshot::of (processor) == before);
}

// The limit itself is still allowed: 4,194,304 bytes is 4 x 1024 x 1024, one byte less than the
// oversized row in the test above. Enlarging the block leaves its length field alone, so that
// still covers just the original text.
TEST_F (HostStateChunkTest, BlockAtTheSizeLimitIsRead)
{
    auto block = framed (minimalState ({}, "<PARAM id=\"outputGainDb\" value=\"-2\"/>"));
    block.setSize (4'194'304, true); // zero padding after the text is ignored
    restore (processor, block);
    EXPECT_EQ (statusOf (processor), "State loaded.");
    EXPECT_FLOAT_EQ (plainOf (processor, ParameterIds::outputGainDb), -2.0f);
}

// The slots stand or fall together: one malformed slot clears both and sets abShowingA back to
// true, while the parameters of the block still load. A block without slots clears them too, but
// the status then reports no fault.
TEST_F (HostStateChunkTest, SlotSnapshotsAreDecodedOrResetTogether)
{
    const auto encodedSlot = StateSecurity::encodeTreeBase64 (slotWithGain (processor, 6.0f));
    // This slot is a proper encoded state and is refused just because it holds a slot of its own.
    auto nested = slotWithGain (processor, 6.0f);
    nested.setProperty ("abStateA", encodedSlot, nullptr);
    const auto encodedNested = StateSecurity::encodeTreeBase64 (nested);
    const struct
    {
        const char* name;
        juce::String attributes;
        bool slotA, slotB, showingA;
        juce::String status;
    } cases[] = {
        { "only A", "abStateA=\"" + encodedSlot + "\"", true, false, true, "State loaded." },
        { "both, B current", "abStateA=\"" + encodedSlot + "\" abStateB=\"" + encodedSlot + "\" abShowingA=\"0\"", true, true, false, "State loaded." },
        { "B malformed", "abStateA=\"" + encodedSlot + "\" abStateB=\"not base64!\"", false, false, true,
          "State loaded. A/B data was malformed and was reset." },
        { "A of another kind", "abStateA=\"" + Base64Text::encode ("<Other/>", 8) + "\"", false, false, true,
          "State loaded. A/B data was malformed and was reset." },
        { "B carrying a slot of its own", "abStateA=\"" + encodedSlot + "\" abStateB=\"" + encodedNested + "\"", false, false, true,
          "State loaded. A/B data was malformed and was reset." },
        { "A larger than a slot can be", "abStateA=\"" + juce::String::repeatedString ("QUJD", 300'000) + "\"", false, false, true,
          "State loaded. A/B data was malformed and was reset." },
        { "none", "", false, false, true, "State loaded." },
    };

    for (const auto& c : cases)
    {
        // Both slots are filled again for each row with a gain no row expects. A slot left over
        // from before would show as valid where none should be, or as -1 where the block brings 6.
        processor.abStateA = slotWithGain (processor, -1.0f);
        processor.abStateB = slotWithGain (processor, -1.0f);
        restore (processor, framed (minimalState (c.attributes, "<PARAM id=\"outputGainDb\" value=\"-3\"/>")));

        EXPECT_EQ (statusOf (processor), c.status) << c.name;
        EXPECT_FLOAT_EQ (plainOf (processor, ParameterIds::outputGainDb), -3.0f) << c.name;
        EXPECT_EQ (processor.abStateA.isValid(), c.slotA) << c.name;
        EXPECT_EQ (processor.abStateB.isValid(), c.slotB) << c.name;
        EXPECT_EQ (processor.abShowingA, c.showingA) << c.name;
        if (c.slotA)
            EXPECT_DOUBLE_EQ ((double) processor.abStateA.getChildWithProperty ("id", ParameterIds::outputGainDb).getProperty ("value"), 6.0) << c.name;
    }
}

// A map text inside a slot is stripped and the slot survives, whereas a nested slot resets the
// pair. From the live tree the room text is removed even though its three bytes make no map, while
// the abStateA attribute stays there.
TEST_F (HostStateChunkTest, SlotsAndLiveTreeDoNotCarryEmbeddedTexts)
{
    auto withMap = slotWithGain (processor, 2.0f);
    withMap.setProperty ("breathAnalysisV1", "QUJD", nullptr);
    const auto encoded = StateSecurity::encodeTreeBase64 (withMap);

    restore (processor, framed (minimalState ("abStateA=\"" + encoded + "\" roomAnalysisV1=\"QUJD\"")));
    ASSERT_TRUE (processor.abStateA.isValid());
    for (const char* name : { "abStateA", "abStateB", "breathAnalysisV1" })
        EXPECT_FALSE (processor.abStateA.hasProperty (name)) << name;
    EXPECT_FALSE (processor.parameters.state.hasProperty ("roomAnalysisV1"));
    EXPECT_TRUE (processor.parameters.state.hasProperty ("abStateA"));
}

// A state whose slots hold states with slots of their own, five deep on both sides: the restore decodes one level,
// finds the nesting there and resets the slots, without decoding anything the slots carry.
TEST_F (HostStateChunkTest, SlotsNestedDeepAreResetAfterOneLevel)
{
    auto level = slotWithGain (processor, 1.0f);
    for (int depth = 0; depth < 5; ++depth)
    {
        // Hangs the tree built so far on both sides of a new one, so its text is carried twice
        // from one level to the next. The last pass has depth 4, which is why the restored gain is
        // expected to be 4.
        const auto encoded = StateSecurity::encodeTreeBase64 (level);
        level = slotWithGain (processor, (float) depth);
        level.setProperty ("abStateA", encoded, nullptr);
        level.setProperty ("abStateB", encoded, nullptr);
    }
    const auto block = HostStateBlock::write (*level.createXml());
    // A block over the limit would be refused for its size, and the test would not get as far as
    // the slots.
    ASSERT_LE (block.getSize(), (size_t) HostStateBlock::maxBlockBytes);

    // The time is printed and not asserted, as it depends on the machine.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    restore (processor, block);
    std::cout << "[ measure  ] restore of slots nested five deep (" << block.getSize() / 1024 << " KiB): "
              << juce::Time::getMillisecondCounterHiRes() - started << " ms\n";

    EXPECT_EQ (statusOf (processor), "State loaded. A/B data was malformed and was reset.");
    EXPECT_FALSE (processor.abStateA.isValid());
    EXPECT_FALSE (processor.abStateB.isValid());
    EXPECT_FLOAT_EQ (plainOf (processor, ParameterIds::outputGainDb), 4.0f);
}

// Finite trims are clamped to 1e-6..1024, and a missing one gives 1.0. The value 1e300 fits a
// double but not a float, so the limits have to apply before it is narrowed. NaN and infinities
// give 1.0 with a note in the status, and the block is still accepted.
TEST_F (HostStateChunkTest, OutputTrimIsClampedAndAMalformedTrimIsReset)
{
    const juce::String loaded = "State loaded.", reset = "State loaded. Output trim was malformed and was reset.";
    const struct
    {
        const char* attribute;
        float expected;
        // A reference, so the two strings have to outlive the table; they are declared before it
        // in the same scope.
        const juce::String& status;
    } cases[] = {
        { "", 1.0f, loaded },
        { "outputAutoTrim=\"0\"", 1.0e-6f, loaded },
        { "outputAutoTrim=\"5000\"", 1024.0f, loaded },
        { "outputAutoTrim=\"0.5\"", 0.5f, loaded },
        { "outputAutoTrim=\"1e300\"", 1024.0f, loaded },
        { "outputAutoTrim=\"-1e300\"", 1.0e-6f, loaded },
        { "outputAutoTrim=\"nan\"", 1.0f, reset },
        { "outputAutoTrim=\"-inf\"", 1.0f, reset },
        { "outputAutoTrim=\"inf\"", 1.0f, reset },
        // A trim given twice is malformed whatever its values; once the second "nan" silenced the output.
        { "outputAutoTrim=\"nan\" outputAutoTrim=\"nan\"", 1.0f, reset },
        { "outputAutoTrim=\"0.5\" outputAutoTrim=\"0.5\"", 1.0f, reset },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attribute);
        // Equal to no expected value, so a restore that left the old trim in place would fail in
        // every row.
        processor.autoLevelTrim.store (0.3f);
        restore (processor, framed (minimalState (c.attribute)));
        EXPECT_EQ (statusOf (processor), c.status);
        EXPECT_FLOAT_EQ (processor.autoLevelTrim.load(), c.expected);
        EXPECT_FLOAT_EQ (processor.mirroredAutoTrim, c.expected);

        // What is saved back holds the trim in force, once.
        const auto saved = rootOf (saveOf (processor));
        // A lookup by name returns a single value, so a duplicate is found just by walking through
        // the properties.
        int times = 0;
        for (int i = 0; i < saved.getNumProperties(); ++i)
            times += saved.getPropertyName (i) == juce::Identifier ("outputAutoTrim") ? 1 : 0;
        EXPECT_EQ (times, 1);
        EXPECT_FLOAT_EQ ((float) (double) saved.getProperty ("outputAutoTrim"), c.expected);
    }
}

// Checks the number derived from the switches. When two are on, the higher one counts: clean
// audition alone gives 1, together with EQ cleanup 2, and EQ cleanup with the de-esser 3. With
// none on the result is 0.
TEST_F (HostStateChunkTest, ActiveDeltaFollowsTheRestoredSwitches)
{
    const struct
    {
        const char* children;
        int expected;
    } cases[] = {
        { "", 0 },
        { "<PARAM id=\"cleanAuditionDelta\" value=\"1\"/>", 1 },
        { "<PARAM id=\"cleanAuditionDelta\" value=\"1\"/><PARAM id=\"eqCleanupDelta\" value=\"1\"/>", 2 },
        { "<PARAM id=\"eqCleanupDelta\" value=\"1\"/><PARAM id=\"deesserDelta\" value=\"1\"/>", 3 },
    };

    for (const auto& c : cases)
    {
        restore (processor, framed (minimalState ({}, c.children)));
        EXPECT_EQ (processor.activeDelta.load(), c.expected) << c.children;
    }
}

TEST_F (HostStateChunkTest, SaveLeavesOutSlotsThatWouldExceedTheRestoreLimit)
{
    auto hugeSlot = processor.parameters.copyState();
    // As plain text 3,500,000 characters would still fit the limit of 4,194,304 bytes. Base64
    // turns three bytes into four characters, which makes about 4.67 million and pushes the state
    // over it.
    hugeSlot.setProperty ("padding", juce::String::repeatedString ("x", 3'500'000), nullptr);
    processor.abStateA = hugeSlot;
    // Small enough to fit by itself, yet it must be left out along with the huge one, since the
    // slots are saved or dropped as a pair.
    processor.abStateB = slotWithGain (processor, 1.0f);
    setPlain (processor, ParameterIds::outputGainDb, -7.0f);

    const auto block = saveOf (processor);
    EXPECT_LE (block.getSize(), 4'194'304u);
    EXPECT_TRUE (statusOf (processor).startsWith ("State saved without the A/B snapshots"));
    EXPECT_FALSE (rootOf (block).hasProperty ("abStateA"));
    EXPECT_FALSE (rootOf (block).hasProperty ("abStateB"));

    // The reduced block must load without any complaint about A/B data, as missing slots are
    // valid, and must still bring the parameter values.
    CorvaneAudioProcessor restored;
    restore (restored, block);
    EXPECT_EQ (statusOf (restored), "State loaded.");
    EXPECT_FLOAT_EQ (plainOf (restored, ParameterIds::outputGainDb), -7.0f);
}
