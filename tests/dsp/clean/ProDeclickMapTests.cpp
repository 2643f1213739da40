#include "DeclickFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace DeclickFixture;
using ZuvovIvez::ClickRegion;
using ZuvovIvez::ProDeclick;

// Map mode: which mapped clicks are repaired, when, and over which slots. Every region is a real click in the audio
// (a burst of alternating samples over its width), so a repair visibly changes the ring.

namespace
{
constexpr float clickAmplitude = 0.4f;

struct MapScene
{
    std::vector<ClickRegion> regions;
    std::unique_ptr<ProDeclick> declick;
    std::unique_ptr<ZuvovIvez::ClickAnalyzer> analyzer;

    explicit MapScene (std::vector<ClickRegion> mapped, int channels = 1)
        : regions (mapped), declick (make (channels)), analyzer (readyAnalyzer (std::move (mapped)))
    {
        declick->clickAnalyzer = analyzer.get();
    }

    /** The audio at a timeline position: a quiet 300 Hz sine (inverted on channel 1) with the mapped clicks. */
    float sampleAt (int64_t position, int channel) const
    {
        float x = 0.1f * (float) std::sin (0.0392699 * (double) position) * (channel == 0 ? 1.0f : -0.7f);
        for (const auto& r : regions)
            if (position >= r.position - r.width / 2 && position < r.position - r.width / 2 + r.width)
                x += position % 2 == 0 ? clickAmplitude : -clickAmplitude;
        return x;
    }

    /** Plays `count` samples from timeline `start` in chunks of chunkSize; returns the timeline position of the
        newest sample at each repair (the chunk's last one when a chunk holds more than one sample). */
    std::vector<int64_t> play (int64_t start, int count, int chunkSize = 1)
    {
        const int channels = declick->numChannels;
        juce::AudioBuffer<float> audio (channels, count);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < count; ++i)
                audio.setSample (ch, i, sampleAt (start + i, ch));

        std::vector<int64_t> repairs;
        for (int offset = 0; offset < count; offset += chunkSize)
        {
            const int length = std::min (chunkSize, count - offset);
            juce::AudioBuffer<float> chunk (audio.getArrayOfWritePointers(), channels, offset, length);
            declick->clickPosition = start + offset;
            declick->process (chunk);

            for (int n = declick->clicksLastChunk - declick->dipCount; n > 0; --n)
                repairs.push_back (start + offset + length - 1);
        }
        return repairs;
    }

    /** The ring slot holding a timeline position, after play. */
    int slotOf (int64_t position, int64_t newest) const { return slotBehind (*declick, (int) (newest - position)); }
};

ClickRegion region (int64_t position, int width = 6, float confidence = 1.0f)
{
    return { position, width, confidence, 1.0f, 0 };
}

/** The first and the last slot offset from centre (inclusive) where the repair took something out. */
std::pair<int, int> removedSpan (const ProDeclick& declick, int centreSlot, int channel = 0)
{
    int first = 1000, last = -1000;
    for (int offset = -40; offset <= 40; ++offset)
        if (declick.removedRing[(size_t) channel][(size_t) ((centreSlot + offset) & ProDeclick::ringMask)] != 0.0f)
        {
            first = std::min (first, offset);
            last = std::max (last, offset);
        }
    return { first, last };
}
} // namespace

TEST (DeclickMap, AClickIsRepairedWhenItIs80SamplesBehindAndMissedBeyond112)
{
    constexpr int64_t click = 10000;
    struct Case
    {
        int64_t start;
        std::vector<int64_t> repairedAt;
    };
    const Case cases[] = {
        { click + 70, { click + 80 } },   // 79 behind: not yet; 80 behind: found
        { click + 112, { click + 112 } }, // the playback starts with the click at the far end of the window
        { click + 113, {} },              // already past it
    };

    for (const auto& c : cases)
    {
        MapScene scene ({ region (click) });
        EXPECT_EQ (scene.play (c.start, 40), c.repairedAt) << "from " << c.start - click << " behind";
    }
}

TEST (DeclickMap, WidthDecidesTheRepairAndItsStretch)
{
    constexpr int64_t click = 10000;
    struct Case
    {
        int width;
        bool repaired;
        int firstChanged, lastChanged; // around the click's slot
    };
    const Case cases[] = {
        { 2, false, 0, 0 },
        { 3, true, -4, 3 },    // the cubic bridge over 10 slots, its end slots untouched
        { 4, true, -5, 4 },    // prediction over 12 slots, its end slots untouched
        { 24, true, -15, 14 }, // 32 slots
        { 31, true, -15, 14 }, // no wider
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        MapScene scene ({ region (click, c.width) });
        const auto repairs = scene.play (click - 200, 281); // up to 80 behind
        ASSERT_EQ (repairs.size(), c.repaired ? 1u : 0u);

        if (! c.repaired)
            continue;

        const auto slot = scene.slotOf (click, click + 80);
        const auto span = removedSpan (*scene.declick, slot);
        EXPECT_EQ (span.first, c.firstChanged);
        EXPECT_EQ (span.second, c.lastChanged);

        if (c.width == 3)
        {
            // The bridge's fully weighted slots lie on one cubic: their fourth differences vanish.
            const auto at = [&] (int offset)
            { return (double) scene.declick->inputRing[0][(size_t) ((slot + offset) & ProDeclick::ringMask)]; };
            for (int o = -3; o + 4 <= 2; ++o)
                EXPECT_NEAR (at (o) - 4 * at (o + 1) + 6 * at (o + 2) - 4 * at (o + 3) + at (o + 4), 0.0, 1.0e-5);
        }
    }
}

TEST (DeclickMap, OfTwoClicksInTheWindowTheMoreConfidentOrElseTheEarlierGoesFirst)
{
    // The map is first searched at timeline sample 96, with the first click 92 behind and the second 80 behind.
    constexpr int64_t first = 4, second = 16;
    struct Case
    {
        float firstConfidence, secondConfidence;
        int64_t repairedFirst;
    };
    const Case cases[] = { { 1.0f, 1.0f, first }, { 0.9f, 1.0f, second }, { 1.0f, 0.9f, first } };

    for (const auto& c : cases)
    {
        MapScene scene ({ region (first, 6, c.firstConfidence), region (second, 6, c.secondConfidence) });
        constexpr int64_t newest = 96;
        ASSERT_EQ (scene.play (0, (int) newest + 1).size(), 1u);

        const auto other = c.repairedFirst == first ? second : first;
        EXPECT_NE (scene.declick->removedRing[0][(size_t) scene.slotOf (c.repairedFirst, newest)], 0.0f);
        EXPECT_EQ (scene.declick->removedRing[0][(size_t) scene.slotOf (other, newest)], 0.0f);
    }
}

TEST (DeclickMap, NoSearchRunsBeforeTimelineSample96)
{
    MapScene scene ({ region (0) });
    EXPECT_TRUE (scene.play (0, 96).empty());                       // the click at 0 passes 80 behind unrepaired
    EXPECT_EQ (scene.play (96, 20), (std::vector<int64_t> { 96 })); // 96 behind: still within the window
}

TEST (DeclickMap, EveryHandledChannelIsRepairedAtTheSameSlot)
{
    constexpr int64_t click = 10000;
    MapScene scene ({ region (click, 8) }, 2);
    ASSERT_EQ (scene.play (click - 200, 281).size(), 1u);

    const auto slot = scene.slotOf (click, click + 80);
    EXPECT_EQ (removedSpan (*scene.declick, slot, 0), removedSpan (*scene.declick, slot, 1));
    EXPECT_EQ (removedSpan (*scene.declick, slot, 0), (std::pair<int, int> { -7, 6 }));
}

TEST (DeclickMap, EveryClickOfABurstIsRepairedOnceWhateverTheChunks)
{
    // Clicks 20 samples apart: each is repaired as it reaches 80 behind, none is skipped after its neighbour's
    // repair and none is repaired again at the start of the next chunk.
    std::vector<ClickRegion> burst;
    for (int k = 0; k < 8; ++k)
        burst.push_back (region (10000 + 20 * k, 4 + k % 3));

    for (const int chunkSize : { 1, 7, 64, 512 })
    {
        MapScene scene (burst);
        const auto repairs = scene.play (9000, 2000, chunkSize);
        EXPECT_EQ (repairs.size(), burst.size()) << "chunks of " << chunkSize;
    }

    MapScene scene (burst);
    std::vector<int64_t> expected;
    for (const auto& r : burst)
        expected.push_back (r.position + 80);
    EXPECT_EQ (scene.play (9000, 2000), expected);
}

TEST (DeclickMap, AClickThatWillNotBeRepairedDoesNotHideItsNeighbour)
{
    // A sure click too narrow to repair, just before a wide one of the same confidence.
    MapScene scene ({ region (10000, 2), region (10010, 6) });
    EXPECT_EQ (scene.play (9900, 300), (std::vector<int64_t> { 10090 }));
}

TEST (DeclickMap, TheDetectorTakesOverWithoutAMapOrATimelinePosition)
{
    struct Case
    {
        const char* what;
        bool analyzerSet;
        bool ready;
        std::vector<ClickRegion> regions;
        int64_t start;
        bool mapMode;
    };
    const Case cases[] = {
        { "Ready map, known position", true, true, { region (5000) }, 1000, true },
        { "no timeline position", true, true, { region (5000) }, -1, false },
        { "empty map", true, true, {}, 1000, false },
        { "analyzer not Ready", true, false, { region (5000) }, 1000, false },
        { "no analyzer", false, true, { region (5000) }, 1000, false },
    };

    for (const auto& c : cases)
    {
        auto declick = make();
        auto analyzer = readyAnalyzer (c.regions);
        if (! c.ready)
            analyzer->resetToIdle();
        declick->clickAnalyzer = c.analyzerSet ? analyzer.get() : nullptr;

        auto audio = juce::AudioBuffer<float> (1, 256);
        audio.clear();
        audio.setSample (0, 100, 0.5f);
        run (*declick, audio, c.start);

        // Only the detector follows the input's energy.
        EXPECT_EQ (declick->energyEnv[0] == 1.0e-6f, c.mapMode) << c.what;
    }
}
