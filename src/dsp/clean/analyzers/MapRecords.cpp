#include "dsp/clean/analyzers/MapRecords.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace ZuvovIvez
{
namespace
{
static_assert (std::endian::native == std::endian::little, "map records are stored little-endian");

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

class RecordReader
{
public:
    RecordReader (const void* data, size_t size) : bytes (static_cast<const uint8_t*> (data)), remaining (data != nullptr ? size : 0) {}

    template <typename T>
    bool get (T& value)
    {
        if (remaining < sizeof (T))
            return false;

        std::memcpy (&value, bytes, sizeof (T));
        bytes += sizeof (T);
        remaining -= sizeof (T);
        return true;
    }

    bool getFinite (float& value) { return get (value) && std::isfinite (value); }

    template <size_t N>
    bool getFinite (std::array<float, N>& values)
    {
        for (auto& v : values)
            if (! getFinite (v))
                return false;

        return true;
    }

    /** An int32 count read as unsigned: within the limit and with exactly its records left in the data. */
    bool getCount (uint32_t& count, size_t recordSize)
    {
        return get (count) && count <= MapRecords::maxRegions && remaining == static_cast<size_t> (count) * recordSize;
    }

    bool atEnd() const { return remaining == 0; }

private:
    const uint8_t* bytes;
    size_t remaining;
};

bool isSaneRate (double rate)
{
    return std::isfinite (rate) && rate >= MapRecords::minSampleRate && rate <= MapRecords::maxSampleRate;
}

/** Version and rate; gives the factor from saved to current positions. */
bool readHeader (RecordReader& reader, double currentRate, double& scale)
{
    int32_t version = 0;
    double savedRate = 0.0;

    if (! reader.get (version) || version != MapRecords::version || ! reader.get (savedRate))
        return false;

    if (! isSaneRate (savedRate) || ! isSaneRate (currentRate))
        return false;

    scale = currentRate / savedRate;
    return true;
}

void writeHeader (RecordWriter& writer, double sampleRate)
{
    writer.put (MapRecords::version);
    writer.put (sampleRate);
}

bool rescale (int64_t saved, double scale, int64_t& current)
{
    if (saved < 0)
        return false;

    const auto scaled = static_cast<double> (saved) * scale;

    if (! (scaled <= static_cast<double> (MapRecords::maxTimelineSample)))
        return false;

    current = std::llround (scaled);
    return true;
}

/** The four positions of a region, rescaled; its start may not pass its end nor come before the previous
    region's start (both compared as saved). */
template <typename Region>
bool readPositions (RecordReader& reader, double scale, int64_t& previousStart, Region& region)
{
    int64_t saved[4] {};

    for (auto& p : saved)
        if (! reader.get (p))
            return false;

    if (saved[0] > saved[1] || saved[0] < previousStart)
        return false;

    previousStart = saved[0];
    return rescale (saved[0], scale, region.start) && rescale (saved[1], scale, region.end)
           && rescale (saved[2], scale, region.coreStart) && rescale (saved[3], scale, region.coreEnd);
}

template <typename Region>
void writePositions (RecordWriter& writer, const Region& region)
{
    writer.put (region.start);
    writer.put (region.end);
    writer.put (region.coreStart);
    writer.put (region.coreEnd);
}

/** Reads `count` regions: the positions, then the region's own fields. */
template <typename Region, typename ReadFields>
bool readRegions (RecordReader& reader, uint32_t count, double scale, std::vector<Region>& regions, ReadFields&& readFields)
{
    regions.resize (count);
    int64_t previousStart = 0;

    for (auto& region : regions)
        if (! readPositions (reader, scale, previousStart, region) || ! readFields (region))
            return false;

    return reader.atEnd();
}

constexpr size_t positionBytes = 4 * sizeof (int64_t);
constexpr size_t breathRecordBytes = positionBytes + 2 * sizeof (float);
constexpr size_t roomRecordBytes = positionBytes + 5 * sizeof (float);
constexpr size_t noiseRecordBytes = positionBytes + 7 * sizeof (float);
constexpr int32_t humHarmonics = 8;

bool isKnownHum (float hz) { return hz == 0.0f || hz == 50.0f || hz == 60.0f; }

/** Header, the map's own fields, the region count and the regions with their positions and own fields. */
template <typename Map, typename WriteProfile, typename WriteFields>
std::vector<uint8_t> encodeRecord (const Map& map, WriteProfile&& writeProfile, WriteFields&& writeFields)
{
    RecordWriter writer;
    writeHeader (writer, map.sampleRate);
    writeProfile (writer);
    writer.put (static_cast<int32_t> (map.regions.size()));

    for (const auto& region : map.regions)
    {
        writePositions (writer, region);
        writeFields (writer, region);
    }

    return std::move (writer.bytes);
}

template <typename Map, typename ReadProfile, typename ReadFields>
std::unique_ptr<Map> decodeRecord (const void* data, size_t size, double currentRate, size_t recordBytes,
                                   ReadProfile&& readProfile, ReadFields&& readFields)
{
    RecordReader reader (data, size);
    double scale = 1.0;
    uint32_t count = 0;
    auto map = std::make_unique<Map>();

    if (! readHeader (reader, currentRate, scale) || ! readProfile (reader, *map) || ! reader.getCount (count, recordBytes))
        return nullptr;

    const bool regionsOk = readRegions (reader, count, scale, map->regions,
                                        [&] (auto& region) { return readFields (reader, region); });

    if (! regionsOk)
        return nullptr;

    map->sampleRate = currentRate;
    return map;
}

} // namespace

std::vector<uint8_t> encodeMapRecord (const BreathMap& map)
{
    return encodeRecord (map, [] (RecordWriter&) {}, [] (RecordWriter& writer, const BreathRegion& region)
    {
        writer.put (region.confidence);
        writer.put (region.avg);
    });
}

std::vector<uint8_t> encodeMapRecord (const RoomMap& map)
{
    return encodeRecord (map, [] (RecordWriter&) {}, [] (RecordWriter& writer, const RoomRegion& region)
    {
        writer.put (region.confidence);
        writer.putAll (region.bandDepth);
    });
}

std::vector<uint8_t> encodeMapRecord (const NoiseMap& map)
{
    const auto writeProfile = [&map] (RecordWriter& writer)
    {
        writer.putAll (map.bandFloorDb);
        writer.put (map.humFundamentalHz);
        writer.put (humHarmonics);
        writer.putAll (map.humLevelDb);
    };

    return encodeRecord (map, writeProfile, [] (RecordWriter& writer, const NoiseRegion& region)
    {
        writer.put (region.confidence);
        writer.putAll (region.bandWeight);
    });
}

template <>
std::unique_ptr<BreathMap> decodeMapRecord<BreathMap> (const void* data, size_t size, double currentRate)
{
    return decodeRecord<BreathMap> (data, size, currentRate, breathRecordBytes,
                                    [] (RecordReader&, BreathMap&) { return true; },
                                    [] (RecordReader& reader, BreathRegion& region)
                                    { return reader.getFinite (region.confidence) && reader.getFinite (region.avg); });
}

template <>
std::unique_ptr<RoomMap> decodeMapRecord<RoomMap> (const void* data, size_t size, double currentRate)
{
    return decodeRecord<RoomMap> (data, size, currentRate, roomRecordBytes,
                                  [] (RecordReader&, RoomMap&) { return true; },
                                  [] (RecordReader& reader, RoomRegion& region)
                                  { return reader.getFinite (region.confidence) && reader.getFinite (region.bandDepth); });
}

template <>
std::unique_ptr<NoiseMap> decodeMapRecord<NoiseMap> (const void* data, size_t size, double currentRate)
{
    const auto readProfile = [] (RecordReader& reader, NoiseMap& map)
    {
        int32_t harmonics = 0;
        return reader.getFinite (map.bandFloorDb)
               && reader.getFinite (map.humFundamentalHz) && isKnownHum (map.humFundamentalHz)
               && reader.get (harmonics) && harmonics == humHarmonics
               && reader.getFinite (map.humLevelDb);
    };

    return decodeRecord<NoiseMap> (data, size, currentRate, noiseRecordBytes, readProfile,
                                   [] (RecordReader& reader, NoiseRegion& region)
                                   { return reader.getFinite (region.confidence) && reader.getFinite (region.bandWeight); });
}

} // namespace ZuvovIvez
