#pragma once

#include "dsp/clean/ProDenoise.h"
#include "dsp/clean/analyzers/NoiseAnalyzer.h"

#include <array>
#include <memory>

// Noise analyzers made Ready by hand, with the profile a test gives, as the noise analysis would leave them, and
// de-noisers that follow them.
namespace DenoiseFixture
{
struct Profile
{
    std::array<float, 6> bandFloorDb { -80.0f, -80.0f, -80.0f, -80.0f, -80.0f, -80.0f };
    float humFundamentalHz = 0.0f;
    std::array<float, 8> humLevelDb {};
    bool withRegion = true; // without one the de-noiser runs its adaptive mode
};

/** Publishes the profile as the analyzer's Ready map (off the audio thread). */
inline void publish (ZuvovIvez::NoiseAnalyzer& analyzer, const Profile& profile)
{
    auto map = std::make_unique<ZuvovIvez::NoiseMap>();
    map->bandFloorDb = profile.bandFloorDb;
    map->humFundamentalHz = profile.humFundamentalHz;
    map->humLevelDb = profile.humLevelDb;

    if (profile.withRegion)
        map->regions.push_back ({ 0, 48000 * 60, 1680, 48000 * 60 - 2784, 1.0f, {} });

    analyzer.beginAnalysis();
    analyzer.publishResult (std::move (map));
}

/** Every band floor at one level. */
inline Profile floorsAt (float db, bool withRegion = true)
{
    Profile profile;
    profile.bandFloorDb.fill (db);
    profile.withRegion = withRegion;
    return profile;
}
/** Prepares the de-noiser at the rate, following the analyzer, with the amount set at once and the transport at
    timeline sample 0. */
inline void follow (ZuvovIvez::ProDenoise& denoise, const ZuvovIvez::NoiseAnalyzer& analyzer, double rate, int channels, float amount)
{
    denoise.prepare (rate, channels);
    denoise.analyzer = &analyzer;
    denoise.amount.setCurrentAndTargetValue (amount);
    denoise.timelinePos = 0;
}
} // namespace DenoiseFixture
