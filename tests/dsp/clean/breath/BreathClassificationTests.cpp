/*
 * Tests the classification pass as a whole, from the incoming candidates to the final list, the
 * log and the Desktop files. Some tests run classifyBreathCandidates, which adds dense probes
 * before judging; others hand chosen probabilities to applyBreathProbabilities, so that the
 * outcome does not depend on the model. Both must give the incoming list back unchanged when
 * nothing could be judged. The fixture keeps frames and capture in step, and setRate rebuilds the
 * two together.
 */
#include "dsp/clean/breath/BreathClassification.h"

#include "BreathFramesFixture.h"
#include "dsp/clean/analyzers/AnalysisDesktopFiles.h"
#include "support/DesktopHome.h"

#include <gtest/gtest.h>

#include <random>

using namespace ZuvovIvez;

namespace
{
// Floats are compared exactly, because a list handed back must be untouched and the number of
// tasks must not alter a result. Passing both end iterators makes lists of different lengths
// unequal.
bool sameList (const std::vector<RawRegion>& a, const std::vector<RawRegion>& b)
{
    return std::equal (a.begin(), a.end(), b.begin(), b.end(), [] (const RawRegion& x, const RawRegion& y)
                       { return x.startFrame == y.startFrame && x.endFrame == y.endFrame && x.weight == y.weight && x.lenFrames == y.lenFrames
                                && x.breathProb == y.breathProb && x.isProbe == y.isProbe; });
}

// The weight corresponds to a confidence of 0.6 per frame, so 30 frames weigh 18.
RawRegion ordinary (int64_t start, int64_t end)
{
    return { start, end, 0.6f * (float) (end - start), (int32_t) (end - start), -1.0f, 0 };
}

RawRegion probe (int64_t start, int64_t end)
{
    return makeProbe (start, end, 0.72f * (float) (end - start));
}

/** The pass over frames set by hand and a capture of faint noise with louder, breathy stretches where the frames
    say so; every test has a home folder of its own for the Desktop files. */
class BreathClassificationPass : public DesktopHome
{
protected:
    BreathFramesFixture frames { 300, 48000.0 };
    BreathAnalyzer analyzer;
    BreathAnalysisLog log;

    // Frames and capture must cover the same number of frames, since the loop below looks up the
    // energy of sample i at i / 256. Tests therefore call this before taking frames.inputs().
    void setRate (double rate, int64_t numFrames)
    {
        frames = BreathFramesFixture (numFrames, rate);
        frames.set (40, 70, 0.005f).set (70, 90, 0.05f, false).set (150, 190, 0.004f).set (190, 220, 0.06f, false);

        // The fixed seed gives the same noise on every call, so runs can be compared with each
        // other.
        std::mt19937 random (5);
        std::normal_distribution<float> noise;
        analyzer.sampleRate = rate;
        analyzer.captureLen = numFrames * 256;
        analyzer.capture.resize ((size_t) analyzer.captureLen);
        // The noise follows the frame energy: 0.005 gives a deviation of 0.002 and 0.05 gives
        // 0.02. The second, constant term keeps a faint noise where the frame energy is low.
        for (int64_t i = 0; i < analyzer.captureLen; ++i)
            analyzer.capture[(size_t) i] = 0.002f * frames.frames.energy[(size_t) (i / 256)] / 0.005f * noise (random) + 1.0e-4f * noise (random);
    }

    void SetUp() override
    {
        DesktopHome::SetUp();
        setRate (48000.0, 300);
    }

    // The diagnostics switch is read when this is called, so a test has to set it beforehand.
    BreathClassificationInputs inputs (const BreathProbeInputs& probeInputs, bool mlEnabled, bool selfTestOk, unsigned threads = 2) const
    {
        return { probeInputs, analyzer, mlEnabled, selfTestOk, breathDiagnosticsEnabled(), threads, {} };
    }
};
} // namespace

TEST_F (BreathClassificationPass, SwitchedOffItAddsNothingAndLogsNothing)
{
    const std::vector<RawRegion> incoming { ordinary (40, 70), ordinary (150, 190) };
    auto list = incoming;
    const auto probeInputs = frames.inputs();

    // True means that the pass was not stopped, not that anything was judged; a failed self-test
    // returns it too.
    EXPECT_TRUE (classifyBreathCandidates (list, inputs (probeInputs, false, true), log));
    EXPECT_TRUE (sameList (list, incoming));
    EXPECT_TRUE (log.text().isEmpty());
}

TEST_F (BreathClassificationPass, WithoutAClassifierOrFeatureRowsTheListComesBackAsItCameIn)
{
    // Unjudged, the dense probes would each pass as a certain breath and merge everything into one region.
    const std::vector<RawRegion> incoming { ordinary (40, 70), ordinary (150, 190) };
    const auto probeInputs = frames.inputs();

    auto list = incoming;
    // The probes are added before the failed self-test ends the pass, as the two log lines show,
    // so they have to be taken out again.
    EXPECT_TRUE (classifyBreathCandidates (list, inputs (probeInputs, true, false), log));
    EXPECT_TRUE (sameList (list, incoming));
    EXPECT_TRUE (log.text().contains ("ML dense 720ms recall probes: added=")) << log.text();
    EXPECT_TRUE (log.text().endsWith ("ML forest skipped: embedded model self-test FAILED\n")) << log.text();

    list.push_back (probe (0, 135));
    list.push_back (probe (4, 139));
    BreathAnalysisLog noRows;
    // The second argument says how many entries at the front came in from outside; the two probes
    // behind them are dropped. With -1 throughout, no candidate counts as judged.
    applyBreathProbabilities (list, incoming.size(), std::vector<float> (list.size(), -1.0f), inputs (probeInputs, true, true), 1.0, noRows);
    EXPECT_TRUE (sameList (list, incoming));
    EXPECT_EQ (noRows.text(), "ML forest skipped: no candidate feature rows\n");
    EXPECT_FALSE (desktop.getChildFile ("corvane_ml_candidate_audit.csv").exists());
}

TEST_F (BreathClassificationPass, DecidesRemovesAndThinsWithTheAuditOfEveryDecision)
{
    switchDiagnostics (true);
    setRate (44100.0, 400);
    std::fill (analyzer.capture.begin(), analyzer.capture.end(), 0.0f); // every short probe is quiet enough to veto
    const auto probeInputs = frames.inputs();

    // Probes 100 and 110 last 0.197 s and are vetoed on the silent capture. Probe 300 lasts 50 *
    // 256 / 44100 = 0.290 s, too long for the veto, and so keeps its weight.
    std::vector<RawRegion> list { ordinary (0, 40), probe (100, 134), probe (110, 144), probe (300, 350), ordinary (200, 230), probe (360, 380) };
    // One probability for each list entry, in the same order; the last probe stays unjudged.
    const std::vector<float> probabilities { 0.85f, 0.95f, 0.93f, 0.92f, 0.5f, -1.0f };
    applyBreathProbabilities (list, 2, probabilities, inputs (probeInputs, true, true), 1.0, log);

    // Kept: the ordinary candidate at its threshold, the vetoed probe (with weight 0), the long probe at its
    // threshold and the probe without a probability; the other vetoed probe overlaps the first.
    ASSERT_EQ (list.size(), 4u);
    // Ordinary candidates come first, then the probes by falling probability: 0.95, 0.92 and the
    // unjudged -1.
    EXPECT_EQ (list[0].startFrame, 0);
    EXPECT_FLOAT_EQ (list[0].weight, 0.6f * 40.0f * 0.9f);
    EXPECT_EQ (list[1].startFrame, 100);
    EXPECT_EQ (list[1].weight, 0.0f);
    EXPECT_EQ (list[2].startFrame, 300);
    EXPECT_FLOAT_EQ (list[2].weight, 0.72f * 50.0f * 0.9f);
    EXPECT_EQ (list[3].startFrame, 360);

    // Five of the six entries have a probability. The two vetoed probes and the ordinary candidate
    // at 0.5 make three rejected, yet the vetoed probe at 100 is still among the four remaining.
    EXPECT_TRUE (log.text().startsWith ("ML probe NMS: before=4 after=3 threshold=0.92\nML forest pass (in-process): candidates=5 probsRead=5 "
                                        "accepted=2 rejected=3 remaining=4 debugWavs=0 debugDir="))
        << log.text();

    const auto audit = desktopText ("corvane_ml_candidate_audit.csv");
    EXPECT_TRUE (audit.startsWith ("id,start_sec,end_sec,duration_sec,is_probe,breath_prob,decision,debug_wav\r\n"
                                   "region_0,0.000000,0.232200,0.232200,0,0.850000024,accepted,\"\"\r\n"
                                   "region_1,0.580499,0.777868,0.197370,1,0.949999988,rejected,\"\"\r\n"))
        << audit;
    // The header and five rows: the unjudged probe gets none, while removed candidates are still
    // listed.
    EXPECT_EQ (juce::StringArray::fromLines (audit.trimEnd()).size(), 6);
}

TEST_F (BreathClassificationPass, CandidateWavsFollowTheirSwitchAndLimit)
{
    setRate (44100.0, 900);
    const auto probeInputs = frames.inputs();

    // Frames 741 to 781 lie between 4.30 and 4.53 s; frame 100 lies outside every stretch.
    std::vector<RawRegion> list { ordinary (100, 120) };
    // Five adjoining candidates of 8 frames, more than the limit of 3 tried below, so that the
    // limit has something to cut.
    for (int k = 0; k < 5; ++k)
        list.push_back (ordinary (741 + 8 * k, 749 + 8 * k));
    const std::vector<float> probabilities (list.size(), 0.9f);
    const auto wavFolder = desktop.getChildFile ("corvane_ml_candidate_wavs");

    // All cases share one home folder, so the case that writes files must come last; its folder
    // would otherwise make the checks for a missing folder fail. Text that is not a number counts
    // as 0.
    for (const auto& [value, files] : { std::pair<std::optional<juce::String>, int> { std::nullopt, 0 }, { "0", 0 }, { "many", 0 }, { "3", 3 } })
    {
        const ScopedEnvironment limit ("CORVANE_ML_DEBUG_AUDIO_FILES", value);
        // The pass changes the list it is given, so every case starts from a fresh copy.
        auto candidates = list;
        BreathAnalysisLog passLog;
        applyBreathProbabilities (candidates, candidates.size(), probabilities, inputs (probeInputs, true, true), 12345.0, passLog);

        const auto written = wavFolder.getChildFile ("run_12345").findChildFiles (juce::File::findFiles, false, "*.wav");
        EXPECT_EQ (written.size(), files) << value.value_or ("unset");
        EXPECT_EQ (wavFolder.exists(), files > 0) << value.value_or ("unset");
        // The folder is named in the log even when no file was written. Its name comes from the
        // run stamp, 12345.0.
        EXPECT_TRUE (passLog.text().contains ("debugWavs=" + juce::String (files) + " debugDir=" + wavFolder.getChildFile ("run_12345").getFullPathName()))
            << passLog.text();
        // The number in the name is the place in the list: region_0 at frame 100 gets no file, so
        // the first one is region_1. Its times are 741 * 256 / 44100 = 4.301 and 749 * 256 / 44100
        // = 4.348 s.
        if (files > 0)
            EXPECT_TRUE (wavFolder.getChildFile ("run_12345/region_1_4.301-4.348_p0.900_accepted.wav").existsAsFile());
    }
}

TEST_F (BreathClassificationPass, ResamplesAwayFromTheFeatureRateWithTheSameResultOnAnyNumberOfTasks)
{
    for (const auto& [rate, resampled] : { std::pair { 48000.0, true }, std::pair { 44100.0, false }, std::pair { 44100.5, false } })
    {
        setRate (rate, 300);
        const auto probeInputs = frames.inputs();
        const std::vector<RawRegion> incoming { ordinary (40, 70), ordinary (150, 190) };

        auto single = incoming;
        BreathAnalysisLog singleLog;
        EXPECT_TRUE (classifyBreathCandidates (single, inputs (probeInputs, true, true, 1), singleLog));
        auto eight = incoming;
        BreathAnalysisLog eightLog;
        EXPECT_TRUE (classifyBreathCandidates (eight, inputs (probeInputs, true, true, 16), eightLog));

        EXPECT_TRUE (sameList (single, eight)) << rate;
        EXPECT_EQ (singleLog.text().contains ("ML forest: resampling candidate windows 48000 -> 44100 Hz for feature extraction\n"), resampled) << rate;
        EXPECT_TRUE (singleLog.text().contains ("ML forest pass (in-process): candidates=")) << singleLog.text();
        // The comparison stops before the folder, whose name belongs to the single run and may
        // differ between the two.
        EXPECT_EQ (singleLog.text().upToLastOccurrenceOf ("debugDir=", false, false), eightLog.text().upToLastOccurrenceOf ("debugDir=", false, false));
    }
}

TEST_F (BreathClassificationPass, AStopWhileTheTasksRunHandsTheListBackUnjudged)
{
    const auto probeInputs = frames.inputs();
    const std::vector<RawRegion> incoming { ordinary (40, 70) };
    auto list = incoming;
    // Atomic because several tasks may ask at once. The callback holds a reference to it, so it
    // has to outlive the pass.
    std::atomic<int> asked { 0 };
    auto in = inputs (probeInputs, true, true, 4);
    // The first three questions are answered with no and all later ones with yes, so the pass gets
    // under way before it is stopped.
    in.stopRequested = [&asked]
    { return ++asked > 3; };

    EXPECT_FALSE (classifyBreathCandidates (list, in, log));
    // The probes added before the stop must be gone again, and the incoming candidate must still
    // have its weight and its probability of -1.
    EXPECT_TRUE (sameList (list, incoming));
    EXPECT_FALSE (log.text().contains ("ML forest pass"));
}
