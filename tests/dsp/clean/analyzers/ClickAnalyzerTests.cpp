#include "support/ClickMaterial.h"
#include "support/HostSettings.h"
#include "support/PlayedCapture.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <limits>

using namespace ZuvovIvez;

// The click analysis run by hand on captures made as the block callback makes them.

namespace
{
using HostSettings::rate;
constexpr int64_t timelineStart = 480000;

juce::AudioBuffer<float> quietFloor (int channels, int length, float rms = 5.0e-4f, juce::int64 seed = 3)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> audio (channels, length);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            audio.setSample (ch, i, rms * 1.7320508f * (random.nextFloat() * 2.0f - 1.0f));
    return audio;
}

void addImpulse (juce::AudioBuffer<float>& audio, int at, float amplitude)
{
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        audio.setSample (ch, at, audio.getSample (ch, at) + amplitude);
}

std::vector<int64_t> positionsOf (const std::vector<ClickRegion>& regions)
{
    std::vector<int64_t> positions;
    for (const auto& r : regions)
        positions.push_back (r.position);
    return positions;
}

/** The regions of the analyzer's map but the one the spectral detector's first frame makes of a capture that starts
    with a noise floor (at capture sample 128, width 2); `firstCaptured` is the timeline position of the compacted
    capture's first sample. */
std::vector<ClickRegion> clicksOf (const ClickAnalyzer& analyzer, int64_t firstCaptured = timelineStart)
{
    auto regions = ClickMaterial::regions (analyzer);
    regions.erase (std::remove_if (regions.begin(), regions.end(), [&] (const ClickRegion& r)
                                   { return r.position == firstCaptured + 128 && r.width == 2; }),
                   regions.end());
    return regions;
}

/** The regions lie at these timeline positions, to within 2 samples (an impulse is placed a sample off its peak). */
void expectAt (const std::vector<ClickRegion>& regions, const std::vector<int64_t>& positions, const std::string& what = {})
{
    ASSERT_EQ (regions.size(), positions.size()) << what << ": " << ::testing::PrintToString (positionsOf (regions));
    for (size_t i = 0; i < regions.size(); ++i)
        EXPECT_NEAR ((double) regions[i].position, (double) positions[i], 2.0) << what;
}

const ClickRegion* regionNear (const std::vector<ClickRegion>& regions, int64_t position)
{
    for (const auto& r : regions)
        if (std::abs (r.position - position) <= 2)
            return &r;
    return nullptr;
}

/** Runs the analysis with a stop request that answers `stopAt` on its n-th call (never with 0) and counts the
    calls; `raiseReset` raises resetPending at that call instead of answering true. */
struct CheckpointProbe
{
    int stopAt = 0;
    bool raiseReset = false;
    int calls = 0;
    std::vector<float> progressSeen;

    void run (ClickAnalyzer& analyzer)
    {
        const StopRequest request = [&]
        {
            progressSeen.push_back (analyzer.progress.load());
            if (++calls != stopAt)
                return false;
            if (raiseReset)
                analyzer.resetPending = true;
            return ! raiseReset;
        };
        analyzer.runAnalysis (0.5f, request);
    }
};
} // namespace

TEST (ClickAnalyzer, RunsOnlyWhileAnalysing)
{
    auto analyzer = ClickMaterial::captured (quietFloor (1, 48000), rate);
    analyzer->endAnalysisIdle();
    analyzer->resetPending = true;
    analyzer->progress = 0.4f;

    analyzer->runAnalysis (0.5f);
    EXPECT_EQ (analyzer->state.load(), AnalyzerState::Idle);
    EXPECT_TRUE (analyzer->resetPending.load());
    EXPECT_EQ (analyzer->progress.load(), 0.4f);
}

TEST (ClickAnalyzer, HalfASecondOfCaptureIsTheLeastItAnalyses)
{
    for (double r : { 44100.0, 48000.0, 44100.5 })
        for (int extra : { -1, 0 })
        {
            juce::AudioBuffer<float> silence (1, (int) (r * 0.5) + extra);
            silence.clear();
            auto analyzer = ClickMaterial::captured (silence, r);

            // An earlier map and results: the map goes, the suggestion and rate stay when nothing is analysed.
            analyzer->publishResult (std::make_unique<ClickMap> (ClickMap { r, { { 100, 3, 1.0f, 1.0f, 0 } } }));
            analyzer->beginAnalysis();
            analyzer->suggestedSensitivity = 0.33f;
            analyzer->clickRate = 7.0f;
            analyzer->runAnalysis (0.5f);

            const bool analysed = extra == 0;
            EXPECT_EQ (analyzer->state.load(), analysed ? AnalyzerState::Ready : AnalyzerState::Idle) << r << " Hz, " << extra;
            EXPECT_TRUE (ClickMaterial::regions (*analyzer).empty());
            EXPECT_EQ (analyzer->regionCount.load(), 0);
            EXPECT_EQ (analyzer->suggestedSensitivity.load(), analysed ? 0.08f : 0.33f);
            EXPECT_EQ (analyzer->clickRate.load(), analysed ? 0.0f : 7.0f);
        }
}

TEST (ClickAnalyzer, DigitalSilenceLeavesAnEmptyReadyMap)
{
    juce::AudioBuffer<float> silence (2, 96000);
    silence.clear();
    auto analyzer = ClickMaterial::captured (silence, rate, timelineStart);
    analyzer->runAnalysis (0.5f);

    EXPECT_EQ (analyzer->state.load(), AnalyzerState::Ready);
    EXPECT_TRUE (ClickMaterial::regions (*analyzer).empty());
    EXPECT_EQ (analyzer->regionCount.load(), 0);
    EXPECT_EQ (analyzer->clickRate.load(), 0.0f);
    EXPECT_FLOAT_EQ (analyzer->suggestedSensitivity.load(), 0.08f);
    EXPECT_EQ (analyzer->progress.load(), 1.0f);
}

TEST (ClickAnalyzer, AClickBothPassesFindIsSureOneOnlyTheBackwardPassFindsIsLessSo)
{
    // A burst that ends an event of 10 samples holds the forward pass for 64 samples, over a second click 70 samples
    // on; going backward, the second click comes first and both are seen. 65 samples apart, neither thins the other.
    auto audio = quietFloor (1, 48000);
    for (int k = 0; k < 9; ++k)
        addImpulse (audio, 20000 + k, k % 2 == 0 ? 0.5f : -0.5f);
    addImpulse (audio, 20070, 0.3f);

    auto analyzer = ClickMaterial::captured (audio, rate, timelineStart);
    analyzer->runAnalysis (0.5f);
    const auto regions = clicksOf (*analyzer);
    ASSERT_EQ (regions.size(), 2u) << ::testing::PrintToString (positionsOf (regions));

    const auto* both = regionNear (regions, timelineStart + 20005);
    const auto* backwardOnly = regionNear (regions, timelineStart + 20069);
    ASSERT_NE (both, nullptr);
    ASSERT_NE (backwardOnly, nullptr);
    EXPECT_EQ (both->confidence, 1.0f);
    EXPECT_EQ (both->width, 10);
    EXPECT_FLOAT_EQ (backwardOnly->confidence, 0.8f); // its contrast is well above 8
    EXPECT_EQ (backwardOnly->width, 2);
    EXPECT_EQ (analyzer->regionCount.load(), 3) << "with the first frame's";
}

TEST (ClickAnalyzer, TheFirstSpectralFrameIsAClickUnlessAPerSampleOneLiesNearIt)
{
    // Broadband audio from the capture's first sample: the spectral detector's first frame stands out (ratio about
    // 6.67) at capture sample 128. A per-sample click in that frame is the click instead.
    const struct
    {
        const char* what;
        int clickAt; // -1: none
        std::vector<int64_t> positions;
    } cases[] = {
        { "no per-sample click", -1, { 128 } },
        { "a click 40 samples on", 168, { 168 } },
        { "a click at the frame's end", 256, { 256 } },
        { "a click past the frame", 260, { 128, 260 } },
    };

    for (const auto& c : cases)
    {
        auto audio = quietFloor (1, 48000, 0.02f);
        if (c.clickAt >= 0)
            addImpulse (audio, c.clickAt, 0.6f);

        auto analyzer = ClickMaterial::captured (audio, rate, timelineStart);
        analyzer->runAnalysis (0.5f);
        const auto regions = ClickMaterial::regions (*analyzer);
        std::vector<int64_t> expected;
        for (auto p : c.positions)
            expected.push_back (timelineStart + p);
        expectAt (regions, expected, c.what);

        if (c.clickAt < 0 && ! regions.empty())
        {
            EXPECT_EQ (regions[0].width, 2);
            EXPECT_NEAR (regions[0].confidence, 0.5f + 0.3f * (1.0f / 0.15f) / 8.0f, 0.001f);
        }
    }
}

TEST (ClickAnalyzer, APassageCapturedTwiceIsAnalysedAsItsLatestTake)
{
    // Take 1 plays timeline [0, 48000) with clicks at 2000, 10000 and 40000; take 2 plays [5000, 30000) with a click
    // at 20000. Where they overlap, take 2's blocks replace take 1's; take 1's blocks outside it stay, and the block
    // that straddles take 2's start keeps its head.
    auto first = quietFloor (1, 48000, 5.0e-4f, 1);
    addImpulse (first, 2000, 0.2f);
    addImpulse (first, 10000, 0.2f);
    addImpulse (first, 40000, 0.2f);
    auto second = quietFloor (1, 25000, 5.0e-4f, 2);
    addImpulse (second, 15000, 0.2f);

    const auto play = [] (ClickAnalyzer& analyzer, const juce::AudioBuffer<float>& take, int64_t from)
    {
        for (int offset = 0; offset < take.getNumSamples(); offset += 512)
            analyzer.appendChunk (take.getReadPointer (0, offset), nullptr, std::min (512, take.getNumSamples() - offset), from + offset);
    };

    auto analyzer = std::make_unique<ClickAnalyzer>();
    analyzer->prepareForCapture (rate, 1);
    PlayedCapture::provideStore (*analyzer);
    play (*analyzer, first, timelineStart);
    play (*analyzer, second, timelineStart + 5000);
    analyzer->beginAnalysis();
    analyzer->runAnalysis (0.5f);

    expectAt (clicksOf (*analyzer), { timelineStart + 2000, timelineStart + 20000, timelineStart + 40000 });
    EXPECT_EQ (analyzer->captureLen, 48000 - (30000 - 5000) + 25000);
    EXPECT_EQ (analyzer->chunks.front().transportPos, timelineStart);
    EXPECT_EQ (analyzer->chunks.back().transportPos + analyzer->chunks.back().numSamples, timelineStart + 48000);

    // Take 1 played first from 8000, then take 2 from 0: take 1 starts inside take 2 and loses its head up to take
    // 2's end (25000), its clicks at 10000 and 18000 with it; the block across 25000 keeps its tail.
    analyzer->resetToIdle();
    PlayedCapture::provideStore (*analyzer);
    play (*analyzer, first, timelineStart + 8000);
    play (*analyzer, second, timelineStart);
    analyzer->beginAnalysis();
    analyzer->runAnalysis (0.5f);

    // The compacted capture starts with what take 1 kept.
    expectAt (clicksOf (*analyzer, timelineStart + 25000), { timelineStart + 15000, timelineStart + 48000 });
    EXPECT_EQ (analyzer->captureLen, 8000 + 48000);
}

TEST (ClickAnalyzer, AResetOrAStopAtAnyCheckpointEndsTheRunIdleWithAnEmptyMap)
{
    // 150000 samples: checkpoints at 0, 65536 and 131072 of each mono pass, after each pass and after the channel
    // passes.
    auto audio = quietFloor (2, 150000);
    addImpulse (audio, 30000, 0.2f);
    const int checkpoints = 3 + 1 + 3 + 1 + 1;

    CheckpointProbe counting;
    auto complete = ClickMaterial::captured (audio, rate, timelineStart);
    complete->resetPending = true; // a reset before the run does not stop it
    counting.run (*complete);
    ASSERT_EQ (counting.calls, checkpoints);
    EXPECT_EQ (complete->state.load(), AnalyzerState::Ready);
    EXPECT_EQ (clicksOf (*complete).size(), 1u);
    EXPECT_TRUE (std::is_sorted (counting.progressSeen.begin(), counting.progressSeen.end()));

    for (bool raiseReset : { false, true })
        for (int stopAt = 1; stopAt <= checkpoints; ++stopAt)
        {
            auto analyzer = ClickMaterial::captured (audio, rate, timelineStart);
            analyzer->publishResult (std::make_unique<ClickMap> (ClickMap { rate, { { 100, 3, 1.0f, 1.0f, 0 } } }));
            analyzer->beginAnalysis();

            CheckpointProbe probe { stopAt, raiseReset };
            probe.run (*analyzer);
            EXPECT_EQ (probe.calls, stopAt) << "nothing is asked after the stop";
            EXPECT_EQ (analyzer->state.load(), AnalyzerState::Idle) << stopAt << (raiseReset ? " reset" : " stop");
            EXPECT_TRUE (ClickMaterial::regions (*analyzer).empty());
            EXPECT_EQ (analyzer->regionCount.load(), 0);
        }
}

TEST (ClickAnalyzer, AWorkerAskedToExitEndsItsRunIdle)
{
    struct Worker : juce::Thread
    {
        explicit Worker (ClickAnalyzer& a) : juce::Thread ("ClickOfflineAnalysis"), analyzer (a) {}
        void run() override
        {
            signalThreadShouldExit();
            analyzer.runAnalysis (0.5f);
        }
        ClickAnalyzer& analyzer;
    };

    auto analyzer = ClickMaterial::captured (quietFloor (1, 96000), rate);
    Worker worker (*analyzer);
    worker.startThread();
    ASSERT_TRUE (worker.waitForThreadToExit (10000));
    EXPECT_EQ (analyzer->state.load(), AnalyzerState::Idle);
}

TEST (ClickAnalyzer, MonoChunksAfterStereoOnesAreAnalysedFromTheMonoCapture)
{
    // The channel captures miss the mono chunks: they are dropped, and the analysis is that of the mono capture.
    auto audio = quietFloor (2, 96000);
    addImpulse (audio, 10000, 0.2f); // in the stereo part
    addImpulse (audio, 70000, 0.2f); // in the mono part
    juce::AudioBuffer<float> mono (1, audio.getNumSamples());
    for (int i = 0; i < mono.getNumSamples(); ++i)
        mono.setSample (0, i, (audio.getSample (0, i) + audio.getSample (1, i)) * 0.5f);

    auto mixed = std::make_unique<ClickAnalyzer>();
    mixed->prepareForCapture (rate, 2);
    PlayedCapture::provideStore (*mixed);
    for (int offset = 0; offset < audio.getNumSamples(); offset += 512)
    {
        const int n = std::min (512, audio.getNumSamples() - offset);
        if (offset < 40000)
            mixed->appendChunk (audio.getReadPointer (0, offset), audio.getReadPointer (1, offset), n, timelineStart + offset);
        else
            mixed->appendChunk (mono.getReadPointer (0, offset), nullptr, n, timelineStart + offset);
    }
    mixed->beginAnalysis();
    mixed->runAnalysis (0.5f);

    auto monoOnly = ClickMaterial::captured (mono, rate, timelineStart);
    monoOnly->runAnalysis (0.5f);

    EXPECT_EQ (mixed->state.load(), AnalyzerState::Ready);
    EXPECT_FALSE (mixed->stereoCaptured);
    EXPECT_TRUE (mixed->captureLeft.empty());
    EXPECT_EQ (positionsOf (ClickMaterial::regions (*mixed)), positionsOf (ClickMaterial::regions (*monoOnly)));
    expectAt (clicksOf (*mixed), { timelineStart + 10000, timelineStart + 70000 });
}

TEST (ClickAnalyzer, RefusesARateItCannotUseAndSurvivesNonFiniteAudio)
{
    for (double badRate : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN() })
    {
        auto analyzer = ClickMaterial::captured (quietFloor (1, 48000), rate);
        analyzer->sampleRate = badRate;
        analyzer->runAnalysis (0.5f);
        EXPECT_EQ (analyzer->state.load(), AnalyzerState::Idle) << badRate;
    }

    auto audio = quietFloor (1, 48000);
    audio.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    audio.setSample (0, 200, std::numeric_limits<float>::infinity());
    addImpulse (audio, 30000, 0.2f);
    auto analyzer = ClickMaterial::captured (audio, rate);
    analyzer->runAnalysis (0.5f);
    EXPECT_EQ (analyzer->state.load(), AnalyzerState::Ready);
    for (const auto& r : ClickMaterial::regions (*analyzer))
        EXPECT_TRUE (std::isfinite (r.confidence) && std::isfinite (r.strength));
}
