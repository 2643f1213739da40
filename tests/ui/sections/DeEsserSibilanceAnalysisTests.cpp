/*
 * Feeds synthetic voices, tones and silence to the sibilance analysis and checks its band limits,
 * its histogram, its evidence and the settings it proposes. Audio goes through a FIFO into a
 * capture; beginPass starts a pass, one analysis covers what was heard before the start at a lower
 * weight, a second covers the newest seconds at full weight, and decide turns the gathered
 * evidence into a proposal or nothing. The acceptance rule is also tested on its own with
 * hand-made findings. The last two tests demand exactly equal sums, whether the work is split into
 * pieces or simply repeated.
 */
#include <gtest/gtest.h>

#include "support/SibilantVoice.h"
#include "ui/sections/DeEsserSibilanceAnalysis.h"

#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace
{
using Analysis = DeEsserSibilanceAnalysis;

using SibilantVoice::Burst;
using SibilantVoice::everySixHundredMs;
using SibilantVoice::sibilantVoice;

/** Appends the audio to the capture through a FIFO, as the panel's ticks do. */
void capture (DeEsserCapture& into, const std::vector<float>& audio, double rate)
{
    auto fifo = std::make_unique<DeEsserCapture::Fifo>();
    // push returns how many samples it took, which may be fewer than offered, so the loop advances
    // by that number and drains after each push to make room for the next.
    for (size_t done = 0; done < audio.size();)
    {
        done += (size_t) fifo->push (audio.data() + done, (int) std::min<size_t> (16384, audio.size() - done));
        into.drain (*fifo, rate);
    }
}

/** A pass as the panel runs one: what was heard before its start (the newest 3.25 s of it at weight 0.48), then the
    newest 6 s at its end. */
std::optional<DeEsserProposal> pass (Analysis& analysis, const std::vector<float>& audio, double rate, const DeEsserLastResult& last = {}, double secondsBeforeStart = 3.25)
{
    // With 9.25 s at 48 kHz this is 156,000 samples, leaving 288,000, exactly the 6 s of the final
    // window, so the two windows meet without overlapping. Shorter audio makes the final window
    // reach back into the first part.
    const auto before = std::min (audio.size(), (size_t) (secondsBeforeStart * rate));
    // One capture serves both analyses, so the final window can include audio from before the
    // start.
    DeEsserCapture heard;
    capture (heard, { audio.begin(), audio.begin() + (long) before }, rate);
    analysis.beginPass();
    analysis.analyse (heard, rate, 0.48f, 3.25);
    capture (heard, { audio.begin() + (long) before, audio.end() }, rate);
    // The result says whether there was enough audio to analyse, and decide needs it: false leads
    // to no proposal.
    const auto analysed = analysis.analyse (heard, rate, 1.0f, 6.0);
    return analysis.decide (analysed, last);
}

void report (const char* what, const std::optional<DeEsserProposal>& p)
{
    // Prints for the reader of the test output only; nothing is checked here.
    if (! p)
    {
        std::cout << "[ report   ] " << what << ": nothing\n";
        return;
    }
    std::cout << "[ report   ] " << what << ": f " << p->frequencyHz << " Hz, amount " << p->amount << ", width " << p->width << ", sensitivity "
              << p->sensitivity << ", release " << p->releaseMs << " ms, confidence " << p->confidence << "\n";
}

void expectInsideTheWriteRanges (const DeEsserProposal& p)
{
    EXPECT_GE (p.frequencyHz, 2000.0f);
    EXPECT_LE (p.frequencyHz, 12000.0f);
    EXPECT_GE (p.amount, 0.11f);
    EXPECT_LE (p.amount, 0.32f);
    EXPECT_GE (p.width, 0.4f);
    EXPECT_LE (p.width, 0.76f);
    EXPECT_GE (p.sensitivity, 0.24f);
    EXPECT_LE (p.sensitivity, 0.48f);
    EXPECT_GE (p.releaseMs, 48.0f);
    EXPECT_LE (p.releaseMs, 135.0f);
}
} // namespace

TEST (DeEsserSibilanceAnalysis, TheBandsOfASpectrum)
{
    // Bin spacing is 24000 / 2048 = 11.71875 Hz. So 3400 Hz falls at 290.1 and gives bin 290,
    // 12000 Hz is exactly bin 1024, 120 Hz falls at 10.24 and gives 10, and 2500 Hz falls at 213.3
    // and gives 213.
    const auto at48k = Analysis::bandsOf (2048, 48000.0);
    EXPECT_EQ (at48k.binHz, 24000.0 / 2048.0);
    EXPECT_EQ (at48k.kLow, 290);
    EXPECT_EQ (at48k.kHigh, 1024);
    EXPECT_EQ (at48k.k120, 10);
    EXPECT_EQ (at48k.k2500, 213);

    // At this rate the usual band would run past the 4000 Hz Nyquist limit, so its edges become 80
    // % and 92 % of that limit. The lower edge is then below the histogram's start, and the whole
    // weight of such a frequency must land in bin 0.
    const auto at8k = Analysis::bandsOf (2048, 8000.0);
    EXPECT_EQ (at8k.lowHz, 3200.0);
    EXPECT_NEAR (at8k.highHz, 3680.0, 1e-9);
    Analysis::Histogram histogram {};
    Analysis::addToHistogram (histogram, 3300.0, 1.0);
    EXPECT_EQ (histogram[0], 1.0f) << "below 3400 Hz: bin 0";
}

TEST (DeEsserSibilanceAnalysis, TheHistogramSplitsAWeightBetweenTheTwoBinsAroundItsPosition)
{
    // Positions are logarithmic, from 0 at 3400 Hz to 55 at 12000 Hz, and higher frequencies are
    // held at 55.
    EXPECT_EQ (Analysis::histogramPosition (3400.0), 0.0);
    EXPECT_NEAR (Analysis::histogramPosition (12000.0), 55.0, 1e-5);
    EXPECT_NEAR (Analysis::histogramPosition (20000.0), 55.0, 1e-5);

    Analysis::Histogram top {};
    // At the very top there is no bin 56 to share with, so bin 55 takes the full weight.
    Analysis::addToHistogram (top, 12000.0, 2.0);
    EXPECT_NEAR (top[55], 2.0f, 1e-4f);
    EXPECT_NEAR (top[54], 0.0f, 1e-4f);

    Analysis::Histogram between {};
    // Inverts the position formula for 10.25, about 4301 Hz. A quarter of the way from bin 10 to
    // bin 11 splits the weight of 4 into 3 and 1.
    const auto hz = std::exp (10.25 / 55.0 * std::log (12000.0 / 3400.0) + std::log (3400.0));
    Analysis::addToHistogram (between, hz, 4.0);
    EXPECT_NEAR (between[10], 3.0f, 1e-3f);
    EXPECT_NEAR (between[11], 1.0f, 1e-3f);
    // Bin centres divide the range into 56 equal logarithmic parts, whereas positions use 55
    // steps. The centre of bin 0 is thus about 3438 Hz, not 3400 Hz.
    EXPECT_NEAR (Analysis::histogramBinCentreHz (0), std::exp (0.5 / 56.0 * std::log (12000.0 / 3400.0) + std::log (3400.0)), 1e-6);
}

TEST (DeEsserSibilanceAnalysis, HearsNoSibilanceInSilenceASteadyToneOrTooLittleAudio)
{
    const double rate = 48000.0;
    // A sine with a peak of 0.14 has an RMS of about 0.099, which is the -20 dBFS named in the
    // table.
    const auto tone = Signals::samplesOf (Signals::sine (1, (int) (9.25 * rate), 6000.0, rate, 0.14f));
    const struct
    {
        const char* what;
        std::vector<float> audio;
        // True for silence and the tone: they are long enough to analyse, so their refusal must
        // come from the lack of evidence and not from missing audio.
        bool analysed;
    } cases[] = {
        { "silence", std::vector<float> ((size_t) (9.25 * rate), 0.0f), true },
        { "a steady 6 kHz sine at -20 dBFS", tone, true },
        { "12,287 samples", std::vector<float> (12287, 0.1f), false },
    };
    for (const auto& c : cases)
    {
        Analysis analysis;
        // For the 12,287-sample case this takes all of the audio, the second capture adds nothing,
        // and the final analysis still sees too little.
        const auto before = std::min (c.audio.size(), (size_t) (3.25 * rate));
        DeEsserCapture heard;
        capture (heard, { c.audio.begin(), c.audio.begin() + (long) before }, rate);
        // The steps of pass are written out because pass returns only the decision, and the
        // outcome of the final analysis is checked here as well.
        analysis.beginPass();
        analysis.analyse (heard, rate, 0.48f, 3.25);
        capture (heard, { c.audio.begin() + (long) before, c.audio.end() }, rate);
        const auto analysed = analysis.analyse (heard, rate, 1.0f, 6.0);
        EXPECT_EQ (analysed, c.analysed) << c.what;
        EXPECT_EQ (analysis.evidenceFrames(), 0) << c.what;
        EXPECT_EQ (analysis.statistics().eventCount, 0) << c.what;
        EXPECT_FALSE (analysis.decide (analysed, {}).has_value()) << c.what;
    }
}

TEST (DeEsserSibilanceAnalysis, FindsTheSibilanceBandOfBurstsOverAVowel)
{
    const double rate = 48000.0;
    Analysis analysis;
    const auto found = pass (analysis, sibilantVoice (9.25, rate, everySixHundredMs (9.25, { 6500.0 })), rate);
    report ("bursts around 6.5 kHz", found);
    ASSERT_TRUE (found.has_value());
    // Comparing logarithms allows the same ratio both ways, from about 5909 to 7150 Hz.
    EXPECT_NEAR (std::log (found->frequencyHz / 6500.0), 0.0, std::log (1.1));
    expectInsideTheWriteRanges (*found);
    // What the framework's real transform of the full frame made of these bursts: the half-size one keeps it.
    EXPECT_NEAR (found->frequencyHz, 6531.17f, 0.05f);
    // These tolerances are tight on purpose: a change to the transform, the weights or the windows
    // that shifts the result even slightly shows up here, although the range checks above would
    // still pass.
    EXPECT_NEAR (found->amount, 0.160355f, 2e-5f);
    EXPECT_NEAR (found->width, 0.61867f, 2e-5f);
    EXPECT_NEAR (found->sensitivity, 0.343006f, 2e-5f);
    EXPECT_NEAR (found->releaseMs, 89.1088f, 1e-3f);
    EXPECT_NEAR (found->confidence, 0.632381f, 2e-5f);

    // Lower and higher bands: the frequency inside the bursts' band.
    for (const auto centre : { 4500.0, 8500.0 })
    {
        // The same analysis object is used again, so beginPass must clear the evidence of the pass
        // before. The vowel check at the end relies on this too: left-over bursts would give it a
        // proposal.
        const auto other = pass (analysis, sibilantVoice (9.25, rate, everySixHundredMs (9.25, { centre })), rate);
        report (centre < 6000.0 ? "bursts around 4.5 kHz" : "bursts around 8.5 kHz", other);
        ASSERT_TRUE (other.has_value()) << centre;
        EXPECT_GE (other->frequencyHz, centre / 1.2) << centre;
        EXPECT_LE (other->frequencyHz, centre * 1.2) << centre;
        expectInsideTheWriteRanges (*other);
    }

    // The vowel alone: nothing.
    EXPECT_FALSE (pass (analysis, sibilantVoice (9.25, rate, {}), rate).has_value());
}

TEST (DeEsserSibilanceAnalysis, ALaterPassStaysNearTheLastResult)
{
    const double rate = 48000.0;
    const auto voice = sibilantVoice (9.25, rate, everySixHundredMs (9.25, { 6500.0 }));
    Analysis analysis;
    const auto first = pass (analysis, voice, rate);
    ASSERT_TRUE (first.has_value());

    // Within 10 %: moved 35 % of the way there, in the log domain.
    const DeEsserLastResult near { true, first->frequencyHz * 1.08f, 0.6f, 0.5f };
    const auto second = pass (analysis, voice, rate, near);
    ASSERT_TRUE (second.has_value());
    // The audio is unchanged, so the second pass finds the first frequency again before the pull.
    // With 6531 Hz found and 7054 Hz as the last result, about 6866 Hz is written.
    EXPECT_NEAR (std::log (second->frequencyHz), std::log (near.frequencyHz) + 0.35 * (std::log (first->frequencyHz) - std::log (near.frequencyHz)), 1e-5);
    report ("the same after a result 8 % higher", second);
}

TEST (DeEsserSibilanceAnalysis, TheAcceptanceRule)
{
    const DeEsserLastResult none;
    // The values after the flag are frequency, width and confidence, as the row that keeps the
    // last result shows.
    const DeEsserLastResult sure { true, 6000.0f, 0.7f, 0.5f };
    const DeEsserLastResult unsure { true, 6000.0f, 0.7f, 0.25f };
    // Rows come in pairs on either side of a limit: confidence 0.27 passes alone and 0.26 does
    // not; a second-cluster ratio of 0.72 passes and 0.73 does not. For a far frequency, a last
    // result at 0.5 is surer than 0.26 by 0.24, so it is kept with its confidence lowered to 0.5 *
    // 0.95 = 0.475. One at 0.25 is ahead of 0.23 by only 0.02, so the new 9000 Hz wins.
    const struct
    {
        const char* what;
        float hz, confidence;
        bool concentrated;
        double secondRatio, meanScore;
        // A reference, so the named results above must outlive the table.
        const DeEsserLastResult& last;
        bool accepted;
        // Refused rows hold zeros here, which are not read because the loop moves on first.
        float writtenHz, width, writtenConfidence;
    } cases[] = {
        { "sure enough alone", 7000.0f, 0.27f, false, 1.0, 0.1, none, true, 7000.0f, 0.6f, 0.27f },
        { "weak alone", 7000.0f, 0.26f, false, 1.0, 0.1, none, false, 0, 0, 0 },
        { "weak but concentrated", 7000.0f, 0.22f, true, 0.72, 0.1, none, true, 7000.0f, 0.6f, 0.22f },
        { "concentrated, a strong second cluster", 7000.0f, 0.22f, true, 0.73, 0.1, none, false, 0, 0, 0 },
        { "weak but clearly sibilant", 7000.0f, 0.1f, false, 1.0, 0.18, none, true, 7000.0f, 0.6f, 0.1f },
        { "within 10 % of the last", 6500.0f, 0.1f, false, 1.0, 0.1, sure, true, (float) std::exp (std::log (6000.0) + 0.35 * std::log (6500.0 / 6000.0)), 0.6f, 0.1f },
        { "far, weak, the last surer", 9000.0f, 0.26f, false, 1.0, 0.1, sure, true, 6000.0f, 0.7f, 0.475f },
        { "far, weak, the last not surer by 0.08", 9000.0f, 0.23f, false, 1.0, 0.1, unsure, true, 9000.0f, 0.6f, 0.23f },
        { "far and too weak", 9000.0f, 0.21f, false, 1.0, 0.1, unsure, false, 0, 0, 0 },
        { "far and sure", 9000.0f, 0.5f, false, 1.0, 0.1, sure, true, 9000.0f, 0.6f, 0.5f },
    };
    for (const auto& c : cases)
    {
        // Built by hand, so the rule is tested without audio; the fields that the table does not
        // vary stay fixed for every row.
        Analysis::Finding finding;
        finding.proposal = { 0.2f, c.hz, 0.6f, 0.3f, 80.0f, c.confidence };
        finding.secondRatio = c.secondRatio;
        finding.concentrated = c.concentrated;
        finding.evidenceFrames = 10;
        finding.meanScore = c.meanScore;
        finding.meanFlatness = 0.5;
        finding.bestContrastScore = 0.2f;
        const auto accepted = Analysis::accept (finding, c.last);
        ASSERT_EQ (accepted.has_value(), c.accepted) << c.what;
        if (! accepted)
            continue;
        EXPECT_NEAR (accepted->frequencyHz, c.writtenHz, 0.01f) << c.what;
        // The width tells which result was written: 0.6 comes from the new proposal and 0.7 from
        // the last one.
        EXPECT_FLOAT_EQ (accepted->width, c.width) << c.what;
        EXPECT_NEAR (accepted->confidence, c.writtenConfidence, 1e-6f) << c.what;
        EXPECT_EQ (accepted->amount, 0.2f) << c.what << ": the rest as proposed";
    }
}

TEST (DeEsserSibilanceAnalysis, OneBurstHeardBeforeTheStartAndAgainAtTheEnd)
{
    // The pass ends 4.5 s after its start, so its final 6 s reach 1.5 s back into what it heard before: a burst there
    // is analysed twice.
    const double rate = 48000.0;
    Analysis analysis;
    // The final window runs from 1.75 s to 7.75 s and the first ends at 3.25 s, so the burst at
    // 2.5 s lies in both. The outcome is only printed; the test asks no more than that the pass
    // completes.
    const auto once = pass (analysis, sibilantVoice (7.75, rate, { { 2.5, 6500.0 } }), rate, {}, 3.25);
    report ("a single burst in both windows", once);
    SUCCEED();
}

TEST (DeEsserSibilanceAnalysis, AnAnalysisRunInPiecesGivesWhatItGivesAtOnce)
{
    const double rate = 48000.0;
    const auto voice = sibilantVoice (9.25, rate, everySixHundredMs (9.25, { 6500.0 }));
    // Separate captures keep the first window as it was while its analysis is still unfinished; a
    // shared one would already hold the later audio.
    DeEsserCapture before, heard;
    capture (before, { voice.begin(), voice.begin() + (long) (3.25 * rate) }, rate);
    capture (heard, voice, rate);

    Analysis atOnce;
    atOnce.beginPass();
    atOnce.analyse (before, rate, 0.48f, 3.25);
    ASSERT_TRUE (atOnce.analyse (heard, rate, 1.0f, 6.0));

    // The start's analysis left unfinished is finished when the next begins; the final one runs 100 frames at a time.
    Analysis inPieces;
    inPieces.beginPass();
    ASSERT_TRUE (inPieces.beginAnalysis (before, rate, 0.48f, 3.25));
    // False means that frames remain, and true means that the analysis is complete.
    EXPECT_FALSE (inPieces.analyseFrames (100));
    EXPECT_EQ (inPieces.statistics().framesAnalysed, 100);
    ASSERT_TRUE (inPieces.beginAnalysis (heard, rate, 1.0f, 6.0));
    // All frames of the first window are counted by now and none of the 555 in the final one,
    // which shows that beginAnalysis finished the old work but has not started on the new.
    EXPECT_EQ (inPieces.statistics().framesAnalysed, atOnce.statistics().framesAnalysed - 555);
    // Counts the call that ends the loop as well: five calls cover 500 frames and the sixth does
    // the remaining 55.
    int runs = 1;
    while (! inPieces.analyseFrames (100))
        ++runs;
    EXPECT_EQ (runs, 6) << "555 frames";
    EXPECT_TRUE (inPieces.analyseFrames (100)) << "nothing left";

    const auto& a = atOnce.statistics();
    const auto& b = inPieces.statistics();
    EXPECT_EQ (a.framesAnalysed, b.framesAnalysed);
    EXPECT_EQ (a.evidenceFrames, b.evidenceFrames);
    // The floating-point sums are compared exactly, so both ways must add the same frames with the
    // same weights in the same order.
    EXPECT_EQ (a.weightedFrequencySum, b.weightedFrequencySum);
    EXPECT_EQ (a.weightSum, b.weightSum);
    EXPECT_EQ (a.eventCount, b.eventCount);
    EXPECT_EQ (a.closedFrequencySum, b.closedFrequencySum);
    EXPECT_EQ (a.histogram, b.histogram);
    EXPECT_EQ (atOnce.decide (true, {})->frequencyHz, inPieces.decide (true, {})->frequencyHz);
}

TEST (DeEsserSibilanceAnalysis, TheSameAudioGivesTheSameStatisticsAndDecision)
{
    const double rate = 48000.0;
    const auto voice = sibilantVoice (9.25, rate, everySixHundredMs (9.25, { 6500.0 }));
    std::vector<Analysis::Statistics> statistics;
    std::vector<std::optional<DeEsserProposal>> decisions;
    for (int run = 0; run < 2; ++run)
    {
        // A new analysis and a new capture for each run, so nothing can carry over. Statistics and
        // decisions are stored in the vectors because both objects end with the iteration.
        Analysis analysis;
        DeEsserCapture heard;
        capture (heard, voice, rate);
        analysis.beginPass();
        ASSERT_TRUE (analysis.analyse (heard, rate, 1.0f, 6.0));
        statistics.push_back (analysis.statistics());
        decisions.push_back (analysis.decide (true, {}));
    }
    const auto& a = statistics[0];
    const auto& b = statistics[1];
    EXPECT_EQ (a.evidenceFrames, b.evidenceFrames);
    EXPECT_EQ (a.framesAnalysed, b.framesAnalysed);
    EXPECT_EQ (a.weightedFrequencySum, b.weightedFrequencySum);
    EXPECT_EQ (a.weightSum, b.weightSum);
    EXPECT_EQ (a.scoreContrastSum, b.scoreContrastSum);
    EXPECT_EQ (a.eventCount, b.eventCount);
    EXPECT_EQ (a.closedFrequencySum, b.closedFrequencySum);
    EXPECT_EQ (a.histogram, b.histogram);
    // Asserted before the comparisons below, since reading an empty optional would be undefined
    // behaviour.
    ASSERT_TRUE (decisions[0].has_value() && decisions[1].has_value());
    EXPECT_EQ (decisions[0]->frequencyHz, decisions[1]->frequencyHz);
    EXPECT_EQ (decisions[0]->amount, decisions[1]->amount);
    EXPECT_EQ (decisions[0]->confidence, decisions[1]->confidence);
}
