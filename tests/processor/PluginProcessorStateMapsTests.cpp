/*
 * Exercises how the breath, room and noise analysis maps pass through the host state block. Binary
 * records are kept as hex, turned into Base64 attributes on the root element, framed as a block
 * and restored into a real processor, whose analyzers are then read back. The tests follow a
 * record from restore through rescaling to saving again, and pin what happens with malformed
 * records, absent maps, a running analysis and maps too large to save. Order matters: preparing
 * before or after the restore decides which of the two calls rescales the positions.
 */
#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"
#include "processor/ProcessorAccess.h"
#include "state/Base64Text.h"
#include "support/StateBlocks.h"

namespace
{
// Records as the host state stores them (little-endian), written out byte by byte.
const char* const breath44k = "0100000000000000"
                              "8088e540"
                              "01000000"
                              "e803000000000000"
                              "8813000000000000"
                              "dc05000000000000"
                              "9411000000000000"
                              "0000403f"
                              "0000003f"; // one breath 1000..5000, core 1500..4500, 0.75, 0.5
// Starts like the breath record, with version, rate, count and positions. The tests below read it
// back as 200..900 with core 300..800 at 48 kHz, and 0.4 at index 3 of bandDepth.
const char* const room48k = "0100000000000000"
                            "0070e740"
                            "01000000"
                            "c800000000000000"
                            "8403000000000000"
                            "2c01000000000000"
                            "2003000000000000"
                            "0000003f"
                            "cdcccc3d"
                            "cdcc4c3e"
                            "9a99993e"
                            "cdcccc3e";
// Stops before the harmonic and region parts. Tests append those themselves, so one header serves
// eight harmonics, three harmonics and the invalid count 65.
const char* const noiseHeader = "0100000000000000"
                                "0070e740"
                                "00008cc2"
                                "00008ec2"
                                "000090c2"
                                "000092c2"
                                "000094c2"
                                "000096c2"
                                "00004842"; // -70..-75 dB, 50 Hz
// Harmonic part of a noise record: a four-byte count, then that many floats, here rising to 8.0 at
// index 7.
const char* const eightHarmonics = "08000000"
                                   "0000803f"
                                   "00000040"
                                   "00004040"
                                   "00008040"
                                   "0000a040"
                                   "0000c040"
                                   "0000e040"
                                   "00000041";
// A shorter harmonic part, whose values 1, 2 and 3 leave five of the eight places in humLevelDb
// without data.
const char* const threeHarmonics = "03000000"
                                   "0000803f"
                                   "00000040"
                                   "00004040";
// Region part of a noise record, again led by its count. The region ends at sample 48000 and its
// first band weight reads back as 0.25.
const char* const noiseRegion = "01000000"
                                "0000000000000000"
                                "80bb000000000000"
                                "0000000000000000"
                                "80bb000000000000"
                                "0000803f"
                                "0000803e"
                                "0000803e"
                                "0000803e"
                                "0000803e"
                                "0000803e"
                                "0000803e";

// Two hex digits make one byte, so the substring offsets used on the records further down are
// twice the byte offsets: skipping 8 digits skips the 4-byte version.
juce::String base64OfHex (const juce::String& hex)
{
    juce::MemoryBlock bytes;
    bytes.loadFromHexString (hex);
    return Base64Text::encode (bytes);
}

// Builds a root element without PARAM children, so a test deals with its root attributes alone.
// The attribute text goes in as it stands, so callers do the quoting and spacing themselves.
juce::MemoryBlock blockWith (const juce::String& rootAttributes)
{
    return framedStateBlock ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters stateVersion=\"4\" " + rootAttributes + "/>");
}

using ProcessorAccess::restore;

// Returns the map by value, so assertions work on a copy that a later restore or preparation
// cannot change. Callers have to name Map, as Analyzer alone can be deduced from the argument.
template <typename Map, typename Analyzer>
Map mapOf (const Analyzer& analyzer)
{
    return analyzer.map.read ([] (const Map& map)
                              { return map; });
}

// Flattens the regions to start, end, coreStart, coreEnd in that order, so one vector comparison
// checks the positions and the number of regions together.
std::vector<int64_t> breathPositions (const ZuvovIvez::BreathAnalyzer& analyzer)
{
    std::vector<int64_t> positions;
    for (const auto& r : mapOf<ZuvovIvez::BreathMap> (analyzer).regions)
        positions.insert (positions.end(), { r.start, r.end, r.coreStart, r.coreEnd });
    return positions;
}
} // namespace

// Preparation comes first here, so the restore itself knows the rate to convert to. Position 1000
// becomes 1000 x 48000 / 44100 = 1088.44 and is kept as 1088, while 1500 becomes 1632.65 and
// rounds up to 1633. Without preparation the map keeps the rate of its record.
TEST (HostStateMaps, BreathMapIsRescaledToThePreparedRate)
{
    const struct
    {
        // Zero stands for a processor that is not prepared, as the loop calls prepareToPlay for
        // positive rates alone.
        double preparedRate;
        double expectedRate;
        std::vector<int64_t> expectedPositions;
    } cases[] = {
        { 0.0, 44100.0, { 1000, 5000, 1500, 4500 } },
        { 48000.0, 48000.0, { 1088, 5442, 1633, 4898 } }, // x 48000 / 44100, to the nearest sample
    };

    for (const auto& c : cases)
    {
        CorvaneAudioProcessor processor;
        if (c.preparedRate > 0.0)
            processor.prepareToPlay (c.preparedRate, 256);

        restore (processor, blockWith ("breathAnalysisV1=\"" + base64OfHex (breath44k) + "\""));
        const auto& breath = processor.breathAnalyzer;
        // A missing map ends the test here, because regions[0] below has no bounds check of its
        // own.
        ASSERT_TRUE (breath.isReady()) << c.preparedRate;
        EXPECT_EQ (breath.regionCount.load(), 1);
        EXPECT_FLOAT_EQ (breath.progress.load(), 1.0f);
        EXPECT_DOUBLE_EQ (breath.sampleRate, c.expectedRate);
        EXPECT_EQ (breathPositions (breath), c.expectedPositions);
        EXPECT_FLOAT_EQ (mapOf<ZuvovIvez::BreathMap> (breath).regions[0].confidence, 0.75f);
        // Once decoded, the Base64 text must be gone from the live parameter tree, so that the map
        // is not held there a second time.
        EXPECT_FALSE (processor.parameters.state.hasProperty ("breathAnalysisV1"));
    }
}

// Covers the opposite order: no rate is known when the record arrives, so the positions stay at 48
// kHz until preparation converts them. For example, 200 x 44100 / 48000 = 183.75 becomes 184, and
// 900 gives 826.875, so 827.
TEST (HostStateMaps, MapRestoredBeforePreparationIsRescaledByIt)
{
    const auto roomPositions = [] (const ZuvovIvez::RoomAnalyzer& analyzer)
    {
        std::vector<int64_t> positions;
        for (const auto& r : mapOf<ZuvovIvez::RoomMap> (analyzer).regions)
            positions.insert (positions.end(), { r.start, r.end, r.coreStart, r.coreEnd });
        return positions;
    };

    // Saved at 48 kHz, restored as hosts do before preparing, then prepared at 44.1 kHz and again at 48 kHz.
    CorvaneAudioProcessor processor;
    restore (processor, blockWith ("roomAnalysisV1=\"" + base64OfHex (room48k) + "\""));
    ASSERT_DOUBLE_EQ (processor.roomAnalyzer.sampleRate, 48000.0);

    processor.prepareToPlay (44100.0, 256);
    ASSERT_TRUE (processor.roomAnalyzer.isReady());
    EXPECT_DOUBLE_EQ (processor.roomAnalyzer.sampleRate, 44100.0);
    EXPECT_EQ (roomPositions (processor.roomAnalyzer), (std::vector<int64_t> { 184, 827, 276, 735 })); // x 44100 / 48000
    EXPECT_FLOAT_EQ (mapOf<ZuvovIvez::RoomMap> (processor.roomAnalyzer).regions[0].bandDepth[3], 0.4f);

    // Going back to the rate of the record has to give its exact positions again, with no rounding
    // left over from the 44.1 kHz pass.
    processor.prepareToPlay (48000.0, 256);
    ASSERT_TRUE (processor.roomAnalyzer.isReady());
    EXPECT_EQ (roomPositions (processor.roomAnalyzer), (std::vector<int64_t> { 200, 900, 300, 800 })) << "decoded from the record again";

    // A map an analysis published after the restore is not replaced by the restored one: preparation discards it.
    processor.releaseResources();
    // Plays the part of a finished analysis by publishing a map of its own. A ready analyzer after
    // the next preparation would mean that the older restored map had come back, or that positions
    // counted at 48 kHz were still in use at 44.1 kHz.
    processor.roomAnalyzer.beginAnalysis();
    auto analysed = std::make_unique<ZuvovIvez::RoomMap>();
    analysed->regions.push_back ({ 10, 20, 12, 18, 0.5f, {} });
    processor.roomAnalyzer.publishResult (std::move (analysed));
    processor.prepareToPlay (44100.0, 256);
    EXPECT_FALSE (processor.roomAnalyzer.isReady());
}

// Mostly looks at values deep inside the records: these come out right only if the fields before
// them were read at their proper widths and in order.
TEST (HostStateMaps, RoomAndNoiseRecordsRestore)
{
    CorvaneAudioProcessor processor;
    restore (processor, blockWith ("roomAnalysisV1=\"" + base64OfHex (room48k) + "\" noiseAnalysisV1=\""
                                   + base64OfHex (juce::String (noiseHeader) + eightHarmonics + noiseRegion) + "\""));

    ASSERT_TRUE (processor.roomAnalyzer.isReady());
    const auto room = mapOf<ZuvovIvez::RoomMap> (processor.roomAnalyzer);
    ASSERT_EQ (room.regions.size(), 1u);
    EXPECT_EQ (room.regions[0].coreEnd, 800);
    EXPECT_FLOAT_EQ (room.regions[0].bandDepth[3], 0.4f);

    ASSERT_TRUE (processor.noiseAnalyzer.isReady());
    const auto noise = mapOf<ZuvovIvez::NoiseMap> (processor.noiseAnalyzer);
    EXPECT_FLOAT_EQ (noise.bandFloorDb[5], -75.0f);
    EXPECT_FLOAT_EQ (noise.humFundamentalHz, 50.0f);
    EXPECT_FLOAT_EQ (noise.humLevelDb[7], 8.0f);
    ASSERT_EQ (noise.regions.size(), 1u);
    EXPECT_EQ (noise.regions[0].end, 48000);
    EXPECT_FLOAT_EQ (noise.regions[0].bandWeight[0], 0.25f);
}

// A record that fails to decode must leave the previous map in place, unlike an absent one, which
// resets the analyzer. Each case takes a fresh processor with good breath and noise maps, restores
// a block with one bad record, and compares positions and hum levels with those read before.
TEST (HostStateMaps, MalformedRecordsLeaveTheAnalyzerAsItWas)
{
    // Swaps the count and nothing else: 24 hex digits hold version and rate and the next 8 the
    // count, so the good record resumes at digit 32. With a count of 2 the data ends after the
    // first region.
    const auto breathWithCount = [] (const char* countHex)
    {
        return juce::String ("0100000000000000"
                             "8088e540")
               + countHex + juce::String (breath44k).substring (32);
    };
    const struct
    {
        const char* name;
        juce::String property;
        juce::String text;
    } cases[] = {
        { "claims two regions, holds one", "breathAnalysisV1", base64OfHex (breathWithCount ("02000000")) },
        { "count 100001", "breathAnalysisV1", base64OfHex (breathWithCount ("a1860100")) },
        { "negative count", "breathAnalysisV1", base64OfHex (breathWithCount ("ffffffff")) },
        { "version 2", "breathAnalysisV1", base64OfHex ("02000000" + juce::String (breath44k).substring (8)) },
        { "rate zero", "breathAnalysisV1", base64OfHex ("010000000000000000000000" + juce::String (breath44k).substring (24)) },
        { "not base64", "breathAnalysisV1", "#$%" },
        { "three bytes", "breathAnalysisV1", base64OfHex ("010000") },
        { "harmonic count 65", "noiseAnalysisV1", base64OfHex (juce::String (noiseHeader) + "41000000") },
    };

    for (const auto& c : cases)
    {
        CorvaneAudioProcessor processor;
        restore (processor, blockWith ("breathAnalysisV1=\"" + base64OfHex (breath44k) + "\" noiseAnalysisV1=\""
                                       + base64OfHex (juce::String (noiseHeader) + eightHarmonics + noiseRegion) + "\""));
        const auto breathBefore = breathPositions (processor.breathAnalyzer);
        const auto noiseBefore = mapOf<ZuvovIvez::NoiseMap> (processor.noiseAnalyzer).humLevelDb;

        // The second block also carries a good record of the other kind. Left out, that map would
        // count as absent and be reset, and its readiness check would fail.
        const auto other = c.property == "breathAnalysisV1" ? juce::String ("noiseAnalysisV1=\"" + base64OfHex (juce::String (noiseHeader) + eightHarmonics + noiseRegion) + "\"")
                                                            : juce::String ("breathAnalysisV1=\"" + base64OfHex (breath44k) + "\"");
        restore (processor, blockWith (c.property + "=\"" + c.text + "\" " + other));
        EXPECT_TRUE (processor.breathAnalyzer.isReady()) << c.name;
        EXPECT_TRUE (processor.noiseAnalyzer.isReady()) << c.name;
        EXPECT_EQ (breathPositions (processor.breathAnalyzer), breathBefore) << c.name;
        EXPECT_EQ (mapOf<ZuvovIvez::NoiseMap> (processor.noiseAnalyzer).humLevelDb, noiseBefore) << c.name;
    }
}

// With three harmonics announced, the region count follows directly after the third float, so the
// reader must go by the count and not expect eight values. A region count of zero still makes a
// ready map.
TEST (HostStateMaps, NoiseHarmonicCountBelowEightFillsTheRestWithZero)
{
    CorvaneAudioProcessor processor;
    restore (processor, blockWith ("noiseAnalysisV1=\"" + base64OfHex (juce::String (noiseHeader) + threeHarmonics + "00000000") + "\""));
    ASSERT_TRUE (processor.noiseAnalyzer.isReady());
    const auto noise = mapOf<ZuvovIvez::NoiseMap> (processor.noiseAnalyzer);
    const std::array<float, 8> expected { 1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    EXPECT_EQ (noise.humLevelDb, expected);
    EXPECT_EQ (processor.noiseAnalyzer.regionCount.load(), 0);
}

// An accepted block describes the whole state, so a map it lacks is cleared: the state returns to
// Idle, region count and progress to zero. An analyzer that is analysing is the exception.
TEST (HostStateMaps, AbsentMapsResetAnalyzersButNeverAnAnalysingOne)
{
    CorvaneAudioProcessor processor;
    restore (processor, blockWith ("breathAnalysisV1=\"" + base64OfHex (breath44k) + "\" roomAnalysisV1=\"" + base64OfHex (room48k) + "\""));
    ASSERT_TRUE (processor.breathAnalyzer.isReady());

    // From here on, neither a block without a room record nor one with a valid record may take the
    // room analyzer out of Analysing.
    processor.roomAnalyzer.beginAnalysis();
    restore (processor, blockWith ("breathAnalysisV1=\"\""));
    EXPECT_EQ (processor.breathAnalyzer.state.load(), ZuvovIvez::AnalyzerState::Idle);
    EXPECT_EQ (processor.breathAnalyzer.regionCount.load(), 0);
    EXPECT_FLOAT_EQ (processor.breathAnalyzer.progress.load(), 0.0f);
    EXPECT_EQ (processor.roomAnalyzer.state.load(), ZuvovIvez::AnalyzerState::Analysing);

    restore (processor, blockWith ("roomAnalysisV1=\"" + base64OfHex (room48k) + "\""));
    EXPECT_EQ (processor.roomAnalyzer.state.load(), ZuvovIvez::AnalyzerState::Analysing);
    // Ends the analysis begun above, so the processor is not destroyed with one still marked as
    // running.
    processor.roomAnalyzer.endAnalysisIdle();
}

TEST (HostStateMaps, SavedMapsRestoreAndARejectedBlockKeepsThem)
{
    CorvaneAudioProcessor source;
    restore (source, blockWith ("breathAnalysisV1=\"" + base64OfHex (breath44k) + "\" roomAnalysisV1=\"" + base64OfHex (room48k) + "\""));
    juce::MemoryBlock saved;
    source.getStateInformation (saved);

    CorvaneAudioProcessor target;
    restore (target, saved);
    EXPECT_EQ (breathPositions (target.breathAnalyzer), breathPositions (source.breathAnalyzer));
    EXPECT_TRUE (target.roomAnalyzer.isReady());
    EXPECT_FALSE (target.noiseAnalyzer.isReady());

    // Carries no map attributes, so accepting it would reset the analyzers as for absent maps.
    // That they stay ready shows that the refusal covers the maps too.
    const auto rejected = blockWith ("stateFormatVersion=\"9\"");
    restore (target, rejected);
    EXPECT_TRUE (target.breathAnalyzer.isReady());
    EXPECT_TRUE (target.roomAnalyzer.isReady());
    EXPECT_EQ (breathPositions (target.breathAnalyzer), breathPositions (source.breathAnalyzer));
}

TEST (HostStateMaps, SaveLeavesOutMapsThatWouldExceedTheRestoreLimit)
{
    CorvaneAudioProcessor processor;
    auto huge = std::make_unique<ZuvovIvez::BreathMap>();
    // A region takes 40 bytes in the record, four 64-bit positions and two floats. So 100000 of
    // them make 4,000,000 bytes, about 5.33 million Base64 characters, which is past the 4,194,304
    // bytes a block may have.
    for (int64_t i = 0; i < 100000; ++i)
        huge->regions.push_back ({ i * 100, i * 100 + 50, i * 100 + 10, i * 100 + 40, 0.5f, 0.5f });
    processor.breathAnalyzer.beginAnalysis();
    processor.breathAnalyzer.publishResult (std::move (huge));

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    EXPECT_LE (saved.getSize(), 4'194'304u);
    {
        // The inner scope gives the lock back as soon as the message is compared, before the next
        // processor is built and restored.
        const juce::ScopedLock lock (processor.stateStatusLock);
        EXPECT_EQ (processor.stateStatus, "State saved without the analysis maps: the full state would exceed the host state size limit.");
    }

    CorvaneAudioProcessor restored;
    restore (restored, saved);
    // Declared after the processor that owns the lock, so it is released before that processor is
    // destroyed.
    const juce::ScopedLock lock (restored.stateStatusLock);
    EXPECT_EQ (restored.stateStatus, "State loaded.");
}

// Without any prepareToPlay, mode and bypasses must already have reached the engine and not just
// the parameters. The block sets them by two routes: gainBypass as a root attribute, mode and
// globalBypass as PARAM entries.
TEST (HostStateMaps, UnpreparedRestoreSetsModeAndBypassesAtOnce)
{
    CorvaneAudioProcessor processor;
    const juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters stateVersion=\"4\" gainBypass=\"1\">"
                              "<PARAM id=\"mode\" value=\"0\"/><PARAM id=\"globalBypass\" value=\"1\"/></Parameters>";
    juce::MemoryBlock block;
    // parseXML returns null for text it cannot parse, so the dereference relies on the literal
    // above being well formed.
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (text), block);
    restore (processor, block);

    EXPECT_EQ (processor.engine.router.getModeInForce(), ModeRouter::LIVE);
    EXPECT_TRUE (processor.engine.limiter.live);
    EXPECT_TRUE (processor.engine.tuningProcessor.live);
    EXPECT_TRUE (processor.gainBypass.load());
    EXPECT_TRUE (processor.engine.gainBypass);
    EXPECT_TRUE (processor.engine.outputGain.bypassed);
    EXPECT_TRUE (processor.bypassFlag);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    // Skips the 8 header bytes and leaves out the closing null as well, hence the size less 9.
    EXPECT_EQ (juce::parseXML (juce::String::fromUTF8 ((const char*) saved.getData() + 8, (int) saved.getSize() - 9))
                   ->getStringAttribute ("gainBypass"),
               "1");
}
