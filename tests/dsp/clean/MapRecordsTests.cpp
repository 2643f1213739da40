/*
 * Checks the byte records in which breath, room and noise maps are saved. Encoding turns a map
 * into bytes, and decoding checks them, rescales the positions to the current rate and returns a
 * map, or null when it refuses the record. Saving and restoring do the same from and into an
 * analyzer, whose state decides whether a restore may happen. Most malformed inputs are made by
 * overwriting a few bytes of a good record, so the tests depend on the exact field offsets.
 */
#include "dsp/clean/analyzers/BreathAnalyzer.h"
#include "dsp/clean/analyzers/MapRecords.h"
#include "dsp/clean/analyzers/NoiseAnalyzer.h"
#include "dsp/clean/analyzers/RoomAnalyzer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

using namespace ZuvovIvez;

namespace
{
// The values are picked for rescaling from 44.1 to 48 kHz: 441 and 44100 land on whole samples,
// 500 and 88199 do not. Confidence and avg differ within each region, so a swap of the two would
// show.
BreathMap breathMap (double rate)
{
    BreathMap map;
    map.sampleRate = rate;
    map.regions = { { 441, 882, 500, 800, 0.75f, 0.5f }, { 44100, 88200, 44100, 88199, 1.0f, 0.25f } };
    return map;
}

RoomMap roomMap()
{
    RoomMap map;
    map.sampleRate = 48000.0;
    map.regions = { { 1000, 9000, 2000, 8000, 0.5f, { 0.1f, 0.2f, -0.3f, 1.4f } } };
    return map;
}

// The band values all differ, so a band stored in the wrong place would fail the comparison. The
// hum levels include zeros between found harmonics, which must keep their places.
NoiseMap noiseMap()
{
    NoiseMap map;
    map.sampleRate = 48000.0;
    map.bandFloorDb = { -70.0f, -72.0f, -74.0f, -76.0f, -78.0f, -100.0f };
    map.humFundamentalHz = 50.0f;
    map.humLevelDb = { 12.0f, 9.0f, 0.0f, 3.0f, 0.0f, 0.0f, 1.0f, 0.0f };
    map.regions = { { 0, 96000, 1680, 93216, 1.0f, { 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f } } };
    return map;
}

// Works on its own copy, so the good record can be reused for the next case. The type of the value
// sets how many bytes are overwritten, which is why callers spell out int32_t or int64_t. The
// offset plus that size must lie within the bytes, as nothing here checks it. memcpy is needed
// because fields such as the 8-byte rate at offset 4 are not aligned.
template <typename T>
std::vector<uint8_t> poked (std::vector<uint8_t> bytes, size_t offset, T value)
{
    std::memcpy (bytes.data() + offset, &value, sizeof (T));
    return bytes;
}

// Breath record layout: version at 0, rate at 4, count at 12, regions of 40 bytes from 16
// (start, end, coreStart, coreEnd, confidence at +32, avg at +36).
constexpr size_t breathCount = 12, breathFirst = 16, breathSecond = 56;
} // namespace

TEST (MapRecords, RoundTripAtTheSameRateIsExact)
{
    const auto breathBytes = encodeMapRecord (breathMap (44100.0));
    EXPECT_EQ (breathBytes.size(), 12u + 4u + 2u * 40u);
    const auto breath = decodeMapRecord<BreathMap> (breathBytes.data(), breathBytes.size(), 44100.0);
    ASSERT_NE (breath, nullptr);
    ASSERT_EQ (breath->regions.size(), 2u);
    EXPECT_EQ (breath->regions[1].coreEnd, 88199);
    EXPECT_EQ (breath->regions[0].avg, 0.5f);

    const auto roomBytes = encodeMapRecord (roomMap());
    // A room region takes 52 bytes: four 8-byte positions, the confidence and four band depths.
    EXPECT_EQ (roomBytes.size(), 12u + 4u + 52u);
    const auto room = decodeMapRecord<RoomMap> (roomBytes.data(), roomBytes.size(), 48000.0);
    ASSERT_NE (room, nullptr);
    EXPECT_EQ (room->regions[0].bandDepth, roomMap().regions[0].bandDepth);

    const auto noiseBytes = encodeMapRecord (noiseMap());
    // In order: version and rate (12), six band floors and the hum frequency (28), the harmonic
    // count (4), eight levels (32), the region count (4) and one region of 32 + 4 + 24 = 60 bytes,
    // 140 in all.
    EXPECT_EQ (noiseBytes.size(), 12u + 28u + 4u + 32u + 4u + 60u);
    const auto noise = decodeMapRecord<NoiseMap> (noiseBytes.data(), noiseBytes.size(), 48000.0);
    ASSERT_NE (noise, nullptr);
    EXPECT_EQ (noise->bandFloorDb, noiseMap().bandFloorDb);
    EXPECT_EQ (noise->humFundamentalHz, 50.0f);
    EXPECT_EQ (noise->humLevelDb, noiseMap().humLevelDb);
    EXPECT_EQ (noise->regions[0].bandWeight, noiseMap().regions[0].bandWeight);
    EXPECT_EQ (noise->regions[0].coreEnd, 93216);
}

TEST (MapRecords, PositionsAreRescaledToTheCurrentRate)
{
    const auto bytes = encodeMapRecord (breathMap (44100.0));
    const auto map = decodeMapRecord<BreathMap> (bytes.data(), bytes.size(), 48000.0);

    ASSERT_NE (map, nullptr);
    EXPECT_EQ (map->sampleRate, 48000.0);
    EXPECT_EQ (map->regions[0].start, 480);
    EXPECT_EQ (map->regions[0].coreStart, 544); // 500 x 48000 / 44100 = 544.2
    EXPECT_EQ (map->regions[1].end, 96000);
    // Rounding to nearest gives 95999, where cutting off the fraction would give 95998.
    EXPECT_EQ (map->regions[1].coreEnd, 95999); // 88199 x 48000 / 44100 = 95998.9
}

TEST (MapRecords, WithoutTargetRateTheStoredRateIsKept)
{
    // A current rate of 0 means no target: the positions stay as stored, instead of being scaled
    // by zero.
    const auto bytes = encodeMapRecord (breathMap (44100.0));
    const auto map = decodeMapRecord<BreathMap> (bytes.data(), bytes.size(), 0.0);

    ASSERT_NE (map, nullptr);
    EXPECT_EQ (map->sampleRate, 44100.0);
    EXPECT_EQ (map->regions[0].coreStart, 500);
}

TEST (MapRecords, ShortHeadersReadAsZeroAndTrailingBytesAreIgnored)
{
    const auto good = encodeMapRecord (breathMap (44100.0));

    // Twelve bytes hold just the version and the rate. The missing region count reads as 0, which
    // gives an empty map rather than a refusal.
    const auto headerOnly = std::vector<uint8_t> (good.begin(), good.begin() + 12);
    const auto empty = decodeMapRecord<BreathMap> (headerOnly.data(), headerOnly.size(), 48000.0);
    ASSERT_NE (empty, nullptr);
    EXPECT_TRUE (empty->regions.empty());

    auto padded = good;
    padded.insert (padded.end(), { 1, 2, 3 });
    const auto map = decodeMapRecord<BreathMap> (padded.data(), padded.size(), 44100.0);
    ASSERT_NE (map, nullptr);
    EXPECT_EQ (map->regions.size(), 2u);

    // A noise record cut after the rate has no hum, zero floors and no regions.
    const auto noise = encodeMapRecord (noiseMap());
    const auto noiseHeader = std::vector<uint8_t> (noise.begin(), noise.begin() + 12);
    const auto bare = decodeMapRecord<NoiseMap> (noiseHeader.data(), noiseHeader.size(), 48000.0);
    ASSERT_NE (bare, nullptr);
    EXPECT_EQ (bare->humFundamentalHz, 0.0f);
    EXPECT_EQ (bare->bandFloorDb[0], 0.0f);
}

TEST (MapRecords, NoiseHarmonicCountKeepsTheFirstEightLevels)
{
    const auto noise = encodeMapRecord (noiseMap());
    // Bytes 0 to 43 end with the harmonic count and bytes 76 onward begin with the region count,
    // so the 32 bytes of levels between them are left out and can be replaced.
    const auto header = std::vector<uint8_t> (noise.begin(), noise.begin() + 44);
    const auto regions = std::vector<uint8_t> (noise.begin() + 76, noise.end());

    // The count must match the number of levels passed, since the decoder finds the region count
    // by stepping over that many floats.
    const auto withLevels = [&] (int32_t count, std::vector<float> levels)
    {
        auto bytes = poked (header, 40, count);
        const auto* raw = reinterpret_cast<const uint8_t*> (levels.data());
        bytes.insert (bytes.end(), raw, raw + levels.size() * sizeof (float));
        bytes.insert (bytes.end(), regions.begin(), regions.end());
        return decodeMapRecord<NoiseMap> (bytes.data(), bytes.size(), 48000.0);
    };

    const auto three = withLevels (3, { 5.0f, 6.0f, 7.0f });
    ASSERT_NE (three, nullptr);
    EXPECT_EQ (three->humLevelDb, (std::array<float, 8> { 5.0f, 6.0f, 7.0f, 0, 0, 0, 0, 0 }));
    EXPECT_EQ (three->regions.size(), 1u);

    // Levels 9 and 10 are dropped but still have to be stepped over: the region count now sits at
    // 44 + 10 x 4 = 84, and the region reads correctly only from there.
    const auto ten = withLevels (10, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 });
    ASSERT_NE (ten, nullptr);
    EXPECT_EQ (ten->humLevelDb[7], 8.0f);
    EXPECT_EQ (ten->regions[0].coreEnd, 93216);
}

TEST (MapRecords, MalformedRecordsAreRefusedWhole)
{
    const auto good = encodeMapRecord (breathMap (44100.0));
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        double currentRate;
    };
    // Each row spoils a good record or the target rate. An end of 440 falls before the start at
    // 441, and a second start of 400 falls before the first region's. In the last row the stored
    // rate of 1000 and the target of 1000000 multiply the end, 2^45, by 1000 to about 3.5e16.
    const Case cases[] = {
        { "empty", {}, 44100.0 },
        { "truncated", std::vector<uint8_t> (good.begin(), good.end() - 1), 44100.0 },
        { "wrong version", poked (good, 0, int32_t (2)), 44100.0 },
        { "zero rate", poked (good, 4, 0.0), 44100.0 },
        { "non-finite rate", poked (good, 4, std::numeric_limits<double>::infinity()), 44100.0 },
        { "absurd rate", poked (good, 4, 1.0e9), 44100.0 },
        { "target rate unusable", good, 1.0e9 },
        { "only a version", std::vector<uint8_t> (good.begin(), good.begin() + 4), 44100.0 },
        { "rate cut short", std::vector<uint8_t> (good.begin(), good.begin() + 10), 44100.0 },
        { "count beyond the data", poked (good, breathCount, int32_t (3)), 44100.0 },
        { "negative count", poked (good, breathCount, int32_t (-1)), 44100.0 },
        { "count above the limit", poked (good, breathCount, int32_t (100001)), 44100.0 },
        { "NaN confidence", poked (good, breathFirst + 32, nan), 44100.0 },
        { "infinite avg", poked (good, breathSecond + 36, std::numeric_limits<float>::infinity()), 44100.0 },
        { "negative start", poked (good, breathFirst, int64_t (-1)), 44100.0 },
        { "negative core", poked (good, breathFirst + 24, int64_t (-5)), 44100.0 },
        { "start after end", poked (good, breathFirst + 8, int64_t (440)), 44100.0 },
        { "regions out of order", poked (good, breathSecond, int64_t (400)), 44100.0 },
        { "position out of range after rescaling", poked (poked (good, 4, 1000.0), breathSecond + 8, int64_t (1) << 45), 1000000.0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (decodeMapRecord<BreathMap> (c.bytes.data(), c.bytes.size(), c.currentRate), nullptr) << c.what;

    // A null pointer is refused even when the size claims a full record.
    EXPECT_EQ (decodeMapRecord<BreathMap> (nullptr, good.size(), 44100.0), nullptr);
}

TEST (MapRecords, MalformedNoiseAndRoomRecordsAreRefused)
{
    const auto noise = encodeMapRecord (noiseMap());
    const auto room = encodeMapRecord (roomMap());
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    // Noise layout: band floors from 12, hum at 36, harmonic count at 40, hum levels from 44, count at 76.
    const std::pair<const char*, std::vector<uint8_t>> badNoise[] = {
        { "NaN band floor", poked (noise, 16, nan) },
        { "unknown hum", poked (noise, 36, 55.0f) },
        { "harmonic count above 64", poked (noise, 40, int32_t (65)) },
        { "negative harmonic count", poked (noise, 40, int32_t (-1)) },
        { "NaN hum level", poked (noise, 48, nan) },
        { "count beyond the data", poked (noise, 76, int32_t (2)) },
        { "NaN band weight", poked (noise, 80 + 36, nan) },
    };

    for (const auto& [what, bytes] : badNoise)
        EXPECT_EQ (decodeMapRecord<NoiseMap> (bytes.data(), bytes.size(), 48000.0), nullptr) << what;

    // The region starts at 16 and its band depths 36 bytes into it, after the positions and the
    // confidence, so this hits the second depth.
    const auto badRoom = poked (room, 16 + 40, std::numeric_limits<float>::infinity());
    EXPECT_EQ (decodeMapRecord<RoomMap> (badRoom.data(), badRoom.size(), 48000.0), nullptr);
    // Where a room record has its region count, at byte 12, a noise record has its first band
    // floor. The bits of -70.0f have the sign bit set and read as a negative count.
    EXPECT_EQ (decodeMapRecord<RoomMap> (noise.data(), noise.size(), 48000.0), nullptr);
}

TEST (MapRecords, RestoreInstallsAReadyMapAndARefusalChangesNothing)
{
    BreathAnalyzer saved;
    saved.prepareForCapture (44100.0, 2);
    // Being prepared is not enough: until a result is published there is no map to save.
    EXPECT_FALSE (saveMapRecord (saved).has_value());

    saved.beginAnalysis();
    saved.publishResult (std::make_unique<BreathMap> (breathMap (44100.0)));
    const auto record = saveMapRecord (saved);
    ASSERT_TRUE (record.has_value());

    BreathAnalyzer restored;
    ASSERT_EQ (restoreMapRecord (restored, record->data(), record->size(), 48000.0), BreathAnalyzer::RestoreResult::restored);
    EXPECT_EQ (restored.sampleRate, 48000.0);
    EXPECT_TRUE (restored.isReady());
    EXPECT_EQ (restored.regionCount.load(), 2);
    EXPECT_EQ (restored.progress.load(), 1.0f);
    // The first core, 500 to 800, becomes 544 to 871 at 48 kHz. Position 700 lies inside it and
    // reads the region's full confidence.
    EXPECT_FLOAT_EQ (restored.queryPosition (700), 0.75f);

    // Four bytes less cut off the last region's avg. The refusal must leave the map restored above
    // in use, so the same checks are repeated.
    const auto truncated = std::vector<uint8_t> (record->begin(), record->end() - 4);
    EXPECT_EQ (restoreMapRecord (restored, truncated.data(), truncated.size(), 48000.0), BreathAnalyzer::RestoreResult::refused);
    EXPECT_TRUE (restored.isReady());
    EXPECT_EQ (restored.regionCount.load(), 2);
    EXPECT_FLOAT_EQ (restored.queryPosition (700), 0.75f);

    // A running analysis takes precedence: neither a good record nor an empty restore may replace
    // its state.
    restored.beginAnalysis();
    EXPECT_EQ (restoreMapRecord (restored, record->data(), record->size(), 48000.0), BreathAnalyzer::RestoreResult::skippedAnalysing);
    EXPECT_FALSE (restored.restoreEmpty());
    EXPECT_EQ (restored.state.load(), AnalyzerState::Analysing);
}
