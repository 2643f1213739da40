#include "dsp/engine/TuningEngine.h"
#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>

// How well the tuning road corrects a steady sung vowel 30 cents sharp of A4 (447.7 Hz) toward A4 in C major (Auto
// targets, amount 1, humanize 0, the other controls at their defaults), in LIVE and in POST, at 48 kHz in chunks of
// 512: two phrases of 3 s with half a second of silence between them. The output pitch is measured with FFT peaks:
// windows of 2048 samples every 256 for the settling time (from the phrase's onset at the output, so POST's latency
// is not counted), and one of 65536 samples over the phrase's settled end for the accuracy.

namespace
{
using HostSettings::rate;
constexpr double sungHz = 447.7;
constexpr double targetHz = 440.0;
constexpr int roadChunkLength = 512;
constexpr int phraseLength = 3 * (int) rate;
constexpr int pauseLength = (int) (0.5 * rate);

struct Correction
{
    double settlingSeconds; // from the phrase's onset until every later window is within 5 cents
    double finalCents;      // of the settled output from A4
};

Correction measurePhrase (const float* output)
{
    constexpr int window = 2048;
    double settledAt = 0.0;
    for (int start = 0; start + window <= phraseLength; start += 256)
        if (std::abs (Measures::cents (Measures::peakFrequency (output + start, window, rate, 300.0, 600.0, 11), targetHz)) > 5.0)
            settledAt = (start + window) / rate;

    constexpr int longWindow = 65536;
    const double hz = Measures::peakFrequency (output + phraseLength - longWindow, longWindow, rate, 300.0, 600.0);
    return { settledAt, Measures::cents (hz, targetHz) };
}

/** The two phrases' corrections in one mode. */
std::array<Correction, 2> correct (bool live)
{
    auto engine = tuningEngine (rate, roadChunkLength, live);
    auto& tuner = engine->tuningProcessor;
    tuner.targetMode = VocalTuningProcessor::autoTargets;
    tuner.autoKey = false;
    tuner.key = 0;
    tuner.scale = 0;
    tuner.amount = 1.0f;
    tuner.humanize = 0.0f;
    tuner.attack = 0.25f;
    tuner.smoothing = 0.55f;
    tuner.release = 0.5f;

    const auto phrase = Signals::harmonicComplex (2, phraseLength, sungHz, rate);
    const int latency = live ? 0 : engine->stretchLatency;
    juce::AudioBuffer<float> audio (2, 2 * phraseLength + pauseLength + latency);
    audio.clear();
    for (int ch = 0; ch < 2; ++ch)
    {
        audio.copyFrom (ch, 0, phrase, ch, 0, phraseLength);
        audio.copyFrom (ch, phraseLength + pauseLength, phrase, ch, 0, phraseLength);
    }

    for (int start = 0; start < audio.getNumSamples(); start += roadChunkLength)
    {
        juce::AudioBuffer<float> chunk (audio.getArrayOfWritePointers(), 2, start,
                                        std::min (roadChunkLength, audio.getNumSamples() - start));
        engine->processTuningChunk (chunk);
    }

    return { measurePhrase (audio.getReadPointer (0, latency)),
             measurePhrase (audio.getReadPointer (0, latency + phraseLength + pauseLength)) };
}
} // namespace

TEST (TuningRoadAccuracy, ASharpVowelIsCorrectedToA4InLiveAndPost)
{
    // LIVE settles slowly at a phrase's onset: the shifter's window (12 ms after preparation, and growing toward 20 ms
    // while the last phrase's correction fades without a pitch) shrinks by 5 % per chunk to two periods of the voice,
    // and while it shrinks the taps read ever newer audio, which raises the pitch for a few hundred milliseconds.
    const struct
    {
        bool live;
        double settling;
    } modes[] = { { true, 0.8 }, { false, 0.2 } };

    for (const auto& mode : modes)
    {
        const auto phrases = correct (mode.live);
        const char* name = mode.live ? "LIVE" : "POST";
        for (size_t p = 0; p < phrases.size(); ++p)
        {
            std::cout << "[ measure  ] " << name << (p == 0 ? ", first phrase" : ", second phrase") << ": 30 cents sharp -> "
                      << phrases[p].finalCents << " cents from A4, within 5 cents after " << phrases[p].settlingSeconds * 1000.0
                      << " ms\n";
            EXPECT_NEAR (phrases[p].finalCents, 0.0, 5.0) << name << " phrase " << p;
            EXPECT_LT (phrases[p].settlingSeconds, mode.settling) << name << " phrase " << p;
        }
    }
}

TEST (TuningRoadAccuracy, AMelodySungSharpOrFlatIsPulledTowardItsNotesInLiveAndPost)
{
    // The melody A3 C4 E4 G3 D4, legato notes of 0.8 s sung three times 30 cents sharp or flat, with the tuning's
    // defaults (Auto targets, automatic key, amount 60 %): in the last pass every note's output pitch (an FFT peak
    // over the last half of the note, behind POST's latency) lies within 18 cents of its note, 12 being what 60 % of
    // the correction leaves. The held G3 went to +75 and -70 cents before.
    const int melody[] = { 57, 60, 64, 55, 62 };
    const int noteLength = (int) (0.8 * rate);
    const int passLength = 5 * noteLength;

    for (bool live : { true, false })
    {
        for (double cents : { 30.0, -30.0 })
        {
            auto engine = tuningEngine (rate, roadChunkLength, live);
            const int latency = live ? 0 : engine->stretchLatency;

            juce::AudioBuffer<float> audio (2, 3 * passLength + latency);
            audio.clear();
            for (int pass = 0; pass < 3; ++pass)
                for (int k = 0; k < 5; ++k)
                {
                    const auto note = Signals::harmonicComplex (2, noteLength, 440.0 * std::exp2 ((melody[k] + cents / 100.0 - 69.0) / 12.0), rate, 0.3f);
                    for (int ch = 0; ch < 2; ++ch)
                        audio.copyFrom (ch, pass * passLength + k * noteLength, note, ch, 0, noteLength);
                }

            for (int start = 0; start < audio.getNumSamples(); start += roadChunkLength)
            {
                juce::AudioBuffer<float> chunk (audio.getArrayOfWritePointers(), 2, start, std::min (roadChunkLength, audio.getNumSamples() - start));
                engine->processTuningChunk (chunk);
            }

            std::cout << "[ measure  ] " << (live ? "LIVE" : "POST") << ", " << (cents > 0 ? "+30" : "-30") << " cents, key "
                      << engine->tuningProcessor.detectedKey << (engine->tuningProcessor.detectedScale == 0 ? " major" : " minor") << ":";
            for (int k = 0; k < 5; ++k)
            {
                const double noteHz = 440.0 * std::exp2 ((melody[k] - 69.0) / 12.0);
                const int start = 2 * passLength + k * noteLength + noteLength / 2 + latency;
                const double hz = Measures::peakFrequency (audio.getReadPointer (0, start), noteLength / 2, rate, noteHz * 0.94, noteHz * 1.06);
                const double off = Measures::cents (hz, noteHz);
                std::cout << " " << off;
                EXPECT_LE (std::abs (off), 18.0) << (live ? "LIVE" : "POST") << ", " << cents << " cents, note " << melody[k];
            }
            std::cout << " cents\n";
        }
    }
}
