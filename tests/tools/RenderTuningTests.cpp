#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/RenderTool.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>

// corvane-render corrects an out-of-tune sung line: three vowels in C major, each 2 s long and off its note by 25 to
// 35 cents, with short pauses between them, rendered with tuning on (C major, amount 100 %, humanize 0 %) in LIVE and
// in POST. The pitch of each note's last 0.68 s is measured with a long FFT in the input and in the output (shifted
// by the latency the render reported).

namespace
{
using HostSettings::rate;
constexpr int noteLength = 2 * (int) rate;
constexpr int pauseLength = (int) (0.3 * rate);
constexpr int measured = 32768;

struct Note
{
    double targetHz, offCents;
};
const Note line[] = { { 440.0, 30.0 }, { 523.25, -25.0 }, { 329.63, 35.0 } };

int noteStart (size_t note)
{
    return pauseLength + (int) note * (noteLength + pauseLength);
}

juce::AudioBuffer<float> sungLine()
{
    const int length = noteStart (std::size (line)) + (int) rate;
    juce::AudioBuffer<float> audio (2, length);
    audio.clear();
    for (size_t n = 0; n < std::size (line); ++n)
    {
        const auto note = Signals::harmonicComplex (2, noteLength, line[n].targetHz * std::exp2 (line[n].offCents / 1200.0), rate, 0.4f);
        for (int ch = 0; ch < 2; ++ch)
            audio.copyFrom (ch, noteStart (n), note, ch, 0, noteLength);
    }
    return audio;
}

/** Cents from its target of each note's end, in a file with a given delay. */
std::vector<double> noteCents (const juce::AudioBuffer<float>& audio, int delay)
{
    std::vector<double> cents;
    for (size_t n = 0; n < std::size (line); ++n)
    {
        const int start = noteStart (n) + noteLength - measured + delay;
        const double hz = Measures::peakFrequency (audio.getReadPointer (0, start), measured, rate, 0.75 * line[n].targetHz,
                                                   1.25 * line[n].targetHz, 15);
        cents.push_back (Measures::cents (hz, line[n].targetHz));
    }
    return cents;
}

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

/** Renders with tuning on in C major at full amount, without humanize. */
RenderTool::RunResult renderTuned (const juce::File& in, const juce::File& out, const char* mode)
{
    return RenderTool::run ({ in.getFullPathName(), out.getFullPathName(), "--set", juce::String ("mode=") + mode, "--set",
                              "tuningOn=on", "--set", "tuningKey=C", "--set", "tuningScale=Major", "--set",
                              "tuningAmount=100%", "--set", "tuningHumanize=0%" });
}

using RenderTuning = ScratchFolder;
} // namespace

TEST_F (RenderTuning, AnOutOfTuneSungLineComesOutInTuneInLiveAndPost)
{
    const auto input = sungLine();
    const auto in = folder.getChildFile ("sung.wav");
    writeWavFile (in, input, rate, 32);
    const auto before = noteCents (input, 0);
    for (size_t n = 0; n < before.size(); ++n)
        ASSERT_NEAR (before[n], line[n].offCents, 0.5);

    for (const char* mode : { "LIVE", "POST" })
    {
        const auto out = folder.getChildFile (juce::String (mode) + ".wav");
        const auto result = renderTuned (in, out, mode);
        ASSERT_EQ (result.exitCode, 0) << result.output;
        const int latency = RenderTool::reportedLatency (result.output);
        ASSERT_GE (latency, 0) << result.output;

        const auto after = noteCents (readWav (out), latency);
        for (size_t n = 0; n < after.size(); ++n)
        {
            std::cout << "[ measure  ] " << mode << " note " << n << ": " << before[n] << " cents in, " << after[n] << " cents out\n";
            EXPECT_NEAR (after[n], 0.0, 5.0) << mode << " note " << n;
        }
    }
}

// A gain fault upstream hands the plug-in samples far beyond any signal, up to the largest float, while POST tunes the
// line. The render ends normally, every sample it writes is a number within the final clamp, and the notes after the
// fault come out in tune as before.
TEST_F (RenderTuning, SamplesFarBeyondAnySignalInPostLeaveTheLineInTune)
{
    auto input = sungLine();
    const int faultAt = noteStart (0) + (int) rate;
    for (int ch = 0; ch < 2; ++ch)
    {
        input.setSample (ch, faultAt, 1.0e20f);
        input.setSample (ch, faultAt + 7, -std::numeric_limits<float>::max());
        for (int i = 0; i < 64; ++i)
            input.setSample (ch, faultAt + 1000 + i, 1.0e30f);
    }
    const auto in = folder.getChildFile ("faulty.wav");
    writeWavFile (in, input, rate, 32);
    const auto out = folder.getChildFile ("post.wav");

    const auto result = renderTuned (in, out, "POST");
    ASSERT_EQ (result.exitCode, 0) << result.output;
    const auto output = readWav (out);
    ASSERT_EQ (output.getNumSamples(), input.getNumSamples());
    for (int ch = 0; ch < output.getNumChannels(); ++ch)
        for (int i = 0; i < output.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (output.getSample (ch, i)) && std::abs (output.getSample (ch, i)) <= 4.0f) << ch << " " << i;

    const auto after = noteCents (output, RenderTool::reportedLatency (result.output));
    for (size_t n = 1; n < after.size(); ++n)
        EXPECT_NEAR (after[n], 0.0, 5.0) << "note " << n;
}
