#include "dsp/clean/analyzers/NoiseAnalyzer.h"

#include "support/DenoiseFixture.h"
#include "support/Signals.h"

#include "WholeAnalysisBench.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double noisyTakeRate = 48000.0;
constexpr int noisyTakeSeconds = 60;

/** A minute of speech-like bursts over white noise (about 20 dB below) and a 50 Hz hum of four harmonics. */
const std::vector<float>& minuteOfTake()
{
    static const auto take = []
    {
        constexpr int length = noisyTakeSeconds * (int) noisyTakeRate;
        const auto voice = Signals::speechLikeBursts (1, length, noisyTakeRate, 17);
        const auto noise = Signals::noise (31, 1, length, 0.01f);
        std::vector<float> samples ((size_t) length);
        for (int i = 0; i < length; ++i)
        {
            float hum = 0.0f;
            for (int k = 1; k <= 4; ++k)
                hum += 0.002f / (float) k * (float) std::sin (juce::MathConstants<double>::twoPi * 50.0 * k * i / noisyTakeRate);
            samples[(size_t) i] = voice.getSample (0, i) + noise.getSample (0, i) + hum;
        }
        return samples;
    }();
    return take;
}

/** The whole noise analysis over a minute captured during playback at 48 kHz, in host blocks of arg 0 samples
    (16: the 180,000 chunk records that the overlap removal sorts). */
void noiseAnalysis (benchmark::State& state)
{
    ZuvovIvez::NoiseAnalyzer analyzer;
    DenoiseFixture::analyse (analyzer, minuteOfTake(), noisyTakeRate, (int) state.range (0));
    timeWholeAnalysis (state, analyzer, noisyTakeSeconds * (int) noisyTakeRate, [&]
                       { return analyzer.snrDb.load(); });
    state.counters["snr_db"] = analyzer.snrDb.load();
    state.counters["hum_hz"] = analyzer.map.read ([] (const ZuvovIvez::NoiseMap& map)
                                                  { return map.humFundamentalHz; });
}
BENCHMARK (noiseAnalysis)->ArgName ("block")->Arg (16)->Arg (512)->Unit (benchmark::kMillisecond);
} // namespace
