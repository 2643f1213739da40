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
    static constexpr double minSampleRate = 1000.0;
    static constexpr double maxSampleRate = 1000000.0;
    static constexpr int64_t maxTimelineSample = int64_t (1) << 50;
};

std::vector<uint8_t> encodeMapRecord (const BreathMap& map);
std::vector<uint8_t> encodeMapRecord (const RoomMap& map);
std::vector<uint8_t> encodeMapRecord (const NoiseMap& map);

/** Decodes a record into a map whose positions are rescaled to `currentRate` (rounded to the nearest sample).
    The whole record is refused (null) unless it is exactly well-formed: version 1, a rate within the sane range,
    a region count within bounds that matches the size exactly, finite values only, positions non-negative with
    `start` at most `end` and regions ordered by `start`, and every rescaled position within range. */
template <typename Map>
std::unique_ptr<Map> decodeMapRecord (const void* data, size_t size, double currentRate);

template <> std::unique_ptr<BreathMap> decodeMapRecord<BreathMap> (const void*, size_t, double);
template <> std::unique_ptr<RoomMap> decodeMapRecord<RoomMap> (const void*, size_t, double);
template <> std::unique_ptr<NoiseMap> decodeMapRecord<NoiseMap> (const void*, size_t, double);

/** The record of an analyzer's map, or nothing when the analyzer is not Ready. */
template <typename Map>
std::optional<std::vector<uint8_t>> saveMapRecord (const TrackAnalyzer<Map>& analyzer)
{
    if (! analyzer.isReady())
        return std::nullopt;

    return analyzer.map.read ([] (const Map& map) { return encodeMapRecord (map); });
}

/** Restores a saved record into an analyzer that is not Analysing; a record that fails validation changes nothing. */
template <typename Map>
typename TrackAnalyzer<Map>::RestoreResult restoreMapRecord (TrackAnalyzer<Map>& analyzer, const void* data, size_t size)
{
    return analyzer.restoreMap ([&] (double currentRate) { return decodeMapRecord<Map> (data, size, currentRate); });
}

} // namespace ZuvovIvez
