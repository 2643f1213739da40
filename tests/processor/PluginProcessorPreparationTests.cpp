/*
 * Checks what a processor does between its preparation and its housekeeping ticks: the latency it
 * reports, a change of oversampling, the timer's pace and the buffers handed over later. A test
 * sets parameters, prepares or resynchronises, and often calls timerCallback itself, so that the
 * state before and after one tick can be compared. Work may travel in two steps: a change leaves a
 * mark such as pendingHostLatency or oversamplingChangePending, and the next tick acts on it and
 * clears it. The order of set, prepare, block and tick therefore matters in these tests.
 */
#include <gtest/gtest.h>

#include "parameters/ParameterIds.h"
#include "support/MessageLoopTurns.h"
#include "support/PreparedProcessor.h"
#include "support/Signals.h"

#include <thread>

namespace
{
/** Counts the latency changes that reach the host. */
struct LatencyWatcher : juce::AudioProcessorListener
{
    // The watcher registers itself here and unregisters in its destructor, so it has to be
    // destroyed before the processor: declare it after the processor in a test.
    explicit LatencyWatcher (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~LatencyWatcher() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.latencyChanged)
            ++changes;
    }

    juce::AudioProcessor& processor;
    int changes = 0;
};

/** The tuning stretcher's term at 48 kHz: its one block of 60 ms. */
constexpr int stretcherTerm = 2880;

/** Marks the engine so that a later preparation of it shows: preparing the limiter resets this counter. */
void markEngine (CorvaneAudioProcessor& p) { p.engine.limiter.holdCounter = 12345; }
// Any value other than the mark counts as a preparation, so the tests that ask run no block
// between the mark and the question.
bool engineWasPrepared (const CorvaneAudioProcessor& p) { return p.engine.limiter.holdCounter != 12345; }
} // namespace

TEST (HostLatency, TermsOfTheComposition)
{
    // Each case differs from the base (POST, tuning and limiter off) by one setting; the extra latency is the term.
    struct Case
    {
        const char* what;
        double rate;
        // Applied after the base and in order, so a case may override a base value, as the 2.5 ms
        // lookahead replaces the 5 ms.
        std::vector<std::pair<const char*, float>> settings;
        int extra;
    };
    const std::vector<std::pair<const char*, float>> base = { { ParameterIds::mode, 1.0f }, { ParameterIds::tuningOn, 0.0f }, { ParameterIds::limiterOn, 0.0f }, { ParameterIds::outputOn, 1.0f }, { ParameterIds::limiterLookaheadMs, 5.0f } };
    // A limiter term is lookahead times rate: 0.005 x 48000 = 240 and 0.0025 x 48000 = 120, while
    // 0.005 x 44100 = 220.5 becomes 221. With the stretcher as well it is 2880 + 240 = 3120.
    const Case cases[] = {
        { "limiter 5 ms at 48 kHz", 48000.0, { { ParameterIds::limiterOn, 1.0f } }, 240 },
        { "limiter 2.5 ms at 48 kHz", 48000.0, { { ParameterIds::limiterOn, 1.0f }, { ParameterIds::limiterLookaheadMs, 2.5f } }, 120 },
        { "limiter 5 ms at 44.1 kHz rounds half up to the prepared maximum", 44100.0, { { ParameterIds::limiterOn, 1.0f } }, 221 },
        { "limiter with the output section off", 48000.0, { { ParameterIds::limiterOn, 1.0f }, { ParameterIds::outputOn, 0.0f } }, 0 },
        { "tuning stretcher at 48 kHz", 48000.0, { { ParameterIds::tuningOn, 1.0f } }, stretcherTerm },
        { "stretcher and limiter", 48000.0, { { ParameterIds::tuningOn, 1.0f }, { ParameterIds::limiterOn, 1.0f } }, stretcherTerm + 240 },
    };

    for (const auto& c : cases)
    {
        PreparedProcessor p (512, c.rate);
        for (const auto& [id, value] : base)
            p.set (id, value);
        p.prepare();
        // The base is measured rather than taken as zero, because the router can have a latency of
        // its own in POST; the subtraction below removes it.
        const int baseLatency = p->getLatencySamples();

        for (const auto& [id, value] : c.settings)
            p.set (id, value);
        p.prepare();
        EXPECT_EQ (p->getLatencySamples() - baseLatency, c.extra) << c.what;
        EXPECT_EQ (p->getLatencySamples(), p->computeHostLatencySamples()) << c.what;
    }
}

TEST (HostLatency, DeEsserLookaheadIsCountedFromPreparation)
{
    // The first report after preparation already holds the de-esser's lookahead; the first block changes nothing.
    struct Case
    {
        double rate;
        float oversampling; // 0 off, 1 2x
        float mode;
        int extra;
    };
    // 96 samples at 48 kHz are 2 ms, and 2 ms at 44.1 kHz are 88.2, expected as 88. The term is in
    // host samples, so 2x oversampling leaves it at 96; mode 0 (LIVE) adds nothing.
    const Case cases[] = { { 48000.0, 0.0f, 1.0f, 96 }, { 48000.0, 1.0f, 1.0f, 96 }, { 44100.0, 0.0f, 1.0f, 88 }, { 48000.0, 0.0f, 0.0f, 0 } };

    for (const auto& c : cases)
    {
        PreparedProcessor p (512, c.rate);
        p.set (ParameterIds::oversampling, c.oversampling);
        p.set (ParameterIds::mode, c.mode);
        p.set (ParameterIds::deesserOn, 0.0f);
        p.prepare();
        const int withoutDeEsser = p->getLatencySamples();

        p.set (ParameterIds::deesserOn, 1.0f);
        p.prepare();
        EXPECT_EQ (p->getLatencySamples() - withoutDeEsser, c.extra) << c.rate << " " << c.oversampling << " " << c.mode;

        LatencyWatcher watcher (*p.processor);
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        p.process (buffer);
        // A latency posted by the block would reach the host in this tick, so without it the count
        // could stay at zero for the wrong reason.
        p->timerCallback();
        EXPECT_EQ (watcher.changes, 0) << c.rate << " " << c.oversampling << " " << c.mode;
    }
}

TEST (HostLatency, LiveHasNeitherStretcherNorLimiterTerm)
{
    PreparedProcessor p (512);
    // The stretcher holds its 2880 samples before LIVE is chosen, so the zero below comes from the
    // mode and not from a stretcher without latency.
    ASSERT_EQ (p->engine.stretcher.latencySamples(), stretcherTerm);
    for (const auto& [id, value] : { std::pair { ParameterIds::tuningOn, 1.0f }, { ParameterIds::limiterOn, 1.0f }, { ParameterIds::outputOn, 1.0f }, { ParameterIds::limiterLookaheadMs, 5.0f }, { ParameterIds::mode, 0.0f } })
        p.set (id, value);
    p.prepare();
    EXPECT_EQ (p->getLatencySamples(), p->engine.router.getLatencySamples());
    EXPECT_EQ (p->getLatencySamples(), 0);

    // Switching to POST (resynchronised and posted as the state loader does) adds both terms once the timer runs.
    p.set (ParameterIds::mode, 1.0f);
    p->syncLatencyRelevantDspState();
    EXPECT_FALSE (p->isSuspended());
    p->timerCallback();
    EXPECT_EQ (p->getLatencySamples(), p->engine.router.getLatencySamples() + stretcherTerm + 240);
}

TEST (HostLatency, APostThatReturnsToTheReportedValueLeavesNoStalePost)
{
    PreparedProcessor p (512);
    p.set (ParameterIds::limiterOn, 1.0f);
    p.set (ParameterIds::limiterLookaheadMs, 2.0f);
    p.prepare();
    LatencyWatcher watcher (*p.processor);
    const int reported = p->getLatencySamples();

    p.set (ParameterIds::limiterLookaheadMs, 4.0f);
    p->syncLatencyRelevantDspState();
    // The post holds the whole new latency, not the difference: at 48 kHz the lookahead goes from
    // 96 to 192 samples, so it is 96 above the reported value.
    EXPECT_EQ (p->pendingHostLatency.load(), reported + 96);

    // The way back happens before any tick, so the earlier post is still waiting and has to be
    // replaced or withdrawn; otherwise the tick would send 96 samples too many.
    p.set (ParameterIds::limiterLookaheadMs, 2.0f);
    p->syncLatencyRelevantDspState();
    p->timerCallback();
    EXPECT_EQ (p->getLatencySamples(), reported);
    EXPECT_EQ (watcher.changes, 0) << "a posted value equal to the reported one is not sent again";
    // -1 means that nothing waits. Zero could not serve for that, since it is a valid latency, the
    // one LIVE reports above.
    EXPECT_EQ (p->pendingHostLatency.load(), -1);

    // With nothing waiting, an unchanged latency posts nothing.
    p->postHostLatency();
    EXPECT_EQ (p->pendingHostLatency.load(), -1);
}

TEST (OversamplingChange, ReconfiguresOnceAtTheNextTickAndTellsTheHostOnce)
{
    PreparedProcessor p (256); // POST with 2X by default
    ASSERT_EQ (p->preparedOversamplingFactor, 2);
    const int latencyAt2x = p->getLatencySamples();
    LatencyWatcher watcher (*p.processor);
    markEngine (*p.processor);

    p.set (ParameterIds::oversampling, 0.0f);
    EXPECT_TRUE (p->oversamplingChangePending.load());
    EXPECT_FALSE (engineWasPrepared (*p.processor)) << "the listener only posts the change";
    EXPECT_EQ (p->engine.router.oversamplingFactor, 2);

    p->timerCallback();
    EXPECT_TRUE (engineWasPrepared (*p.processor));
    EXPECT_EQ (p->preparedOversamplingFactor, 1);
    EXPECT_EQ (p->engine.router.oversamplingFactor, 1);
    EXPECT_EQ (p->engine.router.getModeInForce(), (int) ModeRouter::POST) << "the mode is resynchronised";
    EXPECT_FALSE (p->isSuspended());
    // An assertion, because the counts of latency changes below mean something only if the two
    // factors differ in latency.
    ASSERT_NE (p->getLatencySamples(), latencyAt2x);
    EXPECT_EQ (p->getLatencySamples(), p->computeHostLatencySamples());
    EXPECT_EQ (watcher.changes, 1);

    markEngine (*p.processor);
    p->timerCallback();
    EXPECT_FALSE (engineWasPrepared (*p.processor));
    EXPECT_EQ (watcher.changes, 1);

    // Two changes within one period that end at the prepared factor re-prepare nothing.
    p.set (ParameterIds::oversampling, 1.0f);
    // The first set differs from the prepared factor of 1 and the second returns to it. The tick
    // has to go by the final setting against preparedOversamplingFactor, not by the mere fact that
    // something was posted.
    p.set (ParameterIds::oversampling, 0.0f);
    p->timerCallback();
    EXPECT_FALSE (engineWasPrepared (*p.processor));
    EXPECT_EQ (watcher.changes, 1);

    // Through the gear menu's call, back to 2X: one more re-preparation and one more latency.
    p->setOversampling (OversamplingManager::twoTimes);
    p->timerCallback();
    EXPECT_TRUE (engineWasPrepared (*p.processor));
    EXPECT_EQ (p->engine.router.oversamplingFactor, 2);
    EXPECT_EQ (p->getLatencySamples(), latencyAt2x);
    EXPECT_EQ (watcher.changes, 2);
}

TEST (OversamplingChange, AChangeWhileReleasedIsLeftToTheNextPreparation)
{
    PreparedProcessor p (256);
    p->releaseResources();
    markEngine (*p.processor);

    p.set (ParameterIds::oversampling, 0.0f);
    p->timerCallback();
    EXPECT_FALSE (engineWasPrepared (*p.processor));
    EXPECT_FALSE (p->oversamplingChangePending.load());

    p.prepare();
    EXPECT_EQ (p->preparedOversamplingFactor, 1);
    EXPECT_EQ (p->engine.router.oversamplingFactor, 1);
}

TEST (HousekeepingTimer, TicksFastOnlyWhileWorkWaitsOrBlocksRunWithASectionItServesAndHurriesBackFromAnyThread)
{
    PreparedProcessor p (256);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    // Runs the given event, then one tick by hand, and returns the interval in force after that
    // tick.
    auto intervalAfterTick = [&] (auto&& happening)
    {
        happening();
        p->timerCallback();
        return p->housekeepingInterval();
    };
    auto nothing = [] {};
    auto aBlock = [&]
    { p.process (buffer); };
    auto waitingWork = [&]
    {
        // Any value but -1 counts as a waiting latency, so 0 will do. The owed captures are
        // cleared by hand afterwards, to leave the next tick without work.
        p->pendingHostLatency.store (0);
        p->analyzerCapturesOwed.store (1);
    };

    // Preparation starts the fast pace of 50 ms; the first tick that finds nothing to do slows it
    // to 500 ms.
    EXPECT_EQ (p->housekeepingInterval(), 50);
    EXPECT_EQ (intervalAfterTick (nothing), 500);
    EXPECT_EQ (intervalAfterTick (aBlock), 500) << "silent blocks with every served section off";
    EXPECT_EQ (intervalAfterTick (waitingWork), 50);
    p->analyzerCapturesOwed.store (0);
    EXPECT_EQ (intervalAfterTick (nothing), 500);

    // Blocks with any section on that the ticks serve keep the fast pace; without blocks, or with it off, it slows.
    for (const auto* section : { ParameterIds::cleanOn, ParameterIds::outputAutoLevel, ParameterIds::effectDelayOn })
    {
        SCOPED_TRACE (section);
        p.set (section, 1.0f);
        EXPECT_EQ (intervalAfterTick (aBlock), 50);
        EXPECT_EQ (intervalAfterTick (nothing), 500);
        EXPECT_EQ (intervalAfterTick (aBlock), 50);
        p.set (section, 0.0f);
        // Takes up the switch-off itself, since a parameter change alone brings back the fast
        // pace; the next tick then judges a block with the section off.
        p->timerCallback();
        EXPECT_EQ (intervalAfterTick (aBlock), 500);
    }

    // A change on the message thread brings the fast pace back before any tick; one on another thread (host automation
    // on the audio thread) at the message loop's next turn.
    p.set (ParameterIds::outputAutoLevel, 1.0f);
    EXPECT_EQ (p->housekeepingInterval(), 50);
    p.set (ParameterIds::outputAutoLevel, 0.0f);
    EXPECT_EQ (intervalAfterTick (nothing), 500);
    std::thread ([&]
                 { p.set (ParameterIds::outputAutoLevel, 1.0f); })
        .join();
    // The other thread has ended, but what it asked for waits for the message loop, so the loop
    // has to turn before the interval changes.
    EXPECT_TRUE (turnMessageLoopUntil ([&]
                                       { return p->housekeepingInterval() == 50; },
                                       1000));
    p.set (ParameterIds::outputAutoLevel, 0.0f);
    EXPECT_EQ (intervalAfterTick (nothing), 500);
    p->syncLatencyRelevantDspState();
    EXPECT_EQ (p->housekeepingInterval(), 50);
}

TEST (HousekeepingTimer, ADelaySwitchedOnByHostAutomationGetsItsLinesWithinTheFastPace)
{
    PreparedProcessor p (256);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    for (int i = 0; i < 2; ++i)
    {
        p.process (buffer);
        p->timerCallback();
    }
    ASSERT_EQ (p->housekeepingInterval(), 500);

    // The host's engine switches the Delay on from its audio thread and runs blocks; the timer's own ticks then
    // hand the lines over within 50 ms and a bit.
    std::atomic<bool> hostDone { false };
    // From here to the join, only this thread touches the buffer and calls process.
    std::thread host ([&]
                      {
                          p.set (ParameterIds::effectDelayOn, 1.0f);
                          // Twenty blocks 5 ms apart take about 100 ms: two fast periods, but a
                          // fifth of a slow one.
                          for (int i = 0; i < 20; ++i)
                          {
                              p.process (buffer);
                              juce::Thread::sleep (5);
                          }
                          hostDone = true; });
    auto linesMade = [&]
    {
        const auto& router = p->engine.router;
        return router.liveCore.suite.delay.hasLines() || router.postCore.suite.delay.hasLines();
    };
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // Nothing here calls timerCallback by hand: the lines have to come from the real timer, whose
    // ticks need the message loop to turn.
    const bool made = turnMessageLoopUntil (linesMade, 2000);
    const auto tookMs = juce::Time::getMillisecondCounterHiRes() - start;
    // Keeps the message loop turning until the host thread is done; join alone would block it, and
    // the timer's ticks with it.
    turnMessageLoopUntil ([&]
                          { return hostDone.load(); },
                          2000);
    host.join();
    EXPECT_TRUE (made);
    // 250 ms is five fast periods, which leaves room for a busy machine, and half a slow one.
    EXPECT_LT (tookMs, 250.0) << "the lines came at the slow pace";
    EXPECT_EQ (p->housekeepingInterval(), 50);
}

TEST (EqAutoRings, PreparationLeavesThemToTheTimersNextTickWhichMakesBothChainsRingsAtTheirRates)
{
    PreparedProcessor p (512); // the defaults: POST with 2x oversampling
    auto& router = p->engine.router;
    // These references are held across prepare(), so the test relies on preparation keeping the
    // same chain objects.
    const auto& live = router.liveCore.eqStage.autoCapture;
    const auto& post = router.postCore.eqStage.autoCapture;
    juce::AudioBuffer<float> buffer (2, 512);
    juce::Random random (8);

    // The second round starts after another preparation and shows that it drops rings already
    // made, not merely that a new processor has none.
    for (int preparation = 0; preparation < 2; ++preparation)
    {
        EXPECT_EQ (live.ringSize(), 0) << preparation;
        EXPECT_EQ (post.ringSize(), 0) << preparation;
        Signals::fillNoise (buffer, random, 0.2f);
        p.process (buffer);
        EXPECT_EQ (post.filledCount(), 0) << "without its ring the capture hears nothing";

        p->timerCallback();
        // Five seconds each: LIVE runs at the host's 48 kHz, giving 240000 samples, and POST at
        // the doubled 96 kHz, giving 480000.
        EXPECT_EQ (live.ringSize(), 5 * 48000);
        EXPECT_EQ (post.ringSize(), 5 * 96000);
        Signals::fillNoise (buffer, random, 0.2f);
        p.process (buffer);
        EXPECT_GT (post.filledCount(), 0) << "the chain's next block is heard";
        p->timerCallback();
        EXPECT_EQ (post.ringSize(), 5 * 96000) << "a later tick leaves the ring alone";

        p.prepare();
    }
}

TEST (AnalyzerCaptures, AReadyMapSurvivesOnlyARateChangeBelowATenthOfAHertz)
{
    struct Case
    {
        double newRate;
        bool kept;
    };
    for (const auto& c : { Case { 48000.05, true }, Case { 48000.0, true }, Case { 48000.25, false }, Case { 44100.0, false } })
    {
        PreparedProcessor p (512, 48000.0);
        auto& room = p->roomAnalyzer;
        room.beginAnalysis();
        room.publishResult (std::make_unique<ZuvovIvez::RoomMap>());
        ASSERT_TRUE (room.isReady());

        p.sampleRate = c.newRate;
        p.prepare();
        EXPECT_EQ (room.isReady(), c.kept) << c.newRate;
        EXPECT_EQ (room.state.load(), c.kept ? ZuvovIvez::AnalyzerState::Ready : ZuvovIvez::AnalyzerState::Idle) << c.newRate;
        // The limit is 60 seconds at the new rate whether or not the map is kept; at 44.1 kHz that
        // is 2646000 samples.
        EXPECT_EQ (room.captureLimit, (int64_t) (60.0 * c.newRate)) << c.newRate;
        EXPECT_FALSE (room.holdsCaptureStore()) << "preparation makes no capture";
        EXPECT_EQ (room.capture.capacity(), 0u) << c.newRate;
        EXPECT_EQ (room.captureLen, 0) << c.newRate;
    }
}

TEST (AnalyzerCaptures, AnAnalysingAnalyzerKeepsItsSizingUntilItsAnalysisEnds)
{
    PreparedProcessor p (512, 44100.0);
    auto& click = p->clickAnalyzer;
    click.beginAnalysis();

    p.sampleRate = 96000.0;
    p.prepare();
    EXPECT_DOUBLE_EQ (click.sampleRate, 44100.0) << "the running analysis keeps its rate";
    EXPECT_EQ (click.captureLimit, (int64_t) (60 * 44100));
    p->timerCallback();
    EXPECT_DOUBLE_EQ (click.sampleRate, 44100.0) << "still analysing";

    // The analysis ends without a map: the analyzer holds no capture until a tick hands it one sized for the new
    // preparation, so nothing is appended meanwhile.
    ASSERT_TRUE (click.endAnalysisIdle());
    std::vector<float> left (4096, 0.1f), right (4096, -0.1f);
    EXPECT_FALSE (click.appendChunk (left.data(), right.data(), (int) left.size(), 0));

    p.set (ParameterIds::cleanOn, 1.0f);
    p->timerCallback();
    EXPECT_DOUBLE_EQ (click.sampleRate, 96000.0);
    EXPECT_EQ (click.captureLimit, (int64_t) (60 * 96000));
    EXPECT_EQ (click.captureLen, 0);
    ASSERT_TRUE (click.holdsCaptureStore());
    int64_t position = 0;
    while (click.appendChunk (left.data(), right.data(), (int) left.size(), position))
        position += (int64_t) left.size();
    // A chunk that does not fit whole is refused: 5760000 / 4096 is 1406.25, so 1406 chunks or
    // 5758976 samples go in and the last 1024 places stay empty.
    EXPECT_EQ (click.captureLen, 60 * 96000 / 4096 * 4096);
    EXPECT_EQ (p->analyzerCapturesOwed.load(), 0);

    // The other analyzers were sized by the preparation itself.
    EXPECT_DOUBLE_EQ (p->breathAnalyzer.sampleRate, 96000.0);
    EXPECT_EQ (p->noiseAnalyzer.captureLimit, (int64_t) (60 * 96000));
}
