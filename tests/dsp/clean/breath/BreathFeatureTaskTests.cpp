/*
 * Checks that a list of breath candidates gets the same probabilities however many tasks share the
 * work, and that they equal values computed one step at a time. The helpers build a noise capture,
 * random candidate regions and a small forest; expectedProbability then cuts a candidate's window,
 * resamples it if asked, extracts the features and evaluates the forest. Candidates without
 * features, or skipped by a stop request, must keep -1. The last tests look at the threads used
 * and the task count.
 */
#include "dsp/clean/breath/BreathCandidateWindow.h"
#include "dsp/clean/breath/BreathFeatureTask.h"
#include "dsp/clean/breath/BreathFeatures.h"

#include "dsp/clean/breath/TinyForest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <random>
#include <set>
#include <thread>

using namespace ZuvovIvez;

namespace
{
/** A capture of noise bursts of varying level and colour at the given rate, ending a few samples into a frame. */
void fillCapture (BreathAnalyzer& analyzer, double rate, int64_t length)
{
    analyzer.sampleRate = rate;
    analyzer.capture.assign ((size_t) length, 0.0f);
    analyzer.captureLen = length;
    std::mt19937 random (11);
    std::normal_distribution<float> gaussian;
    float lowPassed = 0.0f;

    for (int64_t i = 0; i < length; ++i)
    {
        // The level swings between 0.02 and 0.32 with a period of 9000 samples, while the colour
        // changes every 20000. The low-pass filter runs through the bright blocks too, where the
        // output takes a second random number.
        const auto level = 0.02f + 0.3f * (float) std::pow (std::sin (3.1415926 * (double) i / 9000.0), 2.0);
        lowPassed += 0.2f * (gaussian (random) - lowPassed);
        analyzer.capture[(size_t) i] = level * ((i / 20000) % 2 == 0 ? lowPassed : gaussian (random));
    }
}

/** A forest that separates the fixture's candidates by their level and brightness. */
TinyForest levelAndBrightnessForest()
{
    TinyForest forest;
    forest.feature[0] = BreathFeature::rmsDb;
    forest.thresh[0] = -18.0f;
    forest.feature[4] = BreathFeature::centroidHz;
    forest.thresh[4] = 9000.0f;
    forest.feature[5] = BreathFeature::crest;
    forest.thresh[5] = 8.0f;
    return forest;
}

std::vector<RawRegion> candidates (int count, int64_t numFrames)
{
    std::vector<RawRegion> list;
    std::mt19937 random (5);
    for (int i = 0; i < count; ++i)
    {
        // Starts lie in 0 to numFrames - 1 and lengths in 1 to 140 frames, without clipping, so a
        // region may run past the capture's end. The raw mt19937 sequence is fixed by the
        // standard, so every library yields the same list.
        RawRegion region;
        region.startFrame = (int64_t) (random() % (uint32_t) numFrames);
        region.endFrame = region.startFrame + 1 + (int64_t) (random() % 140u);
        region.lenFrames = (int32_t) (region.endFrame - region.startFrame);
        list.push_back (region);
    }
    return list;
}

/** The probability the task must give a candidate, computed step by step through the public pieces. */
float expectedProbability (const BreathAnalyzer& analyzer, const RawRegion& candidate, bool resample, const breathforest::Forest& forest)
{
    const auto window = candidateWindow (candidate, analyzer.captureLen);
    if (window.length() == 0)
        return -1.0f;

    // Built anew for each candidate, like the extractor below, so an exact match shows that
    // nothing left over from an earlier candidate changes the task's result.
    CandidateResampler resampler (analyzer.sampleRate);
    const auto* start = analyzer.capture.data() + window.begin;
    const auto samples = resample ? resampler.resample (start, window.length()) : std::span<const float> (start, (size_t) window.length());
    if (samples.empty())
        return -1.0f;

    BreathFeatureExtractor extractor;
    return breathforest::evaluate (forest, extractor.extract (samples.data(), (int) samples.size()).data());
}
} // namespace

TEST (BreathFeatureTask, ProbabilitiesDoNotDependOnTheNumberOfTasks)
{
    BreathAnalyzer analyzer;
    fillCapture (analyzer, 48000.0, 256 * 400 + 3);
    // The capture has 400 whole frames and 3 samples, but starts may go up to frame 419. A
    // candidate past the end must give -1 in both computations.
    const auto list = candidates (37, 420);
    const auto forest = levelAndBrightnessForest();
    const BreathFeatureInputs inputs { list, analyzer, true, forest.view(), {} };

    const auto single = computeBreathProbabilities (inputs, 1);
    ASSERT_EQ (single.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ (single[i], expectedProbability (analyzer, list[i], true, forest.view())) << "candidate " << i;

    // 37 candidates divide evenly by neither 3 nor 8, so the shares differ in size. Comparing
    // whole vectors also requires the results to stay in list order.
    EXPECT_EQ (computeBreathProbabilities (inputs, 3), single);
    EXPECT_EQ (computeBreathProbabilities (inputs, 8), single);

    std::set<float> distinct (single.begin(), single.end());
    EXPECT_GE (distinct.size(), 4u) << "the fixture reaches several leaves";
}

TEST (BreathFeatureTask, TheCompiledModelGivesWhatPredictGives)
{
    BreathAnalyzer analyzer;
    fillCapture (analyzer, 44100.0, 256 * 200);
    const auto list = candidates (6, 190);
    // No forest is given, so the comparison with predict also pins down the default, the compiled
    // model.
    const BreathFeatureInputs inputs { list, analyzer, false };
    const auto probabilities = computeBreathProbabilities (inputs, 2);

    for (size_t i = 0; i < list.size(); ++i)
    {
        const auto window = candidateWindow (list[i], analyzer.captureLen);
        BreathFeatureExtractor extractor;
        const auto& row = extractor.extract (analyzer.capture.data() + window.begin, (int) window.length());
        EXPECT_EQ (probabilities[i], breathforest::predict (row.data())) << "candidate " << i;
    }
}

TEST (BreathFeatureTask, WindowsWithoutFeaturesKeepMinusOne)
{
    BreathAnalyzer analyzer;
    fillCapture (analyzer, 22050.0, 256 * 10 + 3); // the last frame holds 3 samples
    const auto forest = levelAndBrightnessForest();

    std::vector<RawRegion> list (4);
    list[0].startFrame = 10, list[0].endFrame = 11; // 3 samples, 6 after resampling: too few
    list[1].startFrame = 12, list[1].endFrame = 20; // past the capture
    list[2].startFrame = 4, list[2].endFrame = 4;   // no frames
    list[3].startFrame = 2, list[3].endFrame = 3;   // a full frame

    const auto probabilities = computeBreathProbabilities ({ list, analyzer, true, forest.view(), {} }, 8);
    EXPECT_EQ (probabilities[0], -1.0f);
    EXPECT_EQ (probabilities[1], -1.0f);
    EXPECT_EQ (probabilities[2], -1.0f);
    // A forest's sum is clamped to 0 to 1, so -1 cannot be mistaken for a probability, and any
    // value from 0 up shows that the window was evaluated.
    EXPECT_GE (probabilities[3], 0.0f);

    // At the feature rate the same three samples are used as they are.
    analyzer.sampleRate = 44100.0;
    EXPECT_GE (computeBreathProbabilities ({ list, analyzer, false, forest.view(), {} }, 1)[0], 0.0f);
}

TEST (BreathFeatureTask, StopsBetweenCandidatesWhenTheAnalysisIsAskedToStop)
{
    BreathAnalyzer analyzer;
    fillCapture (analyzer, 48000.0, 256 * 300);
    const auto list = candidates (12, 280);
    const auto forest = levelAndBrightnessForest();

    std::atomic<int> asked { 0 };
    // The first five questions are answered no and the sixth yes. One task that asks once before
    // each candidate therefore computes candidates 0 to 4 and leaves 5 to 11 at -1. The counter is
    // atomic because tasks ask from their own threads.
    const BreathFeatureInputs stopAfterFive { list, analyzer, true, forest.view(), [&asked]
                                              { return ++asked > 5; } };
    const auto stopped = computeBreathProbabilities (stopAfterFive, 1);

    for (size_t i = 0; i < list.size(); ++i)
        if (i < 5)
            EXPECT_EQ (stopped[i], expectedProbability (analyzer, list[i], true, forest.view())) << "candidate " << i;
        else
            EXPECT_EQ (stopped[i], -1.0f) << "candidate " << i;

    const auto none = computeBreathProbabilities ({ list, analyzer, true, forest.view(), []
                                                    { return true; } },
                                                  8);
    EXPECT_EQ (none, std::vector<float> (list.size(), -1.0f));
}

TEST (BreathFeatureTask, SplitsCandidatesIntoContiguousRangesOneThreadEach)
{
    BreathAnalyzer analyzer;
    fillCapture (analyzer, 44100.0, 256 * 50);

    struct Case
    {
        int candidates, tasks, threadsUsed;
    };
    // Five threads for 10 candidates and 8 tasks fit a share of 10 / 8 rounded up to 2, which
    // gives five ranges. With 3 candidates the share is 1 and three threads do, and an empty list
    // starts none.
    for (const auto& c : { Case { 10, 8, 5 }, Case { 10, 1, 1 }, Case { 3, 8, 3 }, Case { 16, 8, 8 }, Case { 0, 8, 0 } })
    {
        const auto list = candidates (c.candidates, 40);
        std::mutex lock;
        std::set<std::thread::id> threads;
        // Passed as the stop question, this runs on the thread that works on a range, so it can
        // note that thread's id. It returns false to let the work go on, and the mutex guards the
        // set against simultaneous inserts.
        const auto record = [&]
        {
            const std::lock_guard guard (lock);
            threads.insert (std::this_thread::get_id());
            return false;
        };

        EXPECT_EQ (computeBreathProbabilities ({ list, analyzer, false, breathforest::compiledForest, record }, c.tasks).size(), list.size());
        EXPECT_EQ ((int) threads.size(), c.threadsUsed) << c.candidates << " candidates on " << c.tasks << " tasks";
        EXPECT_EQ (threads.count (std::this_thread::get_id()), 0u) << "tasks run on threads of their own";
    }
}

TEST (BreathFeatureTask, TaskCountFollowsTheHardwareThreads)
{
    for (const auto& [threads, tasks] : { std::pair { 0u, 1 }, std::pair { 1u, 1 }, std::pair { 3u, 3 }, std::pair { 8u, 8 }, std::pair { 16u, 8 } })
        EXPECT_EQ (breathFeatureTaskCount (threads), tasks) << threads << " hardware threads";
}
