/*
 * Checks the De-Esser's AUTO pass from audio to written settings, mostly with a scripted analysis
 * and always on a clock moved by hand. Audio goes into the FIFO, a drain moves it to the rolling
 * capture and measures its level, and a pass counts voiced time from that level until it is
 * complete. A final analysis then runs in shares per tick before the decision is written to the
 * parameters. Tick counts are exact because each tick advances the clock by 33 ms, so a change to
 * a time limit or to the share moves the expected numbers.
 */
#include <gtest/gtest.h>

#include "support/SibilantVoice.h"
#include "ui/sections/DeEsserPanelFixture.h"

#include <numeric>

namespace
{
// Inherits the panel fixture as well as the gtest base, so each TEST_F starts with a new host,
// panel, clock and log and can use their members directly.
struct DeEsserAuto : DeEsserPanelFixture,
                     ::testing::Test
{
    /** Ticks until the pass ends, with the tick's audio pushed first; returns the ticks run (-1: it did not end). */
    int ticksUntilEnd (const std::function<void()>& beforeEachTick = {})
    {
        // The limit of 1000 ticks is 33 s on the clock, well beyond the 14 s after which a pass
        // ends, so a pass that hangs fails instead of looping for ever.
        for (int ticks = 1; ticks <= 1000; ++ticks)
        {
            if (beforeEachTick)
                beforeEachTick();
            // The audio has to be in the FIFO by now, as the tick drains it and judges its level.
            tick();
            if (! panel->autoArmed())
                return ticks;
        }
        return -1;
    }

    /** The gestures the host heard, by parameter, and the hooks, in order. */
    std::vector<juce::String> gesturesAndHooks() const
    {
        std::vector<juce::String> kept;
        for (const auto& entry : log.entries)
        {
            // Strips the six characters of "begin " to leave the parameter's ID; the written
            // values and the "end" entries are dropped.
            if (entry.startsWith ("begin "))
                kept.push_back (entry.substring (6));
            else if (entry.startsWith ("listen"))
                kept.push_back (entry);
        }
        return kept;
    }

    // Consecutive whole numbers make each sample tell its own position. Floats hold them exactly
    // up to 16,777,216, so the 60,000 used here compare without a tolerance.
    std::vector<float> ramp (float first, int count)
    {
        std::vector<float> values ((size_t) count);
        std::iota (values.begin(), values.end(), first);
        return values;
    }

    std::vector<float> newest (int count)
    {
        std::vector<float> samples ((size_t) count);
        panel->rollingCapture().copyNewest (samples.data(), count);
        return samples;
    }
};

// Sums in double so that the reference is more exact than the level it is compared with. The
// samples must not be empty, or the division is 0 / 0.
double rmsOf (const std::vector<float>& samples)
{
    double sum = 0.0;
    for (auto s : samples)
        sum += (double) s * s;
    return std::sqrt (sum / (double) samples.size());
}
} // namespace

TEST_F (DeEsserAuto, DrainingMovesTheFifoIntoTheCaptureAndMeasuresWhatItMoved)
{
    connect (48000.0);
    std::vector<float> voice (3000);
    for (size_t i = 0; i < voice.size(); ++i)
        voice[i] = 0.2f * std::sin (0.01f * (float) i);
    fifo->push (voice.data(), (int) voice.size());
    panel->drainAnalysisAudio();
    EXPECT_EQ (panel->rollingCapture().fill(), 3000);
    EXPECT_EQ (newest (3000), voice);
    EXPECT_NEAR (panel->analysisLevel(), rmsOf (voice), 1e-6);
    EXPECT_EQ (fifo->getNumReady(), 0);

    // The writer holds the flag: the tick reads as silent and the samples wait for the next drain.
    const std::vector<float> later (500, 0.05f);
    fifo->push (later.data(), 500);
    // The test takes the lock itself to stand in for a writer that is busy at the moment of the
    // drain; it must let go before the next drain can read.
    ASSERT_TRUE (fifo->tryLock());
    panel->drainAnalysisAudio();
    EXPECT_EQ (panel->analysisLevel(), 0.0f);
    EXPECT_EQ (panel->rollingCapture().fill(), 3000);
    fifo->unlock();
    panel->drainAnalysisAudio();
    EXPECT_EQ (panel->rollingCapture().fill(), 3500);
    EXPECT_NEAR (panel->analysisLevel(), 0.05f, 1e-7) << "the level of this drain's samples alone";

    panel->drainAnalysisAudio();
    EXPECT_EQ (panel->analysisLevel(), 0.0f) << "nothing came";
}

TEST_F (DeEsserAuto, ReadsAcrossTheFifosEndAndTheCapturesEndInTimeOrder)
{
    connect (0.04); // a capture of a single sample: 12 s x 0.04 Hz rounds to 0
    EXPECT_EQ (panel->rollingCapture().size(), 1);

    connect (1000.0); // 12,000 samples
    // The FIFO can't hold both ramps at once, so the first is drained before the second is pushed.
    // The second starts at 30,000 and wraps after 2,768 samples, while the capture keeps the last
    // 12,000 of 60,000, which are 48,001 to 60,000.
    const auto first = ramp (1.0f, 30000);
    fifo->push (first.data(), 30000);
    panel->drainAnalysisAudio();
    const auto second = ramp (30001.0f, 30000); // the FIFO's writes wrap at 32,768
    fifo->push (second.data(), 30000);
    panel->drainAnalysisAudio();

    EXPECT_EQ (panel->rollingCapture().fill(), 12000);
    EXPECT_EQ (newest (12000), ramp (48001.0f, 12000));
    EXPECT_EQ (newest (5), ramp (59996.0f, 5));
}

TEST_F (DeEsserAuto, TheCaptureHoldsTwelveSecondsAndARateChangeClearsItAtTheNextDrain)
{
    const struct
    {
        // Twelve seconds give 48,000 x 12 = 576,000 samples, up to a ceiling of 1,152,000. That is
        // reached at 96 kHz, so at 192 kHz the capture holds six seconds.
        double rate;
        int size;
    } rates[] = { { 48000.0, 576000 }, { 44100.0, 529200 }, { 96000.0, 1152000 }, { 192000.0, 1152000 } };
    for (const auto& r : rates)
    {
        connect (r.rate);
        EXPECT_EQ (panel->rollingCapture().size(), r.size) << r.rate;
        EXPECT_EQ (DeEsserCapture::sizeFor (r.rate), r.size);
    }
    EXPECT_EQ (DeEsserCapture::sizeFor (std::nan ("")), 1);

    connect (48000.0);
    const std::vector<float> voice (3000, 0.1f);
    fifo->push (voice.data(), 3000);
    panel->drainAnalysisAudio();
    panel->setAnalysisSampleRate (0.0); // not a rate: kept
    // The new rate is only noted here. The next drain resizes and empties the capture before it
    // adds its own samples, so audio of two rates never shares one capture.
    panel->setAnalysisSampleRate (96000.0);
    EXPECT_EQ (panel->rollingCapture().fill(), 3000) << "until the next drain";

    fifo->push (voice.data(), 100);
    panel->drainAnalysisAudio();
    EXPECT_EQ (panel->rollingCapture().size(), 1152000);
    // The 3,000 samples of the old rate are gone; only the 100 pushed since remain.
    EXPECT_EQ (panel->rollingCapture().fill(), 100);
    EXPECT_EQ (panel->analysisSampleRate(), 96000.0);
}

TEST_F (DeEsserAuto, AStartAnalysesWhatWasSungJustBeforeAndASecondStartChangesNothing)
{
    connect();
    pushTone (0.1f, 20000);
    panel->drainAnalysisAudio();
    pushTone (0.1f, 1000); // not drained yet: the start drains it first
    log.clear();

    // The start drains the FIFO before it analyses, so the capture has 20,000 + 1,000 samples by
    // then.
    click (panel->getAutoChip());
    EXPECT_EQ (log.entries, (std::vector<juce::String> { "listen started" }));
    EXPECT_TRUE (panel->autoArmed());
    // The chip shows a little progress at once, before any voice has been counted.
    EXPECT_FLOAT_EQ (panel->getAutoChip().progress, 0.01f);
    EXPECT_FALSE (panel->getAutoChip().getToggleState());
    EXPECT_EQ (analysis->passesBegun, 1);
    ASSERT_EQ (analysis->analyses.size(), 1u);
    EXPECT_FLOAT_EQ (analysis->analyses[0].weight, 0.48f);
    EXPECT_EQ (analysis->analyses[0].seconds, 3.25);
    EXPECT_EQ (analysis->analyses[0].captureFill, 21000);
    EXPECT_EQ (analysis->analyses[0].sampleRate, 48000.0);

    clock.advance (500.0);
    // Neither a second request nor a click on the chip restarts or stops a pass that is listening.
    panel->requestAutoAnalyze();
    click (panel->getAutoChip());
    EXPECT_EQ (log.entries, (std::vector<juce::String> { "listen started" }));
    EXPECT_EQ (analysis->passesBegun, 1);
    EXPECT_EQ (analysis->analyses.size(), 1u);
}

TEST_F (DeEsserAuto, VoiceCountsOnlyWithinAMomentOfALoudTickAndAtMostAQuarterSecondATick)
{
    connect();
    panel->requestAutoAnalyze();

    pushTone (0.01f);
    tick(); // the first tick has no time step
    EXPECT_EQ (panel->voicedSeconds(), 0.0);
    for (int i = 0; i < 10; ++i)
    {
        pushTone (0.01f);
        tick();
    }
    // Eleven loud ticks count as ten steps of 33 ms, since the first one had no earlier tick to
    // measure from.
    EXPECT_NEAR (panel->voicedSeconds(), 0.33, 1e-9);
    EXPECT_NEAR (panel->getAutoChip().progress, 0.33 / 4.5, 1e-6);

    // Silence still counts for 0.6 s after the last loud tick (18 ticks), then no longer.
    for (int i = 0; i < 30; ++i)
        tick();
    // The 18th silent tick comes 594 ms after the last loud one and still counts; the 19th, at 627
    // ms, is past the 600 ms hold.
    EXPECT_NEAR (panel->voicedSeconds(), 0.33 + 18 * 0.033, 1e-9);

    // Just under -55 dBFS is not loud.
    pushTone (0.0017f);
    tick();
    EXPECT_NEAR (panel->voicedSeconds(), 0.924, 1e-9);

    // A loud tick after a long gap counts a quarter second.
    pushTone (0.01f);
    // With the tick's own 33 ms the step is 1.033 s, of which 0.25 s is counted: 0.924 + 0.25 =
    // 1.174.
    clock.advance (1000.0);
    tick();
    EXPECT_NEAR (panel->voicedSeconds(), 1.174, 1e-9);
    EXPECT_TRUE (panel->autoArmed());
}

TEST_F (DeEsserAuto, APassCompletesAfterItsVoiceOrItsTimeAndListensOnWhileEvidenceIsScarce)
{
    const struct
    {
        const char* what;
        bool voice;
        // Twelve new frames are enough and eleven are not, judged on what the latest analysis
        // added: in the last case the total passes 12 at the second completion and the pass still
        // listens on.
        std::vector<int> newEvidence; // per analysis: the start's, then each completion's
        // 4.5 s of voice needs 137 steps of 33 ms plus the first tick without one, so 138. Going
        // back to 2.9 s leaves 1.6 s to count, which is 49 more. The 14 s limit runs from the
        // request itself and is passed at tick 425.
        int ticks;                    // until the pass ends
        // The start's analysis is included. In the last case completions fall on ticks 138, 187,
        // 236, 285, 334 and 383, and the time limit adds one more: 1 + 6 + 1 = 8.
        size_t analyses;
    } cases[] = {
        { "4.5 s of voice, enough evidence", true, { 30, 12 }, 138, 2 },
        { "14 s of silence", false, { 0, 0 }, 425, 2 },
        { "11 new evidence frames: voice back to 2.9 s, once", true, { 0, 11, 12 }, 138 + 49, 3 },
        { "never enough evidence: on until 13.5 s, ended at 14 s", true, { 0, 11, 11, 11, 11, 11, 11, 11, 11 }, 425, 8 },
    };
    for (const auto& c : cases)
    {
        DeEsserPanelFixture f;
        f.connect();
        f.analysis->newEvidencePerAnalysis = c.newEvidence;
        f.panel->requestAutoAnalyze();
        f.log.clear();
        int ticks = 0;
        double lowestVoiceAfterFirstCompletion = 10.0;
        while (f.panel->autoArmed() && ticks < 1000)
        {
            if (c.voice)
                f.pushTone (0.05f);
            f.tick();
            ++ticks;
            // Sampled only once a completion has sent the pass back to listening, so the minimum
            // is the voice it was set back to.
            if (f.analysis->analyses.size() > 1 && f.panel->autoArmed())
                lowestVoiceAfterFirstCompletion = std::min (lowestVoiceAfterFirstCompletion, f.panel->voicedSeconds());
        }
        EXPECT_EQ (ticks, c.ticks) << c.what;
        EXPECT_EQ (f.analysis->analyses.size(), c.analyses) << c.what;
        EXPECT_FLOAT_EQ (f.analysis->analyses.back().weight, 1.0f);
        EXPECT_EQ (f.analysis->analyses.back().seconds, 6.0);
        if (c.analyses > 2)
        {
            EXPECT_NEAR (lowestVoiceAfterFirstCompletion, 2.9, 1e-9) << c.what;
        }
        EXPECT_EQ (f.panel->getAutoChip().progress, 0.0f) << c.what;
        // However many analyses a pass runs, it decides once, at its end.
        EXPECT_EQ (f.analysis->decidedAnalysed, std::vector<bool> { true }) << c.what;
        EXPECT_EQ (f.log.entries, (std::vector<juce::String> { "listen finished false" })) << c.what << ": no proposal, nothing written";
    }
}

TEST_F (DeEsserAuto, WithoutAFifoAPassRunsOnElapsedTimeAndHearsNothing)
{
    // The panel's own analysis, as the editor builds it.
    DeEsserSection unconnected (host.tree);
    std::vector<bool> finished;
    unconnected.onAutoListenFinished = [&] (bool written)
    { finished.push_back (written); };
    unconnected.requestAutoAnalyze();
    int ticks = 0;
    while (unconnected.autoArmed() && ticks < 1000)
    {
        clock.advance (33.0);
        UiTick::run (unconnected);
        ++ticks;
        // With no audio to judge, progress follows the clock: 68 ticks are 2.244 s, about half of
        // the 4.5 s.
        if (ticks == 68)
            EXPECT_NEAR (unconnected.getAutoChip().progress, 68 * 0.033 / 4.5, 1e-6);
    }
    // One tick fewer than with a FIFO, because elapsed time counts from the request and loses no
    // first step: 137 x 33 ms = 4.521 s.
    EXPECT_EQ (ticks, 137) << "4.5 s";
    EXPECT_EQ (finished, std::vector<bool> { false });
    EXPECT_EQ (unconnected.rollingCapture().size(), 0);
    EXPECT_TRUE (log.entries.empty()) << "nothing written";
}

TEST_F (DeEsserAuto, AnAcceptedPassWritesItsSettingsOnTheirGridsWithinTheirRanges)
{
    // Starts the sensitivity far from the proposal, so that the tolerance which keeps a near value
    // does not hide the write.
    hostSets (ParameterIds::deesserSens, 0.5f);
    // Each value but the frequency is rounded to its step and then held in its range: the width
    // 0.905 goes to 0.9 on steps of 0.03 and then to 0.88, the sensitivity 0.05 to 0.06 and then
    // to 0.1.
    analysis->proposal = DeEsserProposal { 0.5f, 6543.21f, 0.905f, 0.05f, 140.0f, 0.4f };
    panel->requestAutoAnalyze();
    log.clear();
    ASSERT_EQ (ticksUntilEnd(), 137);

    using namespace ParameterIds;
    EXPECT_EQ (gesturesAndHooks(), (std::vector<juce::String> { deesserOn, deesserAmount, deesserFreqHz, deesserWidth, deesserSens, deesserReleaseMs, "listen finished true" }));
    EXPECT_EQ (plain (deesserOn), 1.0f);
    EXPECT_NEAR (plain (deesserAmount), 0.44f, 1e-5) << "0.5 held at 0.44";
    EXPECT_NEAR (plain (deesserFreqHz), 6543.21f, 0.01f) << "not rounded";
    EXPECT_NEAR (plain (deesserWidth), 0.88f, 1e-5) << "0.9 held at 0.88";
    EXPECT_NEAR (plain (deesserSens), 0.1f, 1e-5) << "0.06 held at 0.1";
    EXPECT_NEAR (plain (deesserReleaseMs), 135.0f, 0.01f) << "140 held at 135";

    // The next pass decides knowing this result; one that decides nothing writes nothing.
    analysis->proposal.reset();
    panel->requestAutoAnalyze();
    log.clear();
    ASSERT_GT (ticksUntilEnd(), 0);
    ASSERT_EQ (analysis->decidedWith.size(), 2u);
    // Before the first result the analysis is handed an invalid one that still carries a starting
    // frequency and width.
    EXPECT_FALSE (analysis->decidedWith[0].valid);
    EXPECT_EQ (analysis->decidedWith[0].frequencyHz, 6500.0f);
    EXPECT_EQ (analysis->decidedWith[0].width, 0.62f);
    const auto& last = analysis->decidedWith[1];
    EXPECT_TRUE (last.valid);
    EXPECT_EQ (last.frequencyHz, 6543.21f);
    // The remembered width is the one written after rounding and holding, not the 0.905 proposed.
    EXPECT_NEAR (last.width, 0.88f, 1e-6);
    EXPECT_EQ (last.confidence, 0.4f);
    EXPECT_EQ (log.entries, (std::vector<juce::String> { "listen finished false" }));
}

TEST_F (DeEsserAuto, AProposalNearTheCurrentValueKeepsIt)
{
    hostSets (ParameterIds::deesserAmount, 0.24f);
    hostSets (ParameterIds::deesserOn, 1.0f);
    analysis->proposal = DeEsserProposal { 0.22f, 6500.0f, 0.62f, 0.5f, 92.4f, 0.5f };
    panel->requestAutoAnalyze();
    log.clear();
    ASSERT_GT (ticksUntilEnd(), 0);
    // The hook reports true because a proposal was accepted, even though no parameter had to
    // change.
    EXPECT_EQ (log.entries, (std::vector<juce::String> { "listen finished true" })) << "every value within its tolerance: nothing to write";
    EXPECT_NEAR (plain (ParameterIds::deesserAmount), 0.24f, 1e-5);

    const struct
    {
        const char* id;
        // A value within the tolerance of the current one gives way to it; otherwise it is rounded
        // to the step: 103 / 5 = 20.6 gives 21 x 5 = 105. An unknown ID has no current value, so
        // only the rounding applies: 1.25 / 0.5 = 2.5 gives 3 x 0.5 = 1.5.
        float proposed, step, tolerance, expected;
    } cases[] = {
        { ParameterIds::deesserAmount, 0.22f, 0.02f, 0.025f, 0.24f }, // the current value
        { ParameterIds::deesserAmount, 0.2f, 0.02f, 0.025f, 0.2f },   // 0.04 away
        { ParameterIds::deesserReleaseMs, 92.4f, 5.0f, 6.0f, 90.0f },
        { ParameterIds::deesserReleaseMs, 103.0f, 5.0f, 6.0f, 105.0f },
        { "noSuchParameter", 1.25f, 0.5f, 0.6f, 1.5f }, // halves away from zero
    };
    for (const auto& c : cases)
        EXPECT_NEAR (panel->stabilizePlainValue (c.id, c.proposed, c.step, c.tolerance), c.expected, 1e-5) << c.id << " " << c.proposed;
}

TEST_F (DeEsserAuto, TheScopesSpectrumReachesOnlyAListeningPass)
{
    const std::vector<float> spectrum (2048, 0.01f);
    // A spectrum that comes before the pass is dropped, not kept for it.
    panel->feedSpectrumData (spectrum.data(), 2048, 48000.0);
    EXPECT_TRUE (analysis->spectraFed.empty());
    panel->requestAutoAnalyze();
    panel->feedSpectrumData (spectrum.data(), 2048, 48000.0);
    EXPECT_EQ (analysis->spectraFed, std::vector<int> { 2048 });
}

TEST_F (DeEsserAuto, ItsAnalysesRunAShareOfTheirFramesATickAndThePassWaitsForTheFinalOne)
{
    // The start's analysis needs seven ticks' shares, the final one five.
    const auto share = DeEsserSection::analysisFramesPerTick;
    connect (192000.0);
    // The odd remainders, 50 frames and a single one, each cost a whole further tick, which shows
    // that a pass waits for the last frame.
    analysis->framesPerAnalysis = { 6 * share + 50, 4 * share + 1 };
    analysis->newEvidencePerAnalysis = { 30, 12 };
    panel->requestAutoAnalyze();
    EXPECT_EQ (analysis->frameRuns, std::vector<int> { share }) << "the first share at the start";

    std::vector<size_t> runsAfterTick; // before each tick: after those before it
    const auto ticks = ticksUntilEnd ([&]
                                      {
                                          pushTone (0.05f);
                                          // Noted before the tick runs, so entry 6 is the state
                                          // after six ticks: the share run at the start plus six
                                          // more.
                                          runsAfterTick.push_back (analysis->frameRuns.size()); });
    // The start's frames ran on over the next six ticks while voice was counted as ever: the pass completed after
    // its 4.5 s of voice (138 ticks), then its final analysis ran over five ticks before the pass decided.
    EXPECT_EQ (ticks, 138 + 4);
    // The script logs the frames asked for, not those left, so the short last runs also read as a
    // full share.
    EXPECT_EQ (analysis->frameRuns, std::vector<int> (7 + 5, share));
    EXPECT_EQ (runsAfterTick[6], 7u) << "the start's frames through after six ticks";
    EXPECT_EQ (runsAfterTick[137], 7u) << "nothing to run until the pass completes";
    ASSERT_EQ (analysis->analyses.size(), 2u);
    EXPECT_EQ (analysis->analyses[1].seconds, 6.0);
    EXPECT_EQ (analysis->decidedAnalysed, std::vector<bool> { true });
}

TEST_F (DeEsserAuto, APassOverASungVoiceWithSibilantsWritesADeEsserBandAroundThem)
{
    // The panel's own analysis, fed as the audio thread feeds it: every tick 33 ms of a vowel on 200 Hz with bursts of
    // hiss around 6.5 kHz, 120 ms every 600 ms. AUTO is pressed after 3.25 s of it. The settings start far from
    // what it will find, so that it writes every one.
    using namespace ParameterIds;
    for (const auto& [id, value] : { std::pair { deesserAmount, 0.4f }, { deesserFreqHz, 3000.0f }, { deesserWidth, 0.85f }, { deesserSens, 0.8f }, { deesserReleaseMs, 130.0f } })
        hostSets (id, value);
    DeEsserSection heard (host.tree);
    heard.setSize (278, 153);
    DeEsserPanelLog heardLog (host, heard);
    heard.connectAnalysis (fifo.get(), 48000.0);
    // Nine seconds outlast the test: 99 ticks before the press and 140 after it play about 7.9 s,
    // so the voice does not run dry during the pass.
    const auto voice = SibilantVoice::sibilantVoice (9.0, 48000.0, SibilantVoice::everySixHundredMs (9.0, { 6500.0 }));
    size_t played = 0;
    const auto playOneTick = [&]
    {
        // Cuts the last piece to what is left, so that the pointer never runs beyond the voice.
        const auto samples = std::min<size_t> (1584, voice.size() - played);
        fifo->push (voice.data() + played, (int) samples);
        played += samples;
        clock.advance (33.0);
        UiTick::run (heard);
    };
    while (played < (size_t) (3.25 * 48000.0))
        playOneTick();
    heard.requestAutoAnalyze();
    int ticks = 0;
    while (heard.autoArmed() && ticks < 500)
    {
        playOneTick();
        ++ticks;
    }

    std::vector<juce::String> gestures;
    for (const auto& entry : heardLog.entries)
        if (entry.startsWith ("begin ") || entry.startsWith ("listen"))
            gestures.push_back (entry.startsWith ("begin ") ? entry.substring (6) : entry);
    EXPECT_EQ (gestures, (std::vector<juce::String> { "listen started", deesserOn, deesserAmount, deesserFreqHz, deesserWidth, deesserSens, deesserReleaseMs, "listen finished true" }));
    // The first of the three shares runs in the tick that completes the pass, hence two extra
    // ticks and not three.
    EXPECT_EQ (ticks, 138 + 2) << "4.5 s of voice, then the final analysis's 555 frames over three ticks";
    std::cout << "[ report   ] a pass over the sung voice wrote: f " << plain (deesserFreqHz) << " Hz, amount " << plain (deesserAmount) << ", width "
              << plain (deesserWidth) << ", sensitivity " << plain (deesserSens) << ", release " << plain (deesserReleaseMs) << " ms\n";

    EXPECT_EQ (plain (deesserOn), 1.0f);
    // Comparing logarithms allows the same ratio on both sides, a factor of 1.1, so from about
    // 5,909 to 7,150 Hz.
    EXPECT_NEAR (std::log (plain (deesserFreqHz) / 6500.0f), 0.0f, std::log (1.1f));
    EXPECT_FLOAT_EQ (plain (deesserFreqHz), heard.lastAutoResult().frequencyHz);
    const struct
    {
        const char* id;
        float lowest, highest, step;
    } written[] = {
        { deesserAmount, 0.14f, 0.44f, 0.02f },
        { deesserWidth, 0.42f, 0.88f, 0.03f },
        { deesserSens, 0.1f, 0.86f, 0.03f },
        { deesserReleaseMs, 48.0f, 135.0f, 5.0f },
    };
    for (const auto& w : written)
    {
        const auto value = plain (w.id);
        EXPECT_GE (value, w.lowest) << w.id;
        EXPECT_LE (value, w.highest) << w.id;
        // Some limits are off the grid (0.88 / 0.03 = 29.33), so a value held at one of them would
        // fail here; the voice has to lead to settings inside those ranges.
        EXPECT_NEAR (value / w.step, std::round (value / w.step), 1e-3f) << w.id << " " << value << ": on its grid";
    }
}
