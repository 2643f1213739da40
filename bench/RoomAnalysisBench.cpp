#include "dsp/clean/analyzers/RoomAnalyzer.h"

#include "support/PlayedCapture.h"
#include "support/ReverberantVoice.h"

#include "WholeAnalysisBench.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double roomTakeRate = ReverberantVoice::rate;
constexpr int roomTakeSeconds = 60;

/** A minute of vowel bursts in a room of RT60 0.6 s. */
const std::vector<float>& minuteInARoom()
{
    static const auto take = []
    {
        const auto dry = ReverberantVoice::vowelBursts();
        const auto room = ReverberantVoice::wet (dry, ReverberantVoice::reverberationOf (dry, 0.6));
        std::vector<float> samples;
        while (samples.size() < (size_t) (roomTakeSeconds * roomTakeRate))
            samples.insert (samples.end(), room.begin(), room.end());
        samples.resize ((size_t) (roomTakeSeconds * roomTakeRate));
        return samples;
    }();
    return take;
}

/** The whole room analysis over a minute captured during playback at 48 kHz, in host blocks of arg 0 samples
    (16: the 180,000 chunk records that the compaction sorts). */
void roomAnalysis (benchmark::State& state)
{
    ZuvovIvez::RoomAnalyzer analyzer;
    PlayedCapture::capture (analyzer, minuteInARoom(), roomTakeRate, (int) state.range (0));
    timeWholeAnalysis (state, analyzer, roomTakeSeconds * (int) roomTakeRate, [&]
                       { return analyzer.avgRT60.load(); });
    state.counters["rt60_s"] = analyzer.avgRT60.load();
    state.counters["regions"] = analyzer.regionCount.load();
}
BENCHMARK (roomAnalysis)->ArgName ("block")->Arg (16)->Arg (512)->Unit (benchmark::kMillisecond);
} // namespace
