/*
 * Runs the whole room analysis on synthetic captures and checks its contract: which captures it
 * takes, what it publishes, how it reports progress and how it stops. Audio is appended in playing
 * order with timeline positions, beginAnalysis claims the analyzer, and runAnalysis then sorts the
 * chunks, measures and publishes. A run that is stopped or has too little audio ends Idle, while
 * silence of sufficient length still ends Ready with an empty map. Comparisons between runs are
 * exact, since equal input must give equal results.
 */
#include "dsp/clean/analyzers/RoomAnalyzer.h"

#include "support/PlayedCapture.h"
#include "support/ReverberantVoice.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZuvovIvez;
using ReverberantVoice::rate;

namespace
{
/** Half a second at 48 kHz: the shortest capture the analysis takes. */
constexpr int halfSecond = 24000;

/** The vowel bursts in a room of RT60 0.6 s (7.8 s). */
const std::vector<float>& roomVoice()
{
    // Built on first use and then shared, because convolving the bursts with the room is needed by
    // several tests but gives the same samples each time.
    static const auto voice = []
    {
        const auto dry = ReverberantVoice::vowelBursts();
        return ReverberantVoice::wet (dry, ReverberantVoice::reverberationOf (dry, 0.6));
    }();
    return voice;
}

std::vector<RoomRegion> regionsOf (const RoomAnalyzer& analyzer)
{
    // The regions are copied out inside the read, so the caller's vector does not depend on the
    // map afterwards.
    return analyzer.map.read ([] (const RoomMap& map)
                              { return map.regions; });
}

/** What a run leaves: the state, the map and the suggestions. */
struct Outcome
{
    int state = 0;
    std::vector<RoomRegion> regions;
    float rt60 = 0.0f, amount = 0.0f, tailMs = 0.0f;

    explicit Outcome (const RoomAnalyzer& a)
        : state (a.state.load()), regions (regionsOf (a)), rt60 (a.avgRT60.load()), amount (a.suggestedAmount.load()), tailMs (a.suggestedTailMs.load())
    {
    }

    // Floats are compared exactly, field by field. The four-iterator form of std::equal also makes
    // lists of different length unequal instead of reading past the shorter one.
    bool operator== (const Outcome& o) const
    {
        const auto sameRegion = [] (const RoomRegion& a, const RoomRegion& b)
        { return a.start == b.start && a.end == b.end && a.coreStart == b.coreStart && a.coreEnd == b.coreEnd
                 && a.confidence == b.confidence && a.bandDepth == b.bandDepth; };
        return state == o.state && rt60 == o.rt60 && amount == o.amount && tailMs == o.tailMs
               && std::equal (regions.begin(), regions.end(), o.regions.begin(), o.regions.end(), sameRegion);
    }
};

// Uses a fresh analyzer for each call, so nothing from one sensitivity can leak into the next
// result.
Outcome analysed (const std::vector<float>& samples, float sensitivity)
{
    RoomAnalyzer analyzer;
    PlayedCapture::capture (analyzer, samples, rate);
    analyzer.runAnalysis (sensitivity);
    return Outcome (analyzer);
}
} // namespace

TEST (RoomAnalyzer, TooLittleAudioEndsIdle)
{
    const struct
    {
        const char* what;
        // In the third case both chunks start at timeline position 0. Together they hold 23000 +
        // 1000 = 24000 samples and pass the first length check, but what is left once the overlap
        // is resolved is below 24000.
        std::vector<ChunkPos> chunks; // over a capture of zeros as long as their samples
        int state;
        float progress; // 0.33 when the run returned before sorting the chunks
    } cases[] = {
        { "one sample under half a second: Idle at once", { { 0, 0, halfSecond - 1 } }, AnalyzerState::Idle, 0.33f },
        { "half a second: analysed", { { 0, 0, halfSecond } }, AnalyzerState::Ready, 1.0f },
        { "half a second captured, 1000 samples after the later pass replaces the earlier: Idle after the sort",
          { { 0, 0, halfSecond - 1000 }, { halfSecond - 1000, 0, 1000 } },
          AnalyzerState::Idle,
          0.05f },
    };

    for (const auto& c : cases)
    {
        RoomAnalyzer analyzer;
        analyzer.prepareForCapture (rate, 1);
        PlayedCapture::provideStore (analyzer);
        for (const auto& chunk : c.chunks)
        {
            const std::vector<float> zeros ((size_t) chunk.numSamples, 0.0f);
            // Only the length and timeline position are passed on; the capture offset follows from
            // the order of the calls.
            analyzer.appendChunk (zeros.data(), nullptr, chunk.numSamples, chunk.transportPos);
        }
        analyzer.beginAnalysis();
        // A marker stored after beginAnalysis: if it survives, the run returned before its first
        // progress step, which is 0.05.
        analyzer.progress.store (0.33f);
        analyzer.runAnalysis (0.5f);

        EXPECT_EQ (analyzer.state.load(), c.state) << c.what;
        EXPECT_FLOAT_EQ (analyzer.progress.load(), c.progress) << c.what;
        EXPECT_EQ (analyzer.regionCount.load(), 0) << c.what;
    }

    RoomAnalyzer idle;
    PlayedCapture::capture (idle, roomVoice(), rate);
    // The capture is long enough to analyse, so the state alone must turn the run away.
    idle.state.store (AnalyzerState::Idle);
    idle.runAnalysis (0.5f);
    EXPECT_EQ (idle.state.load(), AnalyzerState::Idle) << "only an Analysing analyzer is analysed";
    EXPECT_EQ (idle.captureLen, (int64_t) roomVoice().size()) << "... and nothing is touched";
}

TEST (RoomAnalyzer, SilenceGivesAReadyEmptyMapWithTheUnmeasuredRoom)
{
    RoomAnalyzer analyzer;
    PlayedCapture::capture (analyzer, std::vector<float> (2 * (size_t) rate, 0.0f), rate);
    // A value left over from an earlier run; the 0 expected below shows that this run wrote the
    // suggestion anew.
    analyzer.suggestedAmount.store (0.5f);
    analyzer.runAnalysis (0.5f);

    EXPECT_EQ (analyzer.state.load(), AnalyzerState::Ready);
    EXPECT_EQ (analyzer.regionCount.load(), 0);
    EXPECT_TRUE (regionsOf (analyzer).empty());
    EXPECT_NEAR (analyzer.noiseFloor, 4.0e-10f, 1.0e-12f) << "four band envelopes on their floor";
    // Each band rests at 1e-10, so every frame has the energy 4 * 1e-10 = 4e-10 and the quiet and
    // loud estimates coincide.
    EXPECT_EQ (analyzer.speechLevel, analyzer.noiseFloor);
    EXPECT_FLOAT_EQ (analyzer.avgRT60.load(), 0.3f);
    EXPECT_FLOAT_EQ (analyzer.suggestedTailMs.load(), 150.0f);
    EXPECT_EQ (analyzer.suggestedAmount.load(), 0.0f);
    EXPECT_FLOAT_EQ (analyzer.progress.load(), 1.0f);
}

TEST (RoomAnalyzer, ThePassPlayedLastIsTheOneAnalysed)
{
    // As long as the voice, so both passes cover the same stretch of the timeline and one replaces
    // the other completely.
    const std::vector<float> silence (roomVoice().size(), 0.0f);

    // Both orders are tried: a rule that kept the first pass, or the louder one, would fail in one
    // of them.
    for (const bool voiceLast : { false, true })
    {
        RoomAnalyzer analyzer;
        analyzer.prepareForCapture (rate, 1);
        PlayedCapture::provideStore (analyzer);
        PlayedCapture::append (analyzer, voiceLast ? silence : roomVoice());
        PlayedCapture::append (analyzer, voiceLast ? roomVoice() : silence);
        analyzer.beginAnalysis();
        analyzer.runAnalysis (0.5f);

        ASSERT_EQ (analyzer.state.load(), AnalyzerState::Ready);
        EXPECT_EQ (analyzer.captureLen, (int64_t) silence.size()) << "one pass kept";
        EXPECT_EQ (analyzer.chunks.front().captureOffset, 0);
        EXPECT_EQ (analyzer.chunks.front().transportPos, 0);
        EXPECT_EQ (analyzer.regionCount.load() > 0, voiceLast) << (voiceLast ? "the voice" : "the silence") << " was played last";
    }
}

TEST (RoomAnalyzer, FiltersStartFromRestWhereTheCaptureJumpsOnTheTimeline)
{
    // The second second of the timeline was played first: a vowel that is still sounding when playback stops. Then
    // the first second, silent, was played. In the capture the silence follows the loud vowel directly; carried over,
    // the vowel's envelopes would decay through the silence like a room tail.
    constexpr int second = (int) rate;
    // Capture order and timeline order differ on purpose. The capture holds vowel, silence, voice,
    // while on the timeline the silence lies at 0 to 48000, the vowel at 48000 to 96000 and the
    // voice after that.
    auto vowel = Signals::samplesOf (Signals::harmonicComplex (1, second, 140.0, rate, 0.4f));
    const std::vector<float> silence ((size_t) second, 0.0f);

    RoomAnalyzer analyzer;
    analyzer.prepareForCapture (rate, 1);
    PlayedCapture::provideStore (analyzer);
    PlayedCapture::append (analyzer, vowel, 512, second);
    PlayedCapture::append (analyzer, silence, 512, 0);
    PlayedCapture::append (analyzer, roomVoice(), 512, 2 * second); // speech and room to measure against
    analyzer.beginAnalysis();
    analyzer.runAnalysis (0.5f);

    ASSERT_EQ (analyzer.state.load(), AnalyzerState::Ready);
    // Makes sure the loop below has regions to check. Their positions are on the timeline, so a
    // core starting before 48000 would lie in the silent second.
    ASSERT_GT (analyzer.regionCount.load(), 0);
    for (const auto& region : regionsOf (analyzer))
        EXPECT_GE (region.coreStart, second) << "no tail in the silence";
}

TEST (RoomAnalyzer, SensitivityIsHeldWithinZeroToOne)
{
    const auto& voice = roomVoice();
    const auto least = analysed (voice, 0.0f);
    const auto most = analysed (voice, 1.0f);

    EXPECT_TRUE (analysed (voice, -1.0f) == least);
    EXPECT_TRUE (analysed (voice, 2.0f) == most);
    // NaN compares false with both limits, so a plain clamp would let it through; it has to act as
    // the middle value 0.5.
    EXPECT_TRUE (analysed (voice, std::numeric_limits<float>::quiet_NaN()) == analysed (voice, 0.5f));
    // Guards the checks above: if the sensitivity were ignored, they would all hold anyway.
    EXPECT_FALSE (least == most) << "the sensitivity changes what is found";
}

TEST (RoomAnalyzer, ReportsItsProgressInOrder)
{
    RoomAnalyzer analyzer;
    PlayedCapture::capture (analyzer, roomVoice(), rate);
    std::vector<float> heard;
    // The stop request doubles as a probe: it notes the progress whenever the analysis asks
    // whether to stop, and its false lets the run go on.
    analyzer.runAnalysis (0.5f, [&]
                          {
                              heard.push_back (analyzer.progress.load());
                              return false; });

    ASSERT_EQ (analyzer.state.load(), AnalyzerState::Ready);
    EXPECT_FLOAT_EQ (analyzer.progress.load(), 1.0f);
    EXPECT_TRUE (std::is_sorted (heard.begin(), heard.end())) << "progress never goes back";

    // The same progress is heard at several polls, so repeats are collapsed before the steps are
    // looked up.
    std::vector<float> steps;
    for (const auto p : heard)
        if (steps.empty() || p != steps.back())
            steps.push_back (p);

    const std::vector<float> named { 0.05f, 0.45f, 0.5f, 0.55f, 0.6f, 0.65f, 0.75f, 0.8f, 0.85f };
    auto next = steps.begin();
    for (const auto value : named)
    {
        // Each search begins where the last one ended, so the values must appear in this order.
        // Once one is missing, next stays at the end and the later ones fail too. Exact comparison
        // works because the steps are stored as these very floats.
        next = std::find (next, steps.end(), value);
        EXPECT_NE (next, steps.end()) << "progress " << value << " in its place";
    }
    EXPECT_GT (std::count_if (steps.begin(), steps.end(), [] (float p)
                              { return p > 0.05f && p < 0.45f; }),
               0)
        << "progress while framing";
}

TEST (RoomAnalyzer, AStopEndsIdleAndKeepsTheEarlierResults)
{
    RoomAnalyzer analyzer;
    PlayedCapture::capture (analyzer, roomVoice(), rate);
    analyzer.runAnalysis (0.5f);
    ASSERT_EQ (analyzer.state.load(), AnalyzerState::Ready);
    const Outcome before (analyzer);

    // 0 stops at the first poll, 0.2 falls within the framing, which runs from 0.05 to 0.45, and
    // 0.55 and 0.8 fall in later steps.
    for (const float stopAt : { 0.0f, 0.2f, 0.55f, 0.8f })
    {
        // A new run over the track's media, which its worker installs as one chunk.
        analyzer.beginAnalysis();
        // The new media are silent, so a stopped run that published anything would replace the
        // voice's regions and suggestions with those of silence and be noticed. The length and the
        // single chunk are set by hand below and must match this buffer.
        analyzer.capture.assign (roomVoice().size(), 0.0f);
        analyzer.captureLen = (int64_t) analyzer.capture.size();
        analyzer.chunks = { { 0, 0, (int32_t) analyzer.captureLen } };
        analyzer.runAnalysis (0.5f, [&]
                              { return analyzer.progress.load() >= stopAt; });

        EXPECT_EQ (analyzer.state.load(), AnalyzerState::Idle) << stopAt;
        auto after = Outcome (analyzer);
        // The state is expected to differ, Idle against Ready, and was checked above; copying it
        // leaves the comparison to the map and suggestions.
        after.state = before.state;
        EXPECT_TRUE (after == before) << "stopped at " << stopAt << ": the earlier map and suggestions stay";
    }
}
