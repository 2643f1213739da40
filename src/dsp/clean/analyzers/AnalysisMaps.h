#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace ZuvovIvez
{

/** One breath on the host timeline: depth fades in from `start` to `coreStart` and out from `coreEnd` to `end`. */
struct BreathRegion
{
    int64_t start = 0;
    int64_t end = 0;
    int64_t coreStart = 0;
    int64_t coreEnd = 0;
    float confidence = 0.0f; // depth inside the core, 0..1
    float avg = 0.0f;        // mean candidate weight per frame
};

/** A stretch of room reverb tail with the suppression depth of each de-room band. */
struct RoomRegion
{
    int64_t start = 0;
    int64_t end = 0;
    int64_t coreStart = 0;
    int64_t coreEnd = 0;
    float confidence = 0.0f;
    std::array<float, 4> bandDepth {};
};

/** The noise-only stretch of a track with the stationarity weight of each de-noise band. */
struct NoiseRegion
{
    int64_t start = 0;
    int64_t end = 0;
    int64_t coreStart = 0;
    int64_t coreEnd = 0;
    float confidence = 1.0f;
    std::array<float, 6> bandWeight {};
};

/** One mouth click on the host timeline. */
struct ClickRegion
{
    int64_t position = 0;
    int32_t width = 0;
    float confidence = 0.0f;
    float strength = 0.0f;
    uint8_t burst = 0;
};

/** Result of a room-map lookup: the depth of each de-room band and the largest of them. */
struct RoomDepths
{
    std::array<float, 4> bandDepth {};
    float maxDepth = 0.0f;
};

/** A finished map: regions sorted by their first timeline sample, at `sampleRate`. Immutable once published. */
struct BreathMap
{
    double sampleRate = 44100.0;
    std::vector<BreathRegion> regions;
};

struct RoomMap
{
    double sampleRate = 44100.0;
    std::vector<RoomRegion> regions;
};

/** The noise map also carries the track's noise profile, which the de-noiser follows. */
struct NoiseMap
{
    double sampleRate = 44100.0;
    std::vector<NoiseRegion> regions;
    std::array<float, 6> bandFloorDb { -80.0f, -80.0f, -80.0f, -80.0f, -80.0f, -80.0f };
    float humFundamentalHz = 0.0f;      // 0 (no hum), 50 or 60
    std::array<float, 8> humLevelDb {}; // prominence of hum harmonics 1..8 (0 = not found)
};

struct ClickMap
{
    double sampleRate = 44100.0;
    std::vector<ClickRegion> regions; // sorted by position
};

/** Breath depth 0..1 at one timeline sample (smoothstep fades of at least 96 samples in and 128 out). */
float breathDepthAt (const BreathMap& map, int64_t position) noexcept;

/** Room band depths at one timeline sample (fades of at least 2048 samples in and 4096 out). */
RoomDepths roomDepthsAt (const RoomMap& map, int64_t position) noexcept;

} // namespace ZuvovIvez
