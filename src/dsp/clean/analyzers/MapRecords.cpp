/*
 * Turns breath, room and noise maps into flat byte records and back. Both directions share one
 * skeleton, a header, an optional profile, a region count and the regions, and each map type
 * supplies callables for the parts that differ. Fields carry no tags, so the writing and reading
 * callables must handle the same fields in the same order. Decoding takes the bytes strictly front
 * to back and gives up at the first value it refuses, so a caller gets a complete map or null.
 */
#include "dsp/clean/analyzers/MapRecords.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace ZuvovIvez
{
namespace
{
// Values are copied byte for byte from memory, so a big-endian build would store them reversed; it
// is stopped here instead.
static_assert (std::endian::native == std::endian::little, "map records are stored little-endian");

// Sizes of one stored region: 32 bytes of positions, then 40 for breath, 52 for room and 60 for
// noise in total. They must follow every change to the fields written per region, because the
// check of the region count relies on them.
constexpr size_t positionBytes = 4 * sizeof (int64_t);
constexpr size_t breathRecordBytes = positionBytes + 2 * sizeof (float);
constexpr size_t roomRecordBytes = positionBytes + 5 * sizeof (float);
constexpr size_t noiseRecordBytes = positionBytes + 7 * sizeof (float);
constexpr int32_t storedHumHarmonics = 8;

// Appends values back to back without padding, so the layout depends only on the order and the
// types of the put calls.
class RecordWriter
{
public:
    template <typename T>
    void put (T value)
    {
        const auto offset = bytes.size();
        bytes.resize (offset + sizeof (T));
        std::memcpy (bytes.data() + offset, &value, sizeof (T));
    }

    template <typename Array>
    void putAll (const Array& values)
    {
        for (auto v : values)
            put (v);
    }

    std::vector<uint8_t> bytes;
};

// A cursor over bytes it does not own, which must outlive it. No read passes the end, and null
// data counts as an empty record whatever size is given.
class RecordReader
{
public:
    RecordReader (const void* data, size_t size) : bytes (static_cast<const uint8_t*> (data)), remaining (data != nullptr ? size : 0) {}

    template <typename T>
    bool get (T& value)
    {
        // A failed read leaves both the value and the cursor as they were.
        if (remaining < sizeof (T))
            return false;

        // Fields follow each other unpadded and may be misaligned for their type, so they are
        // copied instead of read through a cast pointer.
        std::memcpy (&value, bytes, sizeof (T));
        bytes += sizeof (T);
        remaining -= sizeof (T);
        return true;
    }

    /** A header field: when the record is too short to hold it, it reads as 0 and the record ends here. */
    template <typename T>
    T getOrZero()
    {
        T value {};

        // Dropping the leftover bytes keeps later, smaller fields from reading them: with 6 bytes
        // left a double reads as 0, and so does the 4-byte count after it.
        if (! get (value))
            remaining = 0;

        return value;
    }

    bool getFinite (float& value) { return get (value) && std::isfinite (value); }

    template <size_t N>
    bool getFinite (std::array<float, N>& values)
    {
        return std::all_of (values.begin(), values.end(), [this] (float& v)
                            { return getFinite (v); });
    }

    // Unlike getFinite, accepts values that are missing, as zeros; only a stored infinity or NaN
    // fails.
    template <size_t N>
    bool getFiniteOrZero (std::array<float, N>& values)
    {
        for (auto& v : values)
            if (! std::isfinite (v = getOrZero<float>()))
                return false;

        return true;
    }

    /** The region count, read as unsigned: within the limit and with its records all present. */
    bool getCount (uint32_t& count, size_t recordSize)
    {
        count = getOrZero<uint32_t>();
        // Checked before anything is allocated for the regions. A negative stored count reads as
        // more than two billion and fails the limit, which also keeps the product small: 100000
        // records of 60 bytes are 6 million bytes.
        return count <= MapRecords::maxRegions && remaining >= static_cast<size_t> (count) * recordSize;
    }

private:
    const uint8_t* bytes;
    size_t remaining;
};

bool isSaneRate (double rate)
{
    return std::isfinite (rate) && rate >= MapRecords::minSampleRate && rate <= MapRecords::maxSampleRate;
}

/** Version and stored rate; gives the rate the map is restored at and the factor for its positions. */
bool readHeader (RecordReader& reader, double targetRate, double& rate, double& scale)
{
    int32_t version = 0;

    if (! reader.get (version) || version != MapRecords::version)
        return false;

    const auto storedRate = reader.getOrZero<double>();
    // A target of zero, below zero or NaN falls back to the stored rate.
    rate = targetRate > 0.0 ? targetRate : storedRate;

    // The stored rate is tested even when a target replaces it, since it is the divisor below; a
    // missing one reads as 0 and fails here.
    if (! isSaneRate (storedRate) || ! isSaneRate (rate))
        return false;

    // A record stored at 44100 and restored at 48000 gets a factor of about 1.088, which moves
    // position 44100 to 48000.
    scale = rate / storedRate;
    return true;
}

bool rescale (int64_t stored, double scale, int64_t& position)
{
    if (stored < 0)
        return false;

    const auto scaled = static_cast<double> (stored) * scale;

    // Tested before rounding so that llround gets a value that fits an int64; the negated
    // comparison would refuse NaN too.
    if (! (scaled <= static_cast<double> (MapRecords::maxTimelineSample)))
        return false;

    position = std::llround (scaled);
    return true;
}

/** The four positions of a region, rescaled; its start may not pass its end nor come before the previous
    region's start (both compared as stored). */
template <typename Region>
bool readPositions (RecordReader& reader, double scale, int64_t& previousStart, Region& region)
{
    int64_t stored[4] {};

    for (auto& p : stored)
        if (! reader.get (p))
            return false;

    // Equal starts and empty regions pass. The core positions are not compared with the region's
    // ends; they only have to pass the sign and range tests in rescale.
    if (stored[0] > stored[1] || stored[0] < previousStart)
        return false;

    previousStart = stored[0];
    return rescale (stored[0], scale, region.start) && rescale (stored[1], scale, region.end)
           && rescale (stored[2], scale, region.coreStart) && rescale (stored[3], scale, region.coreEnd);
}

template <typename Region>
void writePositions (RecordWriter& writer, const Region& region)
{
    writer.put (region.start);
    writer.put (region.end);
    writer.put (region.coreStart);
    writer.put (region.coreEnd);
}

// Exact comparison works because a float holds these three values exactly; a missing fundamental
// reads as 0 and passes as no hum.
bool isKnownHum (float hz) { return hz == 0.0f || hz == 50.0f || hz == 60.0f; }

/** Header, the map's own fields, the region count and the regions with their positions and own fields. */
template <typename Map, typename WriteProfile, typename WriteFields>
std::vector<uint8_t> encodeRecord (const Map& map, WriteProfile&& writeProfile, WriteFields&& writeFields)
{
    RecordWriter writer;
    writer.put (MapRecords::version);
    writer.put (map.sampleRate);
    writeProfile (writer);
    writer.put (static_cast<int32_t> (map.regions.size()));

    for (const auto& region : map.regions)
    {
        writePositions (writer, region);
        writeFields (writer, region);
    }

    // A member of a local object is not moved on return by itself, so without the move the whole
    // record would be copied.
    return std::move (writer.bytes);
}

template <typename Map, typename ReadProfile, typename ReadFields>
std::unique_ptr<Map> decodeRecord (const void* data, size_t size, double targetRate, size_t recordBytes,
                                   ReadProfile&& readProfile, ReadFields&& readFields)
{
    RecordReader reader (data, size);
    auto map = std::make_unique<Map>();
    double scale = 1.0;
    uint32_t count = 0;

    // The order of these calls is the order of the bytes, and the short circuit stops reading at
    // the first failure. The rate goes straight into the map.
    if (! readHeader (reader, targetRate, map->sampleRate, scale) || ! readProfile (reader, *map)
        || ! reader.getCount (count, recordBytes))
        return nullptr;

    map->regions.resize (count);
    // Starting from 0 makes the first region's order test refuse a negative start as well.
    int64_t previousStart = 0;

    for (auto& region : map->regions)
        if (! readPositions (reader, scale, previousStart, region) || ! readFields (reader, region))
            return nullptr;

    return map;
}

// Stands in for the profile of maps that have none: it takes no bytes, so the count follows the
// header directly.
bool readNoProfile (RecordReader&, const auto&) { return true; }

} // namespace

std::vector<uint8_t> encodeMapRecord (const BreathMap& map)
{
    return encodeRecord (
        map, [] (RecordWriter&) {}, [] (RecordWriter& writer, const BreathRegion& region)
        {
        writer.put (region.confidence);
        writer.put (region.avg); });
}

std::vector<uint8_t> encodeMapRecord (const RoomMap& map)
{
    return encodeRecord (
        map, [] (RecordWriter&) {}, [] (RecordWriter& writer, const RoomRegion& region)
        {
        writer.put (region.confidence);
        writer.putAll (region.bandDepth); });
}

std::vector<uint8_t> encodeMapRecord (const NoiseMap& map)
{
    const auto writeProfile = [&map] (RecordWriter& writer)
    {
        writer.putAll (map.bandFloorDb);
        writer.put (map.humFundamentalHz);
        // Tells the reader how many levels follow, so it has to equal the size of humLevelDb;
        // otherwise the region count would be read from the wrong place.
        writer.put (storedHumHarmonics);
        writer.putAll (map.humLevelDb);
    };

    return encodeRecord (map, writeProfile, [] (RecordWriter& writer, const NoiseRegion& region)
                         {
        writer.put (region.confidence);
        writer.putAll (region.bandWeight); });
}

template <>
std::unique_ptr<BreathMap> decodeMapRecord<BreathMap> (const void* data, size_t size, double targetRate)
{
    return decodeRecord<BreathMap> (data, size, targetRate, breathRecordBytes, readNoProfile<BreathMap>,
                                    [] (RecordReader& reader, BreathRegion& region)
                                    { return reader.getFinite (region.confidence) && reader.getFinite (region.avg); });
}

template <>
std::unique_ptr<RoomMap> decodeMapRecord<RoomMap> (const void* data, size_t size, double targetRate)
{
    return decodeRecord<RoomMap> (data, size, targetRate, roomRecordBytes, readNoProfile<RoomMap>,
                                  [] (RecordReader& reader, RoomRegion& region)
                                  { return reader.getFinite (region.confidence) && reader.getFinite (region.bandDepth); });
}

template <>
std::unique_ptr<NoiseMap> decodeMapRecord<NoiseMap> (const void* data, size_t size, double targetRate)
{
    // The profile: six band floors and the hum fundamental, then a harmonic count with that many levels, of which
    // the first eight are kept (missing ones read as 0).
    const auto readProfile = [] (RecordReader& reader, NoiseMap& map)
    {
        if (! reader.getFiniteOrZero (map.bandFloorDb))
            return false;

        map.humFundamentalHz = reader.getOrZero<float>();
        const auto harmonics = reader.getOrZero<uint32_t>();

        if (! isKnownHum (map.humFundamentalHz) || harmonics > MapRecords::maxHumHarmonics)
            return false;

        // Levels beyond a stored count below eight stay at this 0.
        map.humLevelDb.fill (0.0f);

        for (uint32_t k = 0; k < harmonics; ++k)
        {
            const auto level = reader.getOrZero<float>();

            if (! std::isfinite (level))
                return false;

            // Levels past the array are still read, so that the cursor ends at the region count: a
            // count of 10 consumes 40 bytes and keeps the first 32.
            if (k < map.humLevelDb.size())
                map.humLevelDb[k] = level;
        }

        return true;
    };

    return decodeRecord<NoiseMap> (data, size, targetRate, noiseRecordBytes, readProfile,
                                   [] (RecordReader& reader, NoiseRegion& region)
                                   { return reader.getFinite (region.confidence) && reader.getFinite (region.bandWeight); });
}

} // namespace ZuvovIvez
