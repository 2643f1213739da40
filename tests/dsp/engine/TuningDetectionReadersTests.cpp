/*
 * Runs whole engines on synthetic voices and checks when the pitch detector works and what it
 * reports. A Listener feeds audio through its engine chunk by chunk, lets the engine publish to a
 * bus, and files each readout under the sample the chunk ends at, so that runs with different
 * blocks can be matched by position. The tests differ in what reads the detector: a set of reader
 * cases, a claim held from the first sample, and a claim made in the middle of a phrase. Tuning is
 * off except in one case, so the audio is expected to pass unchanged and one phrase can serve
 * several runs.
 */
#include "bridge/MeterDataBus.h"
#include "dsp/engine/DspEngine.h"
#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// With tuning off the pitch detector runs only while something reads it: a claim of the editor's (the Vocal Tools
// window) or IN KEY harmony in the POST chain. What a reader sees: the readout on the meter bus after each chunk.

namespace
{
using HostSettings::rate;
using Claim = std::optional<DetectionReaders::Claim>;

/** An engine with tuning off (its defaults) that writes its readout into its own bus. */
struct Listener
{
    // The engine keeps the address of this object's bus, so a Listener has to stay in place while
    // its engine runs.
    explicit Listener (int maxBlock)
    {
        engine->prepare (rate, maxBlock, 2, 1);
        engine->meterDataBus = &bus;
    }

    /** What the readout shows. */
    struct Reading
    {
        float pitchHz, confidence;
    };

    /** Runs the samples from..to of the audio in chunks of the block, and notes the readout after each chunk by the
        sample it ends at. */
    void process (juce::AudioBuffer<float>& audio, int from, int to, int block)
    {
        for (int start = from; start < to; start += block)
        {
            // The chunk is a view of the caller's samples, so the engine works in place on the
            // audio passed in.
            juce::AudioBuffer<float> chunk (audio.getArrayOfWritePointers(), 2, start, std::min (block, to - start));
            engine->processTuningChunk (chunk);
            // Publishing comes after the processing and before the bus is read, so that the
            // reading belongs to the chunk just heard.
            engine->publishTuningReadout();
            readings[start + chunk.getNumSamples()] = { bus.tuningPitchHz.load(), bus.tuningConfidence.load() };
        }
    }

    std::unique_ptr<DspEngine> engine = std::make_unique<DspEngine>();
    MeterDataBus bus;
    std::map<int, Reading> readings;
};

/** Notes of 0.3 s in D major, each on a vowel of its own, leaping between them. */
juce::AudioBuffer<float> sungPhrase (int notes)
{
    // D4 A4 F#4 D5 E4 B4 D4 A3 as MIDI numbers; a phrase of more than eight notes starts over.
    const int midi[] = { 62, 69, 66, 74, 64, 71, 62, 57 };
    const int noteLength = (int) (0.3 * rate);
    juce::AudioBuffer<float> phrase (2, notes * noteLength);
    for (int k = 0; k < notes; ++k)
    {
        // 69 is A4, so the first note, 62, gives 440 * 2^(-7/12) = 293.7 Hz. The vibrato swings 30
        // cents either way at 5.5 Hz, and the vowels come round every three notes, so neighbours
        // differ in vowel as well as in pitch.
        const auto note = Signals::harmonicComplex (2, noteLength, 440.0 * std::exp2 ((midi[k % 8] - 69) / 12.0), rate, 0.3f,
                                                    Signals::vowels[k % 3].formants, { 5.5, 30.0 });
        for (int ch = 0; ch < 2; ++ch)
            phrase.copyFrom (ch, k * noteLength, note, ch, 0, noteLength);
    }
    return phrase;
}
} // namespace

TEST (TuningDetectionReaders, TheDetectorRunsOnlyWhileSomethingReadsIt)
{
    struct Case
    {
        const char* what;
        std::function<void (DspEngine&, Claim&)> setUp;
        // Whether the detector is expected to have run, and so to show a pitch.
        bool read;
    };
    const auto harmony = [] (bool effectOn, bool harmonyOn, bool inKey, float level)
    {
        // The settings are captured by value because the returned function runs long after
        // harmony() has returned.
        return [=] (DspEngine& engine, Claim&)
        {
            auto& suite = engine.router.postCore.suite;
            suite.effectOn = effectOn;
            suite.effectHarmonyOn = harmonyOn;
            suite.effectHarmonyScaleAware = inKey;
            // Both levels are set by hand to pose a moment of a fade: switched on at level 0 is a
            // harmony about to sound, switched off at 0.5 is one still dying away, which still
            // needs the pitch.
            suite.suiteLevel = suite.harmonyLevel = level;
        };
    };
    const Case cases[] = {
        { "tuning off, nothing reading", [] (DspEngine&, Claim&) {}, false },
        { "the Vocal Tools window", [] (DspEngine& engine, Claim& claim)
          { claim.emplace (engine.detectionReaders); },
          true },
        { "a window closed again", [] (DspEngine& engine, Claim& claim)
          {
              claim.emplace (engine.detectionReaders);
              // Destroying the claim is what ends the reading, so the engine has to behave as if
              // the window had never been open.
              claim.reset();
          },
          false },
        { "Harmony IN KEY", harmony (true, true, true, 0.0f), true },
        { "Harmony IN KEY fading out", harmony (false, false, true, 0.5f), true },
        { "Harmony without IN KEY", harmony (true, true, false, 1.0f), false },
        { "Harmony IN KEY with the effects off", harmony (false, true, true, 0.0f), false },
        { "IN KEY harmony asked of the LIVE chain", [] (DspEngine& engine, Claim&)
          {
              auto& suite = engine.router.liveCore.suite;
              suite.effectOn = suite.effectHarmonyOn = suite.effectHarmonyScaleAware = true;
          },
          false },
        { "tuning on in LIVE without amount", [] (DspEngine& engine, Claim&)
          {
              engine.tuningOn = engine.tuningProcessor.enabled = engine.tuningProcessor.live = true;
              // With tuning on the detector runs for the tuner itself, without a claim. Amount 0
              // keeps the output equal to the input, as the comparison below demands in each case.
              engine.tuningProcessor.amount = 0.0f;
          },
          true },
    };

    const auto voice = Signals::harmonicComplex (2, (int) (0.5 * rate), 447.7, rate);
    for (const auto& c : cases)
    {
        Listener listener (512);
        // Declared after the listener so that it is destroyed first, while the readers it was made
        // from still exist.
        Claim claim;
        c.setUp (*listener.engine, claim);
        // A copy, because the processing works in place and the original is needed for the
        // comparison.
        auto audio = voice;
        listener.process (audio, 0, audio.getNumSamples(), 512);

        EXPECT_EQ (Measures::largestDifference (audio, voice), 0.0f) << c.what;
        // The map is sorted by sample, so its last entry is the readout at the end of the half
        // second.
        const auto& shown = listener.readings.rbegin()->second;
        if (c.read)
        {
            // 5 cents are about 1.3 Hz at this pitch.
            EXPECT_NEAR (Measures::cents (shown.pitchHz, 447.7), 0.0, 5.0) << c.what;
            EXPECT_GT (shown.confidence, 0.8f) << c.what;
        }
        else
        {
            EXPECT_EQ (shown.pitchHz, 0.0f) << c.what;
            EXPECT_EQ (shown.confidence, 0.0f) << c.what;
        }
    }
}

TEST (TuningDetectionReaders, AReaderGetsWhatTheDetectorFindsOnItsOwn)
{
    // A processor that only detects is fed the same chunks as the engine, and their states are
    // compared after each one. Equality is exact, since both should do the same arithmetic on the
    // same samples.
    auto phrase = sungPhrase (8);
    Listener listener (512);
    Claim claim (std::in_place, listener.engine->detectionReaders);
    VocalTuningProcessor alone;
    alone.prepare (rate);

    for (int start = 0; start < phrase.getNumSamples(); start += 512)
    {
        const int length = std::min (512, phrase.getNumSamples() - start);
        // The lone detector reads the chunk first, before the engine works on the same memory in
        // place.
        alone.updateDetectionOnly (phrase.getReadPointer (0, start), phrase.getReadPointer (1, start), length);
        listener.process (phrase, start, start + length, 512);

        const auto& tuner = listener.engine->tuningProcessor;
        // Asserted, not expected: the state carries over from chunk to chunk, so after one
        // mismatch the later ones would say nothing new.
        ASSERT_EQ (tuner.detectedF0, alone.detectedF0) << start;
        ASSERT_EQ (tuner.confidence, alone.confidence) << start;
        ASSERT_EQ (tuner.pitchClassHistogram, alone.pitchClassHistogram) << start;
        ASSERT_EQ (tuner.detectedKey, alone.detectedKey) << start;
        ASSERT_EQ (tuner.keyIsStable(), alone.keyIsStable()) << start;
    }
    // Guards against an empty success, where both agree only because neither has found a key.
    EXPECT_TRUE (alone.keyIsStable()) << "the phrase is long enough to find its key";
}

// A reader that comes while the voice sings finds the window current and the analyses where they would have been:
// the pitch shows from the first analysis on and the confidence climbs to the running detector's within a few.
TEST (TuningDetectionReaders, AReaderThatComesMidPhraseIsWarmWithinATenthOfASecond)
{
    auto phrase = sungPhrase (6);
    const int total = phrase.getNumSamples();
    // 38400 samples are a multiple of 512, 64 and 160, so the reader arrives at the same sample in
    // each run and no chunk straddles its arrival.
    const int arrival = 75 * 512; // 0.8 s, within the third note
    const int warm = (int) (0.1 * rate);

    // The yardstick: a detector that has been read since the first sample.
    Listener always (512);
    Claim alwaysClaim (std::in_place, always.engine->detectionReaders);
    always.process (phrase, 0, total, 512);

    std::vector<std::map<int, Listener::Reading>> late;
    for (int block : { 512, 64, 160 })
    {
        Listener listener (block);
        listener.process (phrase, 0, arrival, block);
        for (const auto& [end, reading] : listener.readings)
            ASSERT_EQ (reading.confidence, 0.0f) << "nothing read the detector yet, blocks of " << block;
        Claim claim (std::in_place, listener.engine->detectionReaders);
        listener.process (phrase, arrival, total, block);
        late.push_back (listener.readings);
    }

    for (const auto& [end, a] : always.readings)
    {
        if (end <= arrival)
            continue;
        const auto& r = late[0].at (end);
        // Readings can be compared only where chunks end together: blocks of 64 meet each end of a
        // 512 block, blocks of 160 meet every fifth one (2560 samples) and the end of the phrase.
        for (const auto& other : { late[1], late[2] })
            if (other.count (end) != 0)
            {
                ASSERT_EQ (other.at (end).pitchHz, r.pitchHz) << "the same at any block, at sample " << end;
                ASSERT_EQ (other.at (end).confidence, r.confidence) << end;
            }
        // 0.1 s is 4800 samples, so the strict limits begin with the tenth chunk of 512 after the
        // arrival, at 5120.
        const bool warmed = end - arrival >= warm;
        // A pitch of 0 means that none is shown, and it has no distance in cents.
        if (r.pitchHz > 0.0f)
            EXPECT_NEAR (Measures::cents (r.pitchHz, a.pitchHz), 0.0, warmed ? 5.0 : 50.0) << "at sample " << end;
        if (warmed)
        {
            EXPECT_NEAR (r.confidence, a.confidence, 0.05f) << "at sample " << end;
            // Once warm, the two must also agree on whether there is a pitch at all, which the
            // check above skips when the late reader shows none.
            EXPECT_EQ (r.pitchHz > 0.0f, a.pitchHz > 0.0f) << "at sample " << end;
        }
    }
    const auto& firstLate = late[0].at (arrival + 512);
    const auto& firstAlways = always.readings.at (arrival + 512);
    std::cout << "[ measure  ] 512 samples after the reader came: " << firstLate.pitchHz << " Hz at confidence "
              << firstLate.confidence << " (the running detector: " << firstAlways.pitchHz << " Hz, " << firstAlways.confidence << ")\n";
}
