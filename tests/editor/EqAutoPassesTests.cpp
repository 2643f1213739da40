/*
 * Runs the editor's three EQ listening passes (tone, Colour and cleanup) against a prepared
 * processor and checks what they write, say and light up. Scripted speech and spectra go in tick
 * by tick through speak(); the decisions come out as parameter gestures, hook calls and flags in
 * the Master AUTO record. Tone and Colour finish from the spectra alone, while a cleanup collects
 * audio, hands it to a worker and picks up the result in a later step. Tests use either the
 * processor's own stages or scripted ones that complete on demand.
 */
#include "editor/EqAutoPasses.h"

#include "support/GestureCounter.h"
#include "support/PreparedProcessor.h"
#include "ui/auto/AutoListenScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using Chain = EqAutoDetectStages::Chain;

// Bin 0 is 0 Hz and bin 1023 is 24000 Hz, so the bins lie about 23.5 Hz apart.
constexpr int bins = 1024;
constexpr double rate = 48000.0;

// A spectrum of 1024 bins at 48 kHz at one level, with the bins that bands read set to levels of their own.
struct BandSpectrum
{
    std::vector<float> magnitudes = std::vector<float> ((size_t) bins, 0.0f);

    explicit BandSpectrum (float everywhereDb) { set (0.0f, 24000.0f, everywhereDb); }

    // Overwrites what earlier calls set, so chained calls must go from the general level to the
    // exceptions.
    BandSpectrum& set (float loHz, float hiHz, float levelDb)
    {
        const auto binAt = [] (float hz, bool up)
        {
            // The low edge rounds down and the high edge up, so the range reaches past both
            // limits: 110 Hz is position 4.69 and gives bin 4, 280 Hz is 11.94 and gives bin 12.
            const auto position = hz / 24000.0 * (bins - 1);
            return std::clamp ((int) (up ? std::ceil (position) : std::floor (position)), 0, bins - 1);
        };
        for (int bin = binAt (loHz, false); bin <= binAt (hiHz, true); ++bin)
            magnitudes[(size_t) bin] = std::pow (10.0f, levelDb / 20.0f);
        return *this;
    }
};

// The EQ stages as a script has them: collecting after a start until the test completes or ends the collection,
// with the result the test chose.
class ScriptedStages final : public EqAutoDetectStages
{
public:
    Chain chainInForce() const override { return Chain::live; }
    void start (Chain chain) override
    {
        // Counts per chain, so one cleanup that starts both LIVE and POST adds 2.
        ++starts;
        collecting[(size_t) chain] = true;
        // Without this the result of an earlier run would pass for the new one.
        results[(size_t) chain].ready = false;
    }
    bool isCollecting (Chain chain) const override { return collecting[(size_t) chain]; }
    std::optional<std::vector<float>> takeCollected (Chain chain) override
    {
        if (! (complete && collecting[(size_t) chain]))
            return std::nullopt;
        // Ends the collection, so the same audio is handed out once and later calls return nothing
        // until the next start.
        collecting[(size_t) chain] = false;
        return std::vector<float> (16, 0.0f);
    }
    // Ignores the audio and publishes the result the test chose, its ready flag included.
    void detect (Chain chain, const std::vector<float>&) override { results[(size_t) chain] = found; }
    void setCleanupCentres (Chain chain, float mudHz, float boxHz) override { centres[(size_t) chain] = { mudHz, boxHz }; }
    EqCleanupResult result (Chain chain) const override { return results[(size_t) chain]; }
    void reset (Chain chain) override
    {
        // A reset chain reads as measured with nothing found: both strengths 0, but ready. Its
        // centres and Q stay as they were.
        collecting[(size_t) chain] = false;
        results[(size_t) chain].mudStrengthDb = results[(size_t) chain].boxStrengthDb = 0.0f;
        results[(size_t) chain].ready = true;
    }

    int starts = 0;
    bool complete = false;
    EqCleanupResult found;
    std::array<bool, 2> collecting {};
    std::array<EqCleanupResult, 2> results {};
    // Stays at 0 until centres are set, which lets a test tell that none were asked for.
    std::array<std::array<float, 2>, 2> centres {};
};

struct EqAutoPassesFixture : ::testing::Test
{
    // The members below depend on this order: the context comes from the processor, and the passes
    // at the end are built from the context, the stages and the record.
    PreparedProcessor processor { 512 };
    EditorContext context = processor->editorContext();
    ScriptedStages scripted;
    MasterAutoRecord master;
    juce::StringArray said;
    std::vector<bool> lights;
    int freshInputs = 0, overlayRefreshes = 0;
    std::uint64_t spectrumUpdates = 0;

    EqAutoPasses::Editor editorHooks()
    {
        return { [this] (bool listening)
                 { lights.push_back (listening); },
                 [this]
                 { ++freshInputs; },
                 [this] (const juce::String& text, int durationMs)
                 { said.add (text + " @" + juce::String (durationMs)); },
                 [this] (bool& shownOnce, const juce::String& text)
                 {
                     // The flag belongs to the passes and is set here on first use, so a repeated
                     // tip adds nothing to said.
                     if (! std::exchange (shownOnce, true))
                         said.add ("tip: " + text);
                 },
                 [this]
                 { ++overlayRefreshes; },
                 [this]
                 { return spectrumUpdates; } };
    }

    // With the processor's own stages (the real cleanup collection), or the scripted ones.
    EqAutoPasses real { context.parameters, context.eqAutoDetect, context.actions, master, editorHooks() };
    // Shares the record, the actions and the recording hooks with real, so a test should drive
    // just one of the two.
    EqAutoPasses withScript { context.parameters, scripted, context.actions, master, editorHooks() };

    int tickIndex = 0;
    double nowMs() const { return AutoListenScript::timeOfTick (tickIndex) * 1000.0; }

    // One tick of speech with a spectrum that the scope moved (or froze) since the previous tick.
    void speak (EqAutoPasses& passes, const BandSpectrum& spectrum, bool fresh = true)
    {
        // The update count is what marks a spectrum as new. It has to move before the step, or the
        // pass would take this tick's spectrum for the previous one.
        spectrumUpdates += fresh ? 1 : 0;
        passes.stepListenPasses (AutoListenScript::speech (tickIndex), { spectrum.magnitudes.data(), bins, rate, spectrumUpdates });
        passes.stepCleanup (nowMs());
        // Advancing last means that nowMs() after speak() is already the time of the next tick.
        ++tickIndex;
    }

    void speakUntilDone (EqAutoPasses& passes, const BandSpectrum& spectrum, bool fresh = true)
    {
        // The guard ends the loop after 400 ticks, so a pass that never finishes fails the test's
        // checks instead of hanging it.
        for (int guard = 0; guard < 400 && (passes.isToneListening() || passes.isColourListening()); ++guard)
            speak (passes, spectrum, fresh);
    }

    // getValue() is normalised to 0..1; this converts it to the parameter's own range, in which
    // the tests state their expectations.
    float plain (const char* id) { return context.parameters.getParameter (id)->convertFrom0to1 (context.parameters.getParameter (id)->getValue()); }
    int indexOf (const char* id) { return context.parameters.getParameter (id)->getParameterIndex(); }

    ~EqAutoPassesFixture() override
    {
        // A detection may still be running on the worker with the stages it was given, so the
        // members must not be destroyed before it ends.
        while (context.actions.isEqCleanupDetectionRunning())
            juce::Thread::sleep (1);
    }
};

// Body 10 dB over the mid band, presence 10 dB and air 20 dB under it: Body -2, Clarity 1.75, Air 1.5 dB.
BandSpectrum toneSpectrum()
{
    // The mid band lies between the first two ranges and keeps the -30 dB reference. The loudest
    // and quietest levels are 30 dB apart, within the tone pass's 42 dB spread limit, so the
    // frames are accepted.
    return BandSpectrum (-30.0f).set (110.0f, 280.0f, -20.0f).set (1800.0f, 5200.0f, -40.0f).set (6500.0f, 14000.0f, -50.0f);
}
} // namespace

TEST_F (EqAutoPassesFixture, TheTonePassWritesItsAmountsInOrderAsGestures)
{
    // These three start away from what the pass writes, so that each write shows up as a gesture.
    processor.set (ParameterIds::eqOn, 0.0f);
    processor.set (ParameterIds::eqAutoGain, 0.0f);
    processor.set (ParameterIds::eqMode, 2.0f);
    GestureCounter gestures (*processor.processor);

    real.startTone (nowMs());
    EXPECT_TRUE (real.isToneListening());
    EXPECT_EQ (freshInputs, 1) << "the scope listens to new input only";
    EXPECT_EQ (lights.back(), true);
    speakUntilDone (real, toneSpectrum());

    EXPECT_GE (real.tonePass().sums.frames, EqToneDecision::minimumFrames);
    const std::vector<int> order { indexOf (ParameterIds::eqOn), indexOf (ParameterIds::eqAutoGain), indexOf (ParameterIds::eqMode),
                                   indexOf (ParameterIds::body), indexOf (ParameterIds::clarity), indexOf (ParameterIds::air) };
    EXPECT_EQ (gestures.gestureOrder, order);
    EXPECT_EQ (gestures.begun, gestures.ended);
    // The parameter holds the gain as a fraction of 12 dB, so -2 dB is stored as about -0.167.
    EXPECT_NEAR (plain (ParameterIds::body), -2.0f / 12.0f, 1.0e-4f);
    EXPECT_NEAR (plain (ParameterIds::clarity), 1.75f / 12.0f, 1.0e-4f);
    EXPECT_NEAR (plain (ParameterIds::air), 1.5f / 12.0f, 1.0e-4f);
    EXPECT_EQ (plain (ParameterIds::eqMode), 0.0f);
    EXPECT_EQ (said.joinIntoString ("|"), "tip: " + EqAutoPasses::toneTip + "|" + EqAutoPasses::toneApplied + " @5200");
    EXPECT_EQ (lights.back(), false);
    EXPECT_EQ (overlayRefreshes, 1);

    // The highlight: 1 after the result, 0.016 less a tick.
    EXPECT_EQ (real.highlight(), 1.0f);
    real.decayHighlight();
    EXPECT_FLOAT_EQ (real.highlight(), 0.984f);

    // Heard again, the same voice changes nothing: each amount holds.
    gestures.clear();
    // The tip and one result text are already in said; this run adds just a second result text,
    // which makes 3.
    real.startTone (nowMs());
    speakUntilDone (real, toneSpectrum());
    EXPECT_EQ (gestures.begun, 0);
    EXPECT_EQ (said.size(), 3) << "the tip only once";
}

TEST_F (EqAutoPassesFixture, AFrozenSpectrumIsNeverHeardAsNewVoice)
{
    GestureCounter gestures (*processor.processor);
    real.startTone (nowMs());
    // Enough ticks for some frames to be accepted, but fewer than the minimum a decision needs.
    for (int i = 0; i < 10; ++i)
        speak (real, toneSpectrum());
    const int heardBeforeHold = real.tonePass().sums.frames;
    EXPECT_GT (heardBeforeHold, 0);

    // HOLD: the scope stops moving its spectrum while the voice goes on.
    speakUntilDone (real, toneSpectrum(), false);
    EXPECT_EQ (real.tonePass().sums.frames, heardBeforeHold) << "no frame accepted after the press";
    EXPECT_LT (heardBeforeHold, EqToneDecision::minimumFrames);
    EXPECT_EQ (said[said.size() - 1], EqAutoPasses::toneFailed + " @5600");
    EXPECT_EQ (gestures.begun, 0) << "nothing written";
    EXPECT_EQ (real.highlight(), 0.0f);
}

TEST_F (EqAutoPassesFixture, StartingTheTonePassDropsTheColourPassAndCancelsACleanup)
{
    processor->timerCallback(); // the stages' collection rings
    real.startColour (nowMs());
    ASSERT_TRUE (real.isColourListening());
    // The order matters: tone ends a running Colour pass, while Colour started second leaves tone
    // running.
    real.startTone (nowMs());
    EXPECT_FALSE (real.isColourListening());
    EXPECT_TRUE (real.isToneListening());

    // A cleanup started meanwhile stops the tone pass; the tone pass started again cancels the cleanup.
    real.startCleanup (nowMs());
    EXPECT_FALSE (real.isToneListening());
    EXPECT_TRUE (real.isCleanupRunning());
    ASSERT_TRUE (context.eqAutoDetect.isCollecting (Chain::live));
    real.startTone (nowMs());
    EXPECT_FALSE (real.isCleanupRunning());
    // Cancelling has to release both chains, since a cleanup starts a collection on each.
    EXPECT_FALSE (context.eqAutoDetect.isCollecting (Chain::live));
    EXPECT_FALSE (context.eqAutoDetect.isCollecting (Chain::post));
    EXPECT_EQ (lights.back(), true);
}

TEST_F (EqAutoPassesFixture, UnderMasterAutoTheTonePassSetsItsFlagsAndStartsTheCleanup)
{
    master.masterAutoActive = true;
    processor->timerCallback();
    real.startTone (nowMs());
    speakUntilDone (real, toneSpectrum());

    EXPECT_TRUE (master.masterEqToneConfident);
    EXPECT_TRUE (master.masterEqCleanupStarted);
    EXPECT_FALSE (master.masterEqCleanupDone);
    EXPECT_FALSE (master.masterEqDone) << "settled when the cleanup ends";
    EXPECT_TRUE (real.isCleanupRunning());
    EXPECT_TRUE (context.eqAutoDetect.isCollecting (Chain::live));
    EXPECT_TRUE (said.isEmpty()) << "no tip and no text under Master AUTO";

    // A failed tone pass under Master AUTO also goes on to the cleanup (its start ends the running one).
    master = {};
    // The record was cleared in place, so the passes still refer to it, but its active flag went
    // too and must be set again.
    master.masterAutoActive = true;
    real.startTone (nowMs());
    speakUntilDone (real, toneSpectrum(), false);
    EXPECT_FALSE (master.masterEqToneConfident);
    EXPECT_TRUE (master.masterEqCleanupStarted);
}

TEST_F (EqAutoPassesFixture, TheColourPassAlwaysWritesAndItsLightGoesOutWithTheLastPass)
{
    GestureCounter gestures (*processor.processor);
    real.startTone (nowMs());
    real.startColour (nowMs());
    EXPECT_TRUE (real.isToneListening()) << "Colour leaves a running tone pass alone";

    // Too quiet in the Colour gate band for any accepted frame: the starting curve.
    const auto muffled = BandSpectrum (-30.0f).set (320.0f, 1800.0f, -95.0f);
    while (real.isColourListening())
        speak (real, muffled);
    EXPECT_TRUE (real.isToneListening()) << "4.0 s of voice end the Colour pass before the tone pass's 4.4 s";
    EXPECT_EQ (lights.back(), true) << "the tone pass still listens";
    EXPECT_NEAR (plain (ParameterIds::eqColourWarmth), 0.325f, 1.0e-5f);
    EXPECT_NEAR (plain (ParameterIds::eqColourHoney), 0.275f, 1.0e-5f);
    EXPECT_NEAR (plain (ParameterIds::eqColourBite), 0.2f, 1.0e-5f);
    EXPECT_NEAR (plain (ParameterIds::eqColourSilk), 0.175f, 1.0e-5f);
    EXPECT_EQ (plain (ParameterIds::eqColourCharacter), 0.0f);
    // Each pass leaves eqMode at a value of its own: tone 0, cleanup 1 and Colour 2.
    EXPECT_EQ (plain (ParameterIds::eqMode), 2.0f);
    EXPECT_TRUE (said.contains (EqAutoPasses::colourStartingPoint + " @5200"));

    speakUntilDone (real, muffled);
    EXPECT_EQ (lights.back(), false);

    // Under Master AUTO: the gentler curve, quicker, and only the record hears of it.
    said.clear();
    master.masterAutoActive = true;
    real.startColour (nowMs());
    // 3.2 s of voice are enough here, against 4.0 s outside Master AUTO.
    EXPECT_NEAR (real.colourPass().window.requiredVoicedSeconds, 3.2, 1.0e-9);
    speakUntilDone (real, muffled);
    EXPECT_NEAR (plain (ParameterIds::eqColourWarmth), 0.15f, 1.0e-5f);
    EXPECT_NEAR (plain (ParameterIds::eqColourHoney), 0.125f, 1.0e-5f);
    EXPECT_NEAR (plain (ParameterIds::eqColourBite), 0.075f, 1.0e-5f);
    EXPECT_NEAR (plain (ParameterIds::eqColourSilk), 0.075f, 1.0e-5f);
    EXPECT_TRUE (master.masterColourDone);
    EXPECT_TRUE (said.isEmpty());
}

TEST_F (EqAutoPassesFixture, ACleanupResultWritesItsDecisionAndSetsBothStagesCentres)
{
    processor.set (ParameterIds::voiceRange, 0.0f);
    // Even at the largest tune, 0.75 octave, the box centre moves back to 2600 / 1.68 = 1546 Hz,
    // still above the stage's limit of 1250. The mud centre moves back to 137 Hz at the lowest,
    // above its limit of 120, so it can be checked exactly.
    scripted.found = { 230.0f, 2600.0f, 12.0f, 7.25f, 3.0f, true };
    withScript.startCleanup (nowMs());
    withScript.startCleanup (nowMs());
    EXPECT_EQ (scripted.starts, 2) << "LIVE and POST, and a second start does nothing";
    EXPECT_EQ (said.joinIntoString ("|"), "tip: " + EqAutoPasses::cleanupTip);

    withScript.stepCleanup (nowMs());
    EXPECT_EQ (lights.back(), true);
    scripted.complete = true;
    withScript.stepCleanup (nowMs() + 33.0); // hands the audio to the worker
    EXPECT_TRUE (withScript.isCleanupRunning());
    // The detection runs on a real thread, so this waits up to about 10 s for it. The time passed
    // in stays fixed, so the job's own timeout cannot end the cleanup first.
    for (int i = 0; i < 10000 && withScript.isCleanupRunning(); ++i)
    {
        juce::Thread::sleep (1);
        withScript.stepCleanup (nowMs() + 66.0);
    }

    EXPECT_EQ (lights.back(), false);
    // 12 dB of mud gives a depth of 0.1; 7.25 dB of box, halfway between 2.5 and 12 dB, gives
    // 0.05. The found Q of 3.0 is limited to 2.4.
    EXPECT_NEAR (plain (ParameterIds::mud), 0.1f, 1.0e-5f);
    EXPECT_NEAR (plain (ParameterIds::box), 0.05f, 1.0e-5f);
    EXPECT_NEAR (plain (ParameterIds::cleanupQ), 2.4f, 1.0e-5f);
    EXPECT_EQ (plain (ParameterIds::eqMode), 1.0f);
    EXPECT_TRUE (plain (ParameterIds::eqOn) >= 0.5f);
    const auto tune = plain (ParameterIds::cleanupTune);
    EXPECT_NEAR (tune, EqCleanupDecision::tuneFor (scripted.found, 0), 1.0e-4f);
    // With a tune of 0 the check of the centres below would pass even if they were not moved back.
    EXPECT_NE (tune, 0.0f);
    for (const auto chain : { 0, 1 })
    {
        EXPECT_NEAR (scripted.centres[(size_t) chain][0] * std::exp2 (tune), 230.0f, 0.01f) << "the found centre once the stage tunes it";
        EXPECT_FLOAT_EQ (scripted.centres[(size_t) chain][1], 1250.0f) << "held to the stage's range";
    }
    // These are the centres as found, not the ones given to the stages: 2600 Hz here against 1250
    // there.
    EXPECT_EQ (withScript.cleanupCentresHz(), (std::array<float, 2> { 230.0f, 2600.0f }));
    EXPECT_EQ (withScript.highlight(), 1.0f);
    EXPECT_EQ (said.size(), 1) << "no text on success";
}

TEST_F (EqAutoPassesFixture, AModerateCleanupResultWritesMudAloneAndLeavesTheTuneAndCentres)
{
    // A tune other than 0 shows that the pass left it alone rather than writing 0.
    processor.set (ParameterIds::cleanupTune, 0.3f);
    // 0.62 x 2.6 dB = 1.612 is below the 1.75 needed to retune, yet 2.6 dB is enough for a
    // decision.
    scripted.found = { 200.0f, 900.0f, 2.6f, 0.0f, 1.0f, true };
    scripted.complete = true;
    withScript.startCleanup (nowMs());
    for (int i = 0; i < 10000 && withScript.isCleanupRunning(); ++i)
    {
        withScript.stepCleanup (nowMs());
        juce::Thread::sleep (1);
    }
    EXPECT_NEAR (plain (ParameterIds::cleanupTune), 0.3f, 1.0e-5f);
    EXPECT_EQ (scripted.centres[0][0], 0.0f) << "no centres asked for";
    EXPECT_EQ (plain (ParameterIds::box), 0.0f);
    // The found Q of 1.0 is raised to the lowest value written, 1.1.
    EXPECT_NEAR (plain (ParameterIds::cleanupQ), 1.1f, 1.0e-5f);
}

TEST_F (EqAutoPassesFixture, ACleanupThatNeverCompletesIsJudgedTooWeakInTheTickOfItsTimeout)
{
    // No audio is run through the processor in this test, so the collection cannot fill up and
    // just the timeout ends it.
    processor->timerCallback();
    GestureCounter gestures (*processor.processor);
    const auto startMs = nowMs();
    real.startCleanup (startMs);
    real.stepCleanup (startMs + 19000.0);
    EXPECT_TRUE (real.isCleanupRunning());
    real.stepCleanup (startMs + EqCleanupJob::timeoutMs + 1.0);
    EXPECT_FALSE (real.isCleanupRunning());
    EXPECT_EQ (said[said.size() - 1], EqAutoPasses::cleanupTooWeak + " @5200");
    EXPECT_EQ (gestures.begun, 0);
    EXPECT_EQ (lights.back(), false);

    // Under Master AUTO the record settles instead: done, and the EQ done as far as the tone pass was confident.
    said.clear();
    master.masterAutoActive = true;
    // Without a confident tone pass the cleanup would still be marked done, but not the EQ as a
    // whole.
    master.masterEqToneConfident = true;
    real.startCleanup (startMs + 30000.0);
    // 20.001 s after the second start, just past the timeout.
    real.stepCleanup (startMs + 50001.0);
    EXPECT_TRUE (master.masterEqCleanupDone);
    EXPECT_TRUE (master.masterEqDone);
    EXPECT_TRUE (said.isEmpty());
}
