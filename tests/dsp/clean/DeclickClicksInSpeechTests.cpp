#include "DeclickFixture.h"
#include "MouthClickTake.h"
#include "support/ClickMaterial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using ZuvovIvez::ProDeclick;

// Mouth clicks inside speech and in its pauses: how much of each click's energy within a millisecond either side the
// de-click takes out, measured against the take without clicks, and how little it changes that take.

namespace ClicksInSpeech
{
constexpr int64_t timelineStart = 48000;

/** The take through the de-click at a sensitivity, with the click analysis's map of the clicked take or without. */
juce::AudioBuffer<float> declicked (const juce::AudioBuffer<float>& audio, float sensitivity, const ZuvovIvez::ClickAnalyzer* analyzer)
{
    auto declick = DeclickFixture::make (1, sensitivity);
    declick->clickAnalyzer = analyzer;
    juce::AudioBuffer<float> out (1, audio.getNumSamples() + ProDeclick::latencySamples);
    out.clear();
    out.copyFrom (0, 0, audio, 0, 0, audio.getNumSamples());
    DeclickFixture::run (*declick, out, timelineStart);
    return out;
}

/** Energy of a minus b over a stretch, a read `shiftOfA` samples later. */
double differenceEnergy (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from, int count, int shiftOfA)
{
    double sum = 0.0;
    for (int i = std::max (0, from); i < std::min (b.getNumSamples(), from + count); ++i)
    {
        const double d = (double) a.getSample (0, i + shiftOfA) - b.getSample (0, i);
        sum += d * d;
    }
    return sum;
}

struct Drops
{
    std::vector<double> voice, pause; // dB of click energy taken out within 1 ms either side, per click
};

Drops measureDrops (const MouthClickTake::Take& take, const juce::AudioBuffer<float>& out)
{
    const int reach = (int) (0.001 * DeclickFixture::rate);
    Drops drops;
    for (const auto& click : take.clicks)
    {
        const int from = click.at - reach;
        const double before = differenceEnergy (take.clicked, take.clean, from, 2 * reach + 1, 0);
        const double after = differenceEnergy (out, take.clean, from, 2 * reach + 1, ProDeclick::latencySamples);
        (click.inVoice ? drops.voice : drops.pause).push_back (10.0 * std::log10 (before / std::max (after, 1.0e-30)));
    }
    return drops;
}

double shareAtLeast (const std::vector<double>& drops, double db)
{
    return (double) std::count_if (drops.begin(), drops.end(), [db] (double d)
                                   { return d >= db; })
           / (double) std::max<size_t> (1, drops.size());
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double sdrDb (const juce::AudioBuffer<float>& clean, const juce::AudioBuffer<float>& out)
{
    double power = 0.0, error = 0.0;
    for (int i = 0; i < clean.getNumSamples(); ++i)
    {
        const double x = clean.getSample (0, i);
        power += x * x;
        error += std::pow (out.getSample (0, i + ProDeclick::latencySamples) - x, 2.0);
    }
    return 10.0 * std::log10 (power / std::max (error, 1.0e-30));
}
} // namespace ClicksInSpeech

TEST (DeclickClicksInSpeech, ClicksAboveTheVoiceAndInPausesLoseTheirEnergyAndCleanSpeechKeepsItsOwn)
{
    // Inside a vowel a click hardly stands above the voice's own peaks, but far above its high band; in pauses it
    // stands far above the noise floor. The repairs take none of these (their slopes hardly stand above the voice, and
    // their rings outlast the detectors' ten samples), so the soft layer's screen does the work, and without a map it
    // rebuilds the whole ring of each click that stands out of the whole signal. Measured while it only dipped the
    // gains: in pauses a median of 15.5 dB (13.1 at 65 %) with 74 % (63 %) of the clicks down by 12 dB or more, the
    // ring's low band and tail left; inside the voice 6.4 dB (6.8) and 51 % (54 %) down by 6 dB or more, as now; the
    // clean take at 60 dB.
    const auto take = MouthClickTake::make (20.0, DeclickFixture::rate, 5);
    auto analyzer = ClickMaterial::captured (take.clicked, DeclickFixture::rate, ClicksInSpeech::timelineStart);
    analyzer->runAnalysis (0.5f);
    ASSERT_GE (std::count_if (take.clicks.begin(), take.clicks.end(), [] (const auto& click)
                              { return click.inVoice; }),
               30);

    struct Case
    {
        bool withMap;
        float sensitivity;
        double voiceMedianDb, voiceShare, pauseMedianDb, pauseShare;
    };
    const Case cases[] = { { false, 1.0f, 6.0, 0.5, 25.0, 0.9 }, { true, 1.0f, 6.0, 0.5, 12.0, 0.7 }, { false, 0.65f, 6.0, 0.5, 25.0, 0.9 }, { true, 0.65f, 6.0, 0.5, 12.0, 0.6 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((c.withMap ? std::string ("with the map") : std::string ("without a map")) + " at "
                      + std::to_string (c.sensitivity));
        const auto* map = c.withMap ? analyzer.get() : nullptr;
        const auto drops = ClicksInSpeech::measureDrops (take, ClicksInSpeech::declicked (take.clicked, c.sensitivity, map));
        const auto sdr = ClicksInSpeech::sdrDb (take.clean, ClicksInSpeech::declicked (take.clean, c.sensitivity, map));
        const auto voiceShare = ClicksInSpeech::shareAtLeast (drops.voice, 6.0);
        std::printf ("%s, %.0f %%: %zu clicks in the voice: median %.1f dB, %.0f %% >= 6 dB; %zu in pauses: median %.1f dB, "
                     "%.0f %% >= 12 dB; clean take SDR %.1f dB\n",
                     c.withMap ? "map" : "no map", 100.0 * c.sensitivity, drops.voice.size(), ClicksInSpeech::median (drops.voice),
                     100.0 * voiceShare, drops.pause.size(), ClicksInSpeech::median (drops.pause),
                     100.0 * ClicksInSpeech::shareAtLeast (drops.pause, 12.0), sdr);

        EXPECT_GE (ClicksInSpeech::median (drops.voice), c.voiceMedianDb);
        EXPECT_GE (voiceShare, c.voiceShare);
        EXPECT_GE (ClicksInSpeech::median (drops.pause), c.pauseMedianDb);
        EXPECT_GE (ClicksInSpeech::shareAtLeast (drops.pause, 12.0), c.pauseShare);
        EXPECT_GE (sdr, 30.0);
    }
}
