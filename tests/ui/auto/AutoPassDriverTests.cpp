/*
 * Checks the pass driver that listens to a voice tick by tick and then either decides and writes
 * parameters or gives up. A scripted tick input is stepped into the driver, which reports to a
 * recorder that also listens to the processor, so sink calls and parameter writes land in one log
 * whose order can be compared. The driver ignores ticks until start is called, and refuses another
 * start while it is listening. The last tests leave the driver out and check the acceptance limits
 * and the weighted statistics that a pass relies on.
 */
#include "ui/auto/AutoPassDriver.h"

#include "parameters/ParameterIds.h"
#include "support/ParameterTreeHost.h"
#include "ui/auto/AutoListenScript.h"
#include "ui/auto/ParameterGestureWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Script = AutoListenScript;

// One log for everything a pass does: the sink's calls and the host's view of parameter writes.
class PassRecorder : public AutoPassSink,
                     private juce::AudioProcessorListener
{
public:
    // The recorder keeps a reference to the processor, so the processor must outlive it. In the
    // fixture the host is declared first and therefore destroyed last, which keeps it valid for
    // removeListener.
    explicit PassRecorder (juce::AudioProcessor& processor) : host (processor) { host.addListener (this); }
    ~PassRecorder() override { host.removeListener (this); }

    // Progress stays out of the log because it arrives on each tick and would bury the few events
    // whose order matters.
    void chipProgress (float progress) override { progressShown.push_back (progress); }
    void scopeEvent (const juce::String& label, float first, float second, float amount) override
    {
        // The floats are logged as text, so an expected entry has to be built with the same
        // juce::String conversion to match exactly.
        log.push_back ("scope " + label + " " + juce::String (first) + " " + juce::String (second) + " " + juce::String (amount));
    }
    void started() override { log.push_back ("started"); }
    void finished (bool settingsWritten) override { log.push_back (settingsWritten ? "finished true" : "finished false"); }

    std::vector<juce::String> log;
    std::vector<float> progressShown;
    int writes = 0;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        ++writes;
        // The listener receives only an index into the processor's parameter list; logging the ID
        // instead keeps the expected log independent of the parameter order.
        log.push_back ("write " + dynamic_cast<juce::AudioProcessorParameterWithID*> (host.getParameters()[index])->paramID);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& host;
};

// Member order matters here: the writer needs the host's tree, and the driver is built from
// settings whose lambda captures this fixture and from the recorder. Moving the driver up would
// hand it a recorder that is not constructed yet.
struct PassFixture : ::testing::Test
{
    ParameterTreeHost host;
    ParameterGestureWriter writer { host.tree };
    PassRecorder recorder { host };
    AutoPassDriver driver { inputPassSettings(), recorder };

    AutoPassSettings inputPassSettings()
    {
        AutoPassSettings settings;
        settings.label = "AUTO INPUT";
        settings.decide = [this] (const AutoPassStats& stats)
        {
            // Aims the mean level at -18 dB within 12 dB of gain either way: a mean of -20.5 dB
            // gives +2.5 dB, while a mean of -40 dB would ask for 22 and gets 12.
            const float gainDb = juce::jlimit (-12.0f, 12.0f, -18.0f - stats.mean (stats.sumLevel));
            // The filter switch is written before the gain, and the expected log relies on that
            // order.
            writer.setBool (ParameterIds::inputHpfEnable, true);
            writer.setFloat (ParameterIds::inputGainDb, gainDb);
            // Maps -12..12 dB onto 0..1, so +2.5 dB returns about 0.604. The driver passes this on
            // as the amount of the closing scope event.
            return (gainDb + 12.0f) / 24.0f;
        };
        return settings;
    }

    // Runs the pass to its end; returns the tick it finished in (-1 when it did not within the limit).
    template <typename Input>
    int runUntilFinished (Input input)
    {
        // The limit turns a pass that never ends into a failed expectation instead of a hanging
        // test.
        for (int tick = 0; tick < 1000; ++tick)
        {
            driver.step (input (tick));
            if (! driver.isListening())
                return tick;
        }
        return -1;
    }
};
} // namespace

TEST_F (PassFixture, SpeechIsAcceptedAndWritesBeforeItsScopeEventAndTheFinish)
{
    ASSERT_TRUE (driver.start (Script::startSeconds));
    const int finishedAt = runUntilFinished (Script::speech);

    EXPECT_GE (driver.window().voicedSeconds, 4.4);
    // With voice in each tick, the pass ends as soon as 4.4 s of it have been gathered, give or
    // take one tick of rounding.
    EXPECT_NEAR (finishedAt, 4.4 / Script::tickSeconds, 1.0);
    // Ticks count from 0, so ending in tick n means n + 1 frames were stepped.
    EXPECT_EQ (driver.stats().countedFrames, finishedAt + 1);
    EXPECT_EQ (driver.stats().voicedFrames, finishedAt + 1);

    // Repeats the arithmetic of the decide lambda without its clamp, which is allowed because the
    // result lies well inside -12..12.
    const float gainDb = -18.0f - driver.stats().mean (driver.stats().sumLevel);
    EXPECT_NEAR (gainDb, 2.5f, 0.02f) << "about the mean of -19 and -22 dB";
    const std::vector<juce::String> expected {
        "started",
        "scope AUTO LISTEN 0 0 0.35",
        "write inputHpfEnable",
        "write inputGainDb",
        "scope AUTO INPUT 0 0 " + juce::String ((gainDb + 12.0f) / 24.0f),
        "finished true",
    };
    EXPECT_EQ (recorder.log, expected);
    EXPECT_NEAR (writer.currentValue (ParameterIds::inputGainDb), gainDb, 0.01f);

    // Progress: 0.01 first, then voice time over the required time, never outside 0.01..0.999, 0 at the end.
    ASSERT_EQ (recorder.progressShown.size(), (size_t) finishedAt + 3);
    EXPECT_FLOAT_EQ (recorder.progressShown.front(), 0.01f);
    // The entry before the closing 0 comes from the tick that completes the voice time; the full
    // ratio is capped at 0.999.
    EXPECT_FLOAT_EQ (recorder.progressShown[recorder.progressShown.size() - 2], 0.999f);
    EXPECT_EQ (recorder.progressShown.back(), 0.0f);
}

TEST_F (PassFixture, SilenceIsRejectedAtTheTimeLimitAndWritesNothing)
{
    ASSERT_TRUE (driver.start (Script::startSeconds));
    const int finishedAt = runUntilFinished (Script::silence);

    // These two lines pin the end to the first tick at or past 10 s: the tick before it must still
    // be under the limit.
    EXPECT_GE (Script::timeOfTick (finishedAt) - Script::startSeconds, 10.0);
    EXPECT_LT (Script::timeOfTick (finishedAt - 1) - Script::startSeconds, 10.0);
    // A rejected pass must never reach decide, since that is where the parameters are written.
    EXPECT_EQ (recorder.writes, 0);
    // The rejection event follows the finish, whereas an accepted pass sends its scope event
    // before it. The fixture sets no rejection label, so the text here is the default of the
    // settings.
    const std::vector<juce::String> expected { "started", "scope AUTO LISTEN 0 0 0.35", "finished false", "scope AUTO NEEDS VOICE 0 0 0" };
    EXPECT_EQ (recorder.log, expected);

    // There are finishedAt + 1 ticks, and the opening 0.01 and the closing 0 add two more reports.
    ASSERT_EQ (recorder.progressShown.size(), (size_t) finishedAt + 3);
    // Without voice the progress never leaves its lower bound; the loop stops short of the last
    // entry, which is the closing 0.
    for (size_t i = 0; i + 1 < recorder.progressShown.size(); ++i)
        ASSERT_EQ (recorder.progressShown[i], 0.01f) << "report " << i;
    EXPECT_EQ (recorder.progressShown.back(), 0.0f);
}

TEST_F (PassFixture, APassWithoutARejectionLabelEndsUnheardWithoutAScopeEvent)
{
    auto settings = inputPassSettings();
    settings.rejectionLabel = {};
    // A second driver shares the recorder. The fixture's own driver is never started here, so the
    // log holds the events of this one alone.
    AutoPassDriver quiet { settings, recorder };
    ASSERT_TRUE (quiet.start (Script::startSeconds));
    for (int tick = 0; tick < 1000 && quiet.isListening(); ++tick)
        quiet.step (Script::silence (tick));

    const std::vector<juce::String> expected { "started", "scope AUTO LISTEN 0 0 0.35", "finished false" };
    EXPECT_EQ (recorder.log, expected);
    EXPECT_EQ (recorder.progressShown.back(), 0.0f);
}

TEST_F (PassFixture, ASecondStartWhileListeningChangesNothing)
{
    ASSERT_TRUE (driver.start (Script::startSeconds));
    for (int tick = 0; tick < 20; ++tick)
        driver.step (Script::speech (tick));
    const auto voicedBefore = driver.window().voicedSeconds;
    const auto logBefore = recorder.log;

    // Asks with a later time than the first start, so a driver that wrongly restarted would show
    // it in startTime as well as in the cleared counts.
    EXPECT_FALSE (driver.start (Script::timeOfTick (20)));
    EXPECT_EQ (driver.window().startTime, Script::startSeconds);
    EXPECT_EQ (driver.window().voicedSeconds, voicedBefore);
    EXPECT_EQ (driver.stats().voicedFrames, 20);
    EXPECT_EQ (recorder.log, logBefore);

    // Once finished, a new start begins afresh.
    runUntilFinished ([] (int tick)
                      { return Script::speech (tick + 20); });
    // The lambda above shifts the script by 20 ticks so that the first pass carries on where the
    // loop left off before this new start.
    ASSERT_TRUE (driver.start (Script::timeOfTick (500)));
    EXPECT_EQ (driver.stats().voicedFrames, 0);
    // -100 dB is the value held before any voiced frame; a peak left over from the first pass
    // would be higher.
    EXPECT_EQ (driver.stats().maxPeakDb, -100.0f);
    EXPECT_EQ (driver.window().voicedSeconds, 0.0);
}

TEST_F (PassFixture, AStoppedDriverIgnoresTicks)
{
    driver.step (Script::speech (0));
    EXPECT_TRUE (recorder.log.empty());
    EXPECT_TRUE (recorder.progressShown.empty());
}

TEST (AutoPassAcceptance, NeedsEnoughCountedAndVoicedFramesAndWeight)
{
    struct Case
    {
        int counted, voiced;
        float weight;
        bool accepted;
    };
    // The limits are the smallest accepted values: 18 counted, 8 voiced and a weight of 3.0 pass
    // together, and the cases then miss one limit at a time.
    const AutoPassAcceptance listen;                // 18, 8, 3.0
    const AutoPassAcceptance gate { 32, 10, 3.5f }; // the Gate pass asks for more
    for (const auto& c : { Case { 17, 8, 3.0f, false }, Case { 18, 8, 3.0f, true }, Case { 18, 7, 3.0f, false }, Case { 18, 8, 2.99f, false }, Case { 200, 200, 50.0f, true } })
    {
        AutoPassStats stats;
        stats.countedFrames = c.counted;
        stats.voicedFrames = c.voiced;
        stats.weightSum = c.weight;
        EXPECT_EQ (listen.accepts (stats), c.accepted) << c.counted << " " << c.voiced << " " << c.weight;
    }

    AutoPassStats stats;
    stats.countedFrames = 31;
    stats.voicedFrames = 10;
    stats.weightSum = 3.5f;
    EXPECT_FALSE (gate.accepts (stats));
    stats.countedFrames = 32;
    EXPECT_TRUE (gate.accepts (stats));
}

TEST (AutoPassStats, WeightedMeanDeviationAndVoicedRatio)
{
    AutoPassStats stats;
    AutoListenFrame loud, quiet;
    loud.levelDb = -10.0f;
    loud.peakDb = 0.0f;
    loud.crestDb = 10.0f;
    quiet.levelDb = -30.0f;
    quiet.peakDb = -24.0f;
    quiet.crestDb = 6.0f;
    stats.addVoiced (loud, 3.0f);
    stats.addVoiced (quiet, 1.0f);
    // addVoiced raises the voiced count but not the counted frames, so these are set by hand: 2
    // voiced of 8 give 0.25.
    stats.countedFrames = 8;

    // (3 x -10 + 1 x -30) / 4 = -15. The mean square is (3 x 100 + 900) / 4 = 300, and 300 - 225
    // leaves the variance of 75 checked next.
    EXPECT_FLOAT_EQ (stats.mean (stats.sumLevel), -15.0f);
    EXPECT_NEAR (stats.deviation (stats.sumLevel, stats.sumLevelSq), std::sqrt (75.0f), 1.0e-3f);
    EXPECT_FLOAT_EQ (stats.mean (stats.sumCrest), 9.0f);
    EXPECT_FLOAT_EQ (stats.mean (stats.sumPeak), -6.0f);
    EXPECT_EQ (stats.maxPeakDb, 0.0f);
    EXPECT_EQ (stats.maxCrestDb, 10.0f);
    EXPECT_FLOAT_EQ (stats.voicedRatio(), 0.25f);

    // A steady quantity has no deviation to speak of, and rounding never makes it NaN.
    AutoPassStats steady;
    for (int i = 0; i < 7; ++i)
        steady.addVoiced (quiet, 0.3f + 0.1f * (float) i);
    EXPECT_NEAR (steady.deviation (steady.sumLevel, steady.sumLevelSq), 0.0f, 0.05f);

    // Zero weight and zero counted frames would divide by zero, so both results must come back as
    // plain 0.
    const AutoPassStats empty;
    EXPECT_EQ (empty.mean (empty.sumLevel), 0.0f);
    EXPECT_EQ (empty.voicedRatio(), 0.0f);
}
