#pragma once

#include "dsp/clean/ProDenoise.h"
#include "dsp/clean/analyzers/NoiseAnalyzer.h"
#include "support/Measures.h"
#include "support/PlayedCapture.h"
#include "support/Signals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Noise analyzers made Ready by hand, with the profile a test gives, as the noise analysis would leave them,
// de-noisers that follow them, voices over noise, and the true band floors of a noise.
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

/** White ("white": uniform) or pink noise ("pink") of an RMS level, from a seed. */
inline std::vector<float> noise (const std::string& kind, int length, float rms, juce::int64 seed)
{
    return kind == "white" ? Signals::samplesOf (Signals::noise (seed, 1, length, rms * std::sqrt (3.0f)))
                           : Signals::samplesOf (Signals::pinkNoise (1, length, rms, seed));
}

/** A voice over noise: its two parts and their sum. */
struct Take
{
    std::vector<float> voice, noise, mixed;
};

/** Speech-like bursts (seed 17) over white or pink noise (seed 31), the voice where it sounds snrDb above the
    noise (RMS to RMS). */
inline Take take (const std::string& noiseKind, double snrDb, int length, double rate)
{
    Take t;
    t.voice = Signals::samplesOf (Signals::speechLikeBursts (1, length, rate, 17));
    t.noise = noise (noiseKind, length, (float) (Measures::activeRms (t.voice) / std::pow (10.0, snrDb / 20.0)), 31);
    t.mixed.resize (t.voice.size());
    for (size_t i = 0; i < t.mixed.size(); ++i)
        t.mixed[i] = t.voice[i] + t.noise[i];
    return t;
}

/** Captures the samples as the audio thread would during playback, in blocks from the timeline position on, and runs
    the noise analysis over them (off the audio thread, as its worker does). */
inline void analyse (ZuvovIvez::NoiseAnalyzer& analyzer, const std::vector<float>& samples, double rate, int blockSize = 512,
                     int64_t firstPosition = 0)
{
    PlayedCapture::capture (analyzer, samples, rate, blockSize, firstPosition);
    analyzer.runAnalysis (0.5f);
}

/** The band floors of a noise on its own as the noise analysis reads them: the 5th percentile of the de-noiser's
    band envelopes, taken every 256th sample, in dB. */
inline std::array<float, 6> trueFloorsDb (const std::vector<float>& noise, double rate)
{
    ZuvovIvez::BandEnvelopes::Follower follower (rate, ZuvovIvez::NoiseBands::cutoffsHz);
    std::array<std::vector<float>, 6> frames;

    for (size_t i = 0; i < noise.size(); ++i)
    {
        const auto& envelopes = follower.follow (noise[i]);

        if (i % 256 == 255)
            for (size_t b = 0; b < 6; ++b)
                frames[b].push_back (envelopes[b]);
    }

    std::array<float, 6> floors;
    for (size_t b = 0; b < 6; ++b)
    {
        std::sort (frames[b].begin(), frames[b].end());
        floors[b] = 20.0f * std::log10 (frames[b][frames[b].size() / 20]);
    }
    return floors;
}
} // namespace DenoiseFixture
