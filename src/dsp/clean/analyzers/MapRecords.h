#pragma once

#include "dsp/clean/analyzers/AnalysisMaps.h"
#include "dsp/clean/analyzers/TrackAnalyzer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ZuvovIvez
{

/** Binary records of the breath, room and noise maps as the host state chunk stores them (little-endian):
    an int32 version 1 and the map's rate as a double, then
    - breath: an int32 count and that many records of 4 int64 positions and 2 floats;
    - room:   an int32 count and records of 4 int64 positions and 5 floats;
    - noise:  the six band floors and the hum fundamental (7 floats), an int32 8 and the eight hum levels, an int32
              count and records of 4 int64 positions and 7 floats.
    The click map is not stored. */
struct MapRecords
{
    static constexpr int32_t version = 1;
    static constexpr uint32_t maxRegions = 100000;
    static constexpr uint32_t maxHumHarmonics = 64;
    static constexpr double minSampleRate = 1000.0;
    static constexpr double maxSampleRate = 1000000.0;
    static constexpr int64_t maxTimelineSample = int64_t (1) << 50;
};

std::vector<uint8_t> encodeMapRecord (const BreathMap& map);
std::vector<uint8_t> encodeMapRecord (const RoomMap& map);
std::vector<uint8_t> encodeMapRecord (const NoiseMap& map);

/** Decodes a record into a map at the target rate when it is above 0, else at the stored rate; positions are
    rescaled to that rate and rounded to the nearest sample. A header field the record is too short to hold reads as
    0, and bytes after the last region are ignored. The whole record is refused (null) when: it has no version 1;
    the stored (or target) rate is not within the sane range; the region count (unsigned) is above the limit or
    more than the bytes left hold; a noise record's harmonic count is above 64; any value is not finite; a position
    is negative, a region starts after its end or before the previous region; a rescaled position is out of range. */
template <typename Map>
std::unique_ptr<Map> decodeMapRecord (const void* data, size_t size, double targetRate);

template <>
std::unique_ptr<BreathMap> decodeMapRecord<BreathMap> (const void*, size_t, double);
template <>
std::unique_ptr<RoomMap> decodeMapRecord<RoomMap> (const void*, size_t, double);
template <>
std::unique_ptr<NoiseMap> decodeMapRecord<NoiseMap> (const void*, size_t, double);

/** The record of an analyzer's map, or nothing when the analyzer is not Ready. */
template <typename Map>
std::optional<std::vector<uint8_t>> saveMapRecord (const TrackAnalyzer<Map>& analyzer)
{
    if (! analyzer.isReady())
        return std::nullopt;

    return analyzer.map.read ([] (const Map& map)
                              { return encodeMapRecord (map); });
}

/** Restores a saved record into an analyzer that is not Analysing, at the target rate (0 before the processor is
    prepared: the stored rate); a record that fails validation changes nothing. */
template <typename Map>
typename TrackAnalyzer<Map>::RestoreResult restoreMapRecord (TrackAnalyzer<Map>& analyzer, const void* data, size_t size, double targetRate)
{
    return analyzer.restoreMap (decodeMapRecord<Map> (data, size, targetRate));
}

} // namespace ZuvovIvez
