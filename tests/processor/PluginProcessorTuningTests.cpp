#include "dsp/pitch/TuningDrive.h"
#include "parameters/ParameterIds.h"
#include "support/Measures.h"
#include "support/PreparedProcessor.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

// The tuning road as the block callback drives it: the settings it pushes, the tuning step between the level
// measurement and the level match, the readout on the meter bus, the IN KEY feed of both chains and Find Key.

namespace
{
/** A prepared processor with every chain section off and tuning on, in the given mode. */
struct TuningProcessor : PreparedProcessor
{
    explicit TuningProcessor (float mode) : PreparedProcessor (512)
    {
        chainSectionsOff();
        set (ParameterIds::tuningOn, 1.0f);
        set (ParameterIds::mode, mode);
        prepare();
    }
};

void expectTuningSettings (const CorvaneAudioProcessor& p, const char* when)
{
    const auto& t = p.engine.tuningProcessor;
    EXPECT_TRUE (p.engine.tuningOn) << when;
    EXPECT_TRUE (t.enabled) << when;
    EXPECT_FALSE (t.live) << when;
    EXPECT_EQ (t.targetMode, 2) << when;
    EXPECT_EQ (t.key, 11) << when;
    EXPECT_TRUE (t.autoKey) << when;
    EXPECT_EQ (t.scale, 7) << when;
    EXPECT_FLOAT_EQ (t.amount, 0.8f) << when;
    EXPECT_FLOAT_EQ (t.attack, 0.1f) << when;
    EXPECT_FLOAT_EQ (t.smoothing, 0.2f) << when;
    EXPECT_FLOAT_EQ (t.humanize, 0.3f) << when;
    EXPECT_FLOAT_EQ (t.formant, 0.9f) << when;
    EXPECT_FLOAT_EQ (t.rangeSemitones, 5.0f) << when;
    EXPECT_FLOAT_EQ (t.release, 0.7f) << when;
    EXPECT_EQ (p.engine.manualKey, 12) << when;
    EXPECT_EQ (p.engine.manualScale, 7) << when;
}

void scrambleTuningSettings (CorvaneAudioProcessor& p)
{
    auto& t = p.engine.tuningProcessor;
    p.engine.tuningOn = t.enabled = false;
    t.live = true;
    t.targetMode = t.key = t.scale = 0;
    t.autoKey = false;
    t.amount = t.attack = t.smoothing = t.humanize = t.formant = t.release = 0.5f;
    t.rangeSemitones = 1.0f;
    p.engine.manualKey = p.engine.manualScale = 3;
}
} // namespace

TEST (ProcessBlockTuning, EveryChunkAndTheLatencySyncPushTheSameTuningSettings)
{
    PreparedProcessor p (512);
    const std::pair<const char*, float> settings[] = {
        { ParameterIds::mode, 1.0f },
        { ParameterIds::tuningOn, 1.0f },
        { ParameterIds::tuningMode, 2.0f },
        { ParameterIds::tuningKey, 12.0f }, // Auto
        { ParameterIds::tuningScale, 7.0f },
        { ParameterIds::tuningAmount, 0.8f },
        { ParameterIds::tuningAttack, 0.1f },
        { ParameterIds::tuningSmoothing, 0.2f },
        { ParameterIds::tuningHumanize, 0.3f },
        { ParameterIds::tuningFormant, 0.9f },
        { ParameterIds::tuningRange, 5.0f },
        { ParameterIds::tuningAutoRelease, 0.7f },
    };
    for (const auto& [id, value] : settings)
        p.set (id, value);

    // Tuning switched on in POST brings in the stretcher: it is fed for its latency before the switch is heard.
    juce::AudioBuffer<float> buffer (2, 512);
    for (int n = 0; n < 20; ++n)
    {
        buffer.clear();
        p.process (buffer);
    }
    expectTuningSettings (*p.processor, "after the switch");

    scrambleTuningSettings (*p.processor);
    p->syncLatencyRelevantDspState();
    expectTuningSettings (*p.processor, "after the latency sync");
}

TEST (ProcessBlockTuning, ReadoutAndInKeyFollowTheVoiceInBothModes)
{
    for (float mode : { 0.0f, 1.0f })
    {
        TuningProcessor p (mode);
        p.set (ParameterIds::tuningKey, 9.0f);   // A
        p.set (ParameterIds::tuningScale, 1.0f); // minor
        auto voice = Signals::harmonicComplex (2, 24000, 447.7, p.sampleRate);
        p.process (voice);

        const auto& bus = p->meterBus;
        const auto& tuner = p->engine.tuningProcessor;
        EXPECT_NEAR (Measures::cents (bus.tuningPitchHz.load(), 447.7), 0.0, 5.0) << mode;
        EXPECT_EQ (bus.tuningConfidence.load(), tuner.confidence) << mode;
        EXPECT_EQ (bus.tuningTargetNote.load(), 69.0f) << mode;
        EXPECT_LT (bus.tuningCorrection.load(), -0.1f) << mode;
        EXPECT_GT (bus.tuningActivity.load(), 0.2f) << mode;

        for (const auto* core : { &p->engine.router.liveCore, &p->engine.router.postCore })
        {
            const auto& feed = core->suite.inKey;
            EXPECT_EQ (feed.f0Hz, tuner.detectedF0) << mode;
            EXPECT_EQ (feed.key, 9) << mode;
            EXPECT_EQ (feed.scale, 1) << mode;
            EXPECT_TRUE (feed.keyKnown) << mode;
        }
    }
}

TEST (ProcessBlockTuning, TheLevelMatchComparesTheOutputWithTheInputThatLinesUpWithIt)
{
    // In POST the stretcher holds a voice's onset back by its latency. The follower compares what comes out with
    // what went in that much earlier (silence here), so it holds its gain at the onset instead of lifting the voice;
    // once the voice runs through, the output keeps the input's level.
    TuningProcessor p (1.0f);
    p.set (ParameterIds::tuningAmount, 1.0f);
    auto voice = Signals::harmonicComplex (2, 3 * 48000, 456.0, p.sampleRate, 0.3f);
    const auto input = voice;

    juce::AudioBuffer<float> onset (voice.getArrayOfWritePointers(), 2, 0, 2560);
    p.process (onset);
    EXPECT_EQ (p->engine.tuningLevelMatch.currentGain, 1.0f);

    juce::AudioBuffer<float> rest (voice.getArrayOfWritePointers(), 2, 2560, voice.getNumSamples() - 2560);
    p.process (rest);
    const int tail = 48000;
    const int start = voice.getNumSamples() - tail;
    EXPECT_NEAR (Measures::decibels (Measures::rms (voice, 0, start, tail) / Measures::rms (input, 0, start, tail)), 0.0, 0.5);
}

TEST (ProcessBlockTuning, WithoutAmountTuningLeavesTheLevelAloneInBothModes)
{
    // Speech-like bursts with pauses and steady pink noise, tuning on at amount 0: every 100 ms of the output keeps
    // the level of the input it carries (the input delayed by the reported latency) within 0.1 dB.
    const double rate = 48000.0;
    const int length = 4 * (int) rate;
    const struct
    {
        const char* name;
        juce::AudioBuffer<float> signal;
    } materials[] = { { "speech-like bursts", Signals::speechLikeBursts (2, length, rate, 7) },
                      { "pink noise", Signals::pinkNoise (2, length, 0.1f, 5) } };

    for (const auto& material : materials)
    {
        for (float mode : { 0.0f, 1.0f })
        {
            TuningProcessor p (mode);
            p.set (ParameterIds::tuningAmount, 0.0f);
            const int latency = p->getLatencySamples();
            juce::AudioBuffer<float> audio (2, length + latency);
            audio.clear();
            for (int ch = 0; ch < 2; ++ch)
                audio.copyFrom (ch, 0, material.signal, ch, 0, length);
            for (int start = 0; start < audio.getNumSamples(); start += 512)
            {
                juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, std::min (512, audio.getNumSamples() - start));
                p.process (block);
            }

            double worst = 0.0;
            const int window = 4800;
            for (int start = 0; start + window <= length; start += window)
            {
                const double in = Measures::rms (material.signal, 0, start, window);
                if (in < 1.0e-3)
                    continue; // a pause
                worst = std::max (worst, std::abs (Measures::decibels (Measures::rms (audio, 0, start + latency, window) / in)));
            }
            EXPECT_LE (worst, 0.1) << material.name << (mode == 0.0f ? " in LIVE" : " in POST");
        }
    }
}

TEST (ProcessBlockTuning, WithTuningOffTheReadoutShowsThePitchOnlyWhileSomethingReadsIt)
{
    PreparedProcessor p (512); // the defaults: tuning off, effects off, POST
    const auto& bus = p->meterBus;
    const auto voice = Signals::harmonicComplex (2, 24000, 447.7, p.sampleRate);
    const auto listen = [&]
    {
        auto audio = voice;
        p.process (audio);
        return bus.tuningPitchHz.load();
    };

    EXPECT_EQ (listen(), 0.0f) << "nothing reads the detector";
    {
        const DetectionReaders::Claim window (p->editorContext().detectionReaders); // as the open Vocal Tools window
        EXPECT_NEAR (Measures::cents (listen(), 447.7), 0.0, 5.0) << "the window";
    }
    EXPECT_EQ (listen(), 0.0f) << "the window closed";

    p.set (ParameterIds::effectOn, 1.0f);
    p.set (ParameterIds::effectHarmonyOn, 1.0f); // IN KEY by default
    EXPECT_NEAR (Measures::cents (listen(), 447.7), 0.0, 5.0) << "Harmony IN KEY";
    p.set (ParameterIds::effectHarmonyOn, 0.0f);
    p.set (ParameterIds::effectOn, 0.0f);
    listen(); // Harmony fades out
    EXPECT_EQ (listen(), 0.0f) << "Harmony faded out";
}

TEST (ProcessBlockTuning, FindKeyFromTheEditorIsTakenByTheNextBlock)
{
    TuningProcessor p (0.0f);
    auto& tuner = p->engine.tuningProcessor;
    TuningDrive::holdStableKey (tuner, 4, 1);

    auto context = p->editorContext();
    context.findKeyRequest->store (true);
    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    p.process (silence);

    EXPECT_FALSE (context.findKeyRequest->load());
    EXPECT_FALSE (p->meterBus.keyStable.load());
    EXPECT_FLOAT_EQ (tuner.historyWeight, 120.0f);
}
