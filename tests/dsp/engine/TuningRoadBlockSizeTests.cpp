/*
 * Renders one melody through the tuning engine at several host block lengths and compares the
 * renders with each other. render() builds a fresh engine for each mode and length, writes the
 * sung notes into a buffer, runs it through in place and measures each note's distance from its
 * written pitch. The test then takes, note by note, the spread between the renders. What is
 * limited is that spread and not the error itself, so a correction that is off by the same amount
 * at each length passes.
 */
#include "dsp/engine/TuningEngine.h"
#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

// The tuning road rendered at host blocks of 64, 512 and 4096 samples: a legato melody of vowels sung 25 cents sharp
// and flat in turn, Chromatic at amount 100 % with the default attack and smoothing. The output pitch of each note
// is an FFT peak over its start (50 ... 250 ms after its onset at the output) and over its settled rest.

namespace
{
using HostSettings::rate;
constexpr int noteLength = (int) (0.7 * rate);
const int melody[] = { 60, 64, 57, 62, 55, 67 };
constexpr int notes = 6;

// Takes fractions of a semitone, so that a note sung 25 cents sharp is simply its number + 0.25.
double hzOf (double note)
{
    return 440.0 * std::exp2 ((note - 69.0) / 12.0);
}

struct NotePitches
{
    std::vector<double> start, settled; // cents from each note
};

NotePitches render (bool live, int blockLength)
{
    auto engine = tuningEngine (rate, blockLength, live);
    auto& tuner = engine->tuningProcessor;
    tuner.targetMode = VocalTuningProcessor::chromaticTargets;
    tuner.amount = 1.0f;
    tuner.humanize = 0.0f;
    // In POST the output lags by the engine's latency; the buffer is longer by as much, so that
    // the last note comes out whole, and each measuring window moves back by it.
    const int latency = live ? 0 : engine->stretchLatency;

    juce::AudioBuffer<float> audio (2, notes * noteLength + latency);
    audio.clear();
    for (int k = 0; k < notes; ++k)
    {
        const double cents = k % 2 == 0 ? 25.0 : -25.0;
        const auto note = Signals::harmonicComplex (2, noteLength, hzOf (melody[k] + cents / 100.0), rate, 0.3f, Signals::vowels[k % 3].formants);
        for (int ch = 0; ch < 2; ++ch)
            audio.copyFrom (ch, k * noteLength, note, ch, 0, noteLength);
    }

    // The last chunk may be shorter than the block the engine was prepared for, but no chunk is
    // longer.
    for (int start = 0; start < audio.getNumSamples(); start += blockLength)
    {
        juce::AudioBuffer<float> chunk (audio.getArrayOfWritePointers(), 2, start, std::min (blockLength, audio.getNumSamples() - start));
        engine->processTuningChunk (chunk);
    }

    NotePitches pitches;
    for (int k = 0; k < notes; ++k)
    {
        const double noteHz = hzOf (melody[k]);
        // Measures from ... to, in seconds after the note's onset at the output. The peak is
        // sought from 0.94 to 1.06 times the note, about a semitone either way, which leaves room
        // for the 25 cents it was sung off and keeps its harmonics out.
        auto centsOver = [&] (double from, double to)
        {
            const float* samples = audio.getReadPointer (0, latency + k * noteLength + (int) (from * rate));
            return Measures::cents (Measures::peakFrequency (samples, (int) ((to - from) * rate), rate, noteHz * 0.94, noteHz * 1.06), noteHz);
        };
        // The first 50 ms are left out, where the pitch still changes over from the note before.
        pitches.start.push_back (centsOver (0.05, 0.25));
        pitches.settled.push_back (centsOver (0.3, 0.7));
    }
    return pitches;
}
} // namespace

TEST (TuningRoadBlockSize, NotesComeOutTheSameAtAnyHostBlock)
{
    for (bool live : { false, true })
    {
        std::vector<NotePitches> renders;
        for (int blockLength : { 64, 512, 4096 })
        {
            renders.push_back (render (live, blockLength));
            std::cout << "[ measure  ] " << (live ? "LIVE" : "POST") << ", blocks of " << blockLength << ": note starts";
            for (double c : renders.back().start)
                std::cout << " " << c;
            std::cout << ", settled";
            for (double c : renders.back().settled)
                std::cout << " " << c;
            std::cout << " cents\n";
        }

        for (int k = 0; k < notes; ++k)
        {
            // Pointers to members let the same check run over the note starts and over the settled
            // parts.
            for (auto part : { &NotePitches::start, &NotePitches::settled })
            {
                double lowest = 1.0e9, highest = -1.0e9;
                for (const auto& r : renders)
                {
                    lowest = std::min (lowest, (r.*part)[(size_t) k]);
                    highest = std::max (highest, (r.*part)[(size_t) k]);
                }
                // The highest and the lowest of the three renders may lie 3 cents apart: -1, 0 and
                // 2 cents just pass.
                EXPECT_LE (highest - lowest, 3.0) << (live ? "LIVE" : "POST") << ", note " << k
                                                  << (part == &NotePitches::start ? ", start" : ", settled");
            }
        }
    }
}
