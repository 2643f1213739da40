/*
 * Drives a prepared processor through its block callback and checks what the parameters reach. A
 * value goes from a parameter, through a processed chunk, into the suite state of the router's
 * live and post cores, where the tests read it. Module memory takes a second path: a real-time
 * chunk asks for it and the timer tick makes it, while an offline chunk makes it at once. The
 * tests call the timer by hand, so the order of set, process and tick is part of what they check.
 */
#include "parameters/ParameterIds.h"
#include "support/FakePlayHead.h"
#include "support/PreparedProcessor.h"
#include "support/Signals.h"
#include "support/SuiteModules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
/** A prepared processor in LIVE with every chain section off and the Vocal Suite on. */
struct SuiteProcessor : PreparedProcessor
{
    // A block of 480 samples is 10 ms at the 48 samples per millisecond on which the echo tests
    // count.
    explicit SuiteProcessor (int preparedBlockSize = 480) : PreparedProcessor (preparedBlockSize)
    {
        chainSectionsOff();
        set (ParameterIds::effectOn, 1.0f);
    }
};

/** Where the left channel is loudest after the impulse at its first sample: the echo. */
int loudestAfterTheImpulse (const juce::AudioBuffer<float>& out)
{
    // Starting at 1 leaves out the impulse itself, which would otherwise win. The strict
    // comparison below keeps the earliest of equal peaks, so an output that is silent after the
    // impulse gives 1.
    int loudest = 1;
    for (int i = 1; i < out.getNumSamples(); ++i)
        if (std::abs (out.getSample (0, i)) > std::abs (out.getSample (0, loudest)))
            loudest = i;
    return loudest;
}
} // namespace

// One block has to carry the settings into both cores, whichever of them is being heard. The
// values are chosen to differ from one another where they could be mixed up, such as the three
// harmony levels, so a swapped pair fails.
TEST (ProcessBlockSuite, PushesTheHarmonyCharacterDelayReverbAndTempoIntoBothChainsEveryChunk)
{
    SuiteProcessor p;
    FakePlayHead playHead;
    playHead.bpm = 93.5;
    p->setPlayHead (&playHead);
    p.set (ParameterIds::effectDelayOn, 1.0f);
    p.set (ParameterIds::effectDelayMode, 2.0f);
    p.set (ParameterIds::effectDelayTimeMs, 420.0f);
    p.set (ParameterIds::effectDelayDivision, 4.0f);
    p.set (ParameterIds::effectDelayWidth, 0.7f);
    p.set (ParameterIds::effectReverbOn, 1.0f);
    p.set (ParameterIds::effectReverbMode, 3.0f);
    p.set (ParameterIds::effectReverbPredelay, 80.0f);
    p.set (ParameterIds::effectReverbDuck, 0.4f);
    p.set (ParameterIds::effectHarmonyVoice2, 7.0f);
    p.set (ParameterIds::effectHarmonyLevel1, 0.1f);
    p.set (ParameterIds::effectHarmonyLevel2, 0.2f);
    p.set (ParameterIds::effectHarmonyLevel3, 0.3f);
    p.set (ParameterIds::effectHarmonyScaleAware, 0.0f);
    p.set (ParameterIds::effectHarmonyMix, 0.9f);
    p.set (ParameterIds::effectHarmonyWidth, 0.25f);
    p.set (ParameterIds::effectCharacterOn, 1.0f);
    p.set (ParameterIds::effectCharacterShift, -0.4f);
    p.set (ParameterIds::effectCharacterPitch, -7.0f);
    p.set (ParameterIds::effectCharacterSub, 0.35f);
    p.set (ParameterIds::effectCharacterDrive, 0.6f);
    p.set (ParameterIds::effectCharacterMonster, 0.5f);
    p.set (ParameterIds::effectCharacterMix, 0.8f);

    juce::AudioBuffer<float> buffer (2, 480);
    buffer.clear();
    p.process (buffer);

    for (auto* core : { &p->engine.router.liveCore, &p->engine.router.postCore })
    {
        const auto& s = core->suite;
        EXPECT_TRUE (s.effectOn);
        EXPECT_DOUBLE_EQ (s.hostTempoBpm, 93.5);
        EXPECT_TRUE (s.effectDelayOn);
        EXPECT_EQ (s.delayParams.mode, VocalDelay::tape);
        EXPECT_NEAR (s.delayParams.timeMs, 420.0f, 0.5f);
        EXPECT_EQ (s.delayParams.division, 4);
        EXPECT_FLOAT_EQ (s.delayParams.width, 0.7f);
        EXPECT_TRUE (s.effectReverbOn);
        EXPECT_EQ (s.reverbParams.mode, VocalReverb::chamber);
        EXPECT_FLOAT_EQ (s.reverbParams.predelayMs, 80.0f);
        EXPECT_FLOAT_EQ (s.reverbParams.duck, 0.4f);
        // Voice 2 alone was set, to 7; the 4 and the 0 are what the untouched voices 1 and 3 hold.
        EXPECT_EQ (s.effectHarmonyVoices, (std::array<int, 3> { 4, 7, 0 }));
        EXPECT_EQ (s.effectHarmonyLevels, (std::array<float, 3> { 0.1f, 0.2f, 0.3f }));
        EXPECT_FALSE (s.effectHarmonyScaleAware);
        EXPECT_FLOAT_EQ (s.effectHarmonyMix, 0.9f);
        EXPECT_FLOAT_EQ (s.effectHarmonyWidth, 0.25f);
        EXPECT_TRUE (s.effectCharacterOn);
        EXPECT_NEAR (s.effectCharacterShift, -0.4f, 1.0e-4f);
        EXPECT_NEAR (s.effectCharacterPitch, -7.0f, 1.0e-3f);
        EXPECT_NEAR (s.effectCharacterSub, 0.35f, 1.0e-4f);
        EXPECT_NEAR (s.effectCharacterDrive, 0.6f, 1.0e-4f);
        EXPECT_NEAR (s.effectCharacterMonster, 0.5f, 1.0e-4f);
        EXPECT_NEAR (s.effectCharacterMix, 0.8f, 1.0e-4f);
    }

    // An empty optional is a play head that answers without a tempo. The next chunk must overwrite
    // the 93.5 with 0, not keep the last known tempo.
    playHead.bpm = {};
    p.process (buffer);
    EXPECT_EQ (p->engine.router.liveCore.suite.hostTempoBpm, 0.0) << "no tempo from the host";
    p->setPlayHead (nullptr);
    p.process (buffer);
    EXPECT_EQ (p->engine.router.postCore.suite.hostTempoBpm, 0.0) << "no play head";
}

// The fallback tempo can't be read from the suite state, which holds 0 without a host tempo, so it
// is measured from where the echo lands.
TEST (ProcessBlockSuite, SyncedEchoFollowsTheHostTempoOrOneHundredTwentyWithoutOne)
{
    // An impulse through a synced 1/8 echo: 250 ms at 120 BPM, 333.3 ms at 90.
    struct Case
    {
        const char* what;
        // Empty means that the play head reports no tempo, which differs from reporting 0.
        juce::Optional<double> bpm;
        bool withPlayHead;
        double expectedMs;
    };
    // A beat lasts 60000 / BPM ms and an eighth is half of it: 60000 / 90 * 0.5 = 333.3 ms. The
    // unusable tempos all expect 60000 / 120 * 0.5 = 250 ms.
    const Case cases[] = { { "90 BPM", 90.0, true, 60000.0 / 90.0 * 0.5 },
                           { "no tempo", {}, true, 250.0 },
                           { "0 BPM", 0.0, true, 250.0 },
                           { "infinite tempo", std::numeric_limits<double>::infinity(), true, 250.0 },
                           { "no play head", {}, false, 250.0 } };

    for (const auto& c : cases)
    {
        // A new processor for each case keeps an echo or a tempo of the case before out of the
        // measurement.
        SuiteProcessor p;
        FakePlayHead playHead;
        playHead.bpm = c.bpm;
        p->setPlayHead (c.withPlayHead ? &playHead : nullptr);
        p.set (ParameterIds::effectDelayOn, 1.0f);
        p.set (ParameterIds::effectDelaySync, 1.0f);
        p.set (ParameterIds::effectDelayDivision, 2.0f);
        // Without feedback there is a single repeat, and the full mix makes it stand out, so the
        // loudest later sample is the echo.
        p.set (ParameterIds::effectDelayFeedback, 0.0f);
        p.set (ParameterIds::effectDelayMix, 1.0f);

        juce::AudioBuffer<float> silence (2, 480);
        silence.clear();
        for (int n = 0; n < 5; ++n) // the suite and the delay fade in
            p.process (silence);
        // This has to come after a chunk with the Delay on and before the impulse; without lines
        // there would be no echo to find.
        p->timerCallback(); // makes the Delay's lines, which the chunks asked for

        // 24000 samples are 500 ms, long enough for the latest echo expected, at sample 16000. The
        // length must stay a multiple of 480, as the loop takes whole chunks.
        auto out = Signals::impulse (2, 24000);
        for (int start = 0; start < out.getNumSamples(); start += 480)
        {
            // The chunk refers to the samples of `out` and owns none, so processing writes the
            // result back in place and the echo is searched for in `out` afterwards.
            juce::AudioBuffer<float> chunk (out.getArrayOfWritePointers(), 2, start, 480);
            p.process (chunk);
        }

        EXPECT_NEAR (loudestAfterTheImpulse (out), c.expectedMs * 48.0, 1.0) << c.what;
    }
}

TEST (ProcessBlockSuite, TimerPrintsTheEffectsTraceThatTheAudioThreadLeft)
{
    SuiteProcessor p;
    // Tracing has to be on before the chunk runs, since the chunk leaves the lines that the timer
    // prints later.
    p->engine.router.effectsTrace.setEnabled (true);
    p.set (ParameterIds::effectCharacterPitch, -5.0f);

    juce::AudioBuffer<float> buffer (2, 480);
    buffer.clear();
    p.process (buffer);

    // Both ticks fall inside the capture, so a second printing of the same trace would double the
    // text and fail the comparison.
    testing::internal::CaptureStderr();
    p->timerCallback();
    p->timerCallback(); // nothing new: nothing printed
    const auto printed = testing::internal::GetCapturedStderr();

    const auto* live = &p->engine.router.liveCore;
    // The expected line is built at run time because it holds the core's address, which changes
    // from run to run; the same %p gives it the same spelling.
    char expectedSuiteLine[160];
    std::snprintf (expectedSuiteLine, sizeof (expectedSuiteLine),
                   "[fx] core=%p live=1 fxOn=1 charOn=0 pitch=-5.0 mix=1.00 body=0.00 wetSm=0.000\n", (const void*) live);
    // The whole text is compared, so the router's line must come first and the live core's line
    // must be the sole one after it.
    EXPECT_EQ (printed, std::string ("[router] cur=0 tgt=0 crossActive=0\n") + expectedSuiteLine);
}

TEST (ProcessBlockSuite, PitchWorkersWorkOnTheirThreadsOnlyWhileTheHostRendersInRealTime)
{
    SuiteProcessor p;
    auto& router = p->engine.router;
    juce::AudioBuffer<float> buffer (2, 480);
    buffer.clear();

    // Going offline, back to real time and offline again on one processor shows that the flag
    // follows the mode both ways.
    for (const bool offline : { true, false, true })
    {
        p->setNonRealtime (offline);
        // The workers' flags are read after a chunk, which is what carries the new mode to them.
        p.process (buffer);
        EXPECT_EQ (router.liveCore.vocoderShifter.workerEnabled.load(), ! offline) << "offline " << offline;
        EXPECT_EQ (router.postCore.vocoderShifter.workerEnabled.load(), ! offline) << "offline " << offline;
        EXPECT_TRUE (router.cleanCore.vocoderShifter.workerEnabled.load()) << "the clean chain's worker is never driven";
    }
}

TEST (ProcessBlockSuite, TheDelaysLinesAreMadeOnceAChunkFindsItOnByTheNextTickOrOfflineAtOnce)
{
    for (const bool offline : { false, true })
    {
        SuiteProcessor p;
        p->setNonRealtime (offline);
        const auto& router = p->engine.router;
        // False means that at least one chain lacks its lines, not that both do; that is why the
        // check with the Delay off asks them one by one.
        const auto hasLines = [&]
        { return router.liveCore.suite.delay.hasLines() && router.postCore.suite.delay.hasLines(); };
        juce::AudioBuffer<float> silence (2, 480);
        silence.clear();
        p.process (silence);
        p->timerCallback();
        EXPECT_FALSE (router.liveCore.suite.delay.hasLines()) << "an instance whose Delay is off holds no lines";
        EXPECT_FALSE (router.postCore.suite.delay.hasLines());

        p.set (ParameterIds::effectDelayOn, 1.0f);
        p.set (ParameterIds::effectDelayTimeMs, 100.0f);
        p.set (ParameterIds::effectDelayFeedback, 0.0f);
        p.set (ParameterIds::effectDelayMix, 1.0f);
        p.process (silence);
        // In real time the chunk has merely asked for the lines, and the tick below makes them.
        EXPECT_EQ (hasLines(), offline) << "offline the chunk makes them itself";
        p->timerCallback();
        EXPECT_TRUE (hasLines()) << "offline " << offline;

        for (int n = 0; n < 5; ++n) // the delay fades in
            p.process (silence);
        // 100 ms is 4800 samples, halfway through these 9600.
        auto out = Signals::impulse (2, 9600);
        for (int start = 0; start < out.getNumSamples(); start += 480)
        {
            juce::AudioBuffer<float> chunk (out.getArrayOfWritePointers(), 2, start, 480);
            p.process (chunk);
        }
        EXPECT_NEAR (loudestAfterTheImpulse (out), 4800, 1.0) << "the echo, 100 ms on; offline " << offline;

        p.set (ParameterIds::effectDelayOn, 0.0f);
        // Turning the Delay off comes first, because the preparation decides by the parameter
        // whether the lines stay.
        p.prepare();
        EXPECT_FALSE (router.postCore.suite.delay.hasLines()) << "a preparation that finds the Delay off lets them go";
    }
}

// Harmony and Character run in the POST chain only, whose memory is the one that counts for them; the Delay and the
// Reverb run in both.
TEST (ProcessBlockSuite, EachModulesMemoryIsMadeOnceItIsOnByTheNextTickOfflineByTheChunkAndByAPreparationOrRestore)
{
    // Every module goes through the whole life of its memory twice, in real time and offline, on a
    // new processor each time.
    for (const auto& module : suiteModules)
    {
        for (const bool offline : { false, true })
        {
            SCOPED_TRACE (std::string (module.on) + (offline ? " offline" : " real time"));
            SuiteProcessor p;
            p->setNonRealtime (offline);
            // The reference is kept across the preparations and the restore below, so the core
            // must stay the same object throughout.
            const auto& post = p->engine.router.postCore.suite;
            juce::AudioBuffer<float> silence (2, 480);
            silence.clear();
            p.process (silence);
            p->timerCallback();
            EXPECT_FALSE (module.holdsMemory (post)) << "an instance whose module is off holds none of its memory";

            p.set (module.on, 1.0f);
            p.process (silence);
            EXPECT_EQ (module.holdsMemory (post), offline) << "offline the chunk makes it itself";
            p->timerCallback();
            EXPECT_TRUE (module.holdsMemory (post));

            // The state is saved while the module is on, and the module is then turned off, so the
            // memory found at the end can come from the restore alone.
            juce::MemoryBlock stateWithModuleOn;
            p->getStateInformation (stateWithModuleOn);
            p.prepare();
            EXPECT_TRUE (module.holdsMemory (post)) << "a preparation that finds the module on makes it";

            p.set (module.on, 0.0f);
            p.prepare();
            EXPECT_FALSE (module.holdsMemory (post)) << "a preparation that finds it off lets it go";

            // No chunk and no tick runs between this and the check, so the restore itself has to
            // make the memory.
            p->setStateInformation (stateWithModuleOn.getData(), (int) stateWithModuleOn.getSize());
            EXPECT_TRUE (module.holdsMemory (post)) << "a restored state with the module on has it before a block";
        }
    }
}
