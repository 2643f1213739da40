/*
 * Runs the command-line renderer as a user would and judges it by its exit code, its printed text
 * and the files it leaves. Apart from the query for plugin information, the tests write a WAV into
 * the fixture's folder, pass its path with options to run, then inspect the output file. The exit
 * code is asserted before a successful render's output is opened, so a failed run shows the tool's
 * own message. Inputs are generated signals with fixed seeds or formulas, which is what allows
 * exact comparisons between renders.
 */
#include <gtest/gtest.h>

#include "platform/StagedFile.h"
#include "support/RenderTool.h"
#include "support/ScratchFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
using RenderTool::run;

using RenderCli = ScratchFolder;
} // namespace

TEST_F (RenderCli, InfoIsOneJsonObject)
{
    const auto result = run ({ "--info" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    // Text that does not parse gives a void value, so the isObject assertion stops the test before
    // the lookups and shows what was printed.
    const auto info = juce::JSON::parse (result.output);
    ASSERT_TRUE (info.isObject()) << result.output;
    EXPECT_EQ (info["name"].toString(), "Corvane");
    // The counts are pinned exactly, so adding a parameter or a bus layout means changing them
    // here; latency and tail are only held to be non-negative.
    EXPECT_EQ ((int) info["parameters"], 200);
    EXPECT_EQ ((int) info["programs"], 1);
    EXPECT_EQ (info["firstProgramName"].toString(), "Default");
    EXPECT_GE ((int) info["latencySamples"], 0);
    EXPECT_GE ((double) info["tailSeconds"], 0.0);
    ASSERT_TRUE (info["busLayouts"].isArray());
    EXPECT_EQ (info["busLayouts"].size(), 4);
}

TEST_F (RenderCli, RenderKeepsLengthRateAndChannels)
{
    struct Case
    {
        double rate;
        int channels, samples;
        const char* block;
    };
    // Two of the lengths do not divide by their block size: 10000 is 39 blocks of 256 and 16
    // samples, 4801 is 9 blocks of 512 and 193. The output must neither drop that remainder nor be
    // padded to a full block. The lengths all differ, so an out.wav left by the previous case
    // would fail too.
    for (const auto& c : { Case { 44100.0, 1, 10000, "256" }, Case { 48000.0, 2, 4801, "512" }, Case { 96000.0, 2, 3000, "1000" } })
    {
        const auto in = writeSineWav (folder.getChildFile ("in.wav"), c.rate, c.channels, c.samples);
        const auto out = folder.getChildFile ("out.wav");
        const auto result = run ({ in.getFullPathName(), out.getFullPathName(), "--block", c.block, "--set", "mode=LIVE",
                                   "--set", "inputGainDb=-3", "--start", "1.5" });
        ASSERT_EQ (result.exitCode, 0) << result.output;
        EXPECT_TRUE (result.output.contains ("latency")) << result.output;

        juce::WavAudioFormat wav;
        // The release hands the stream to createReaderFor, where the reader owns it on success and
        // the true argument deletes it on failure.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (out.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->sampleRate, c.rate);
        EXPECT_EQ ((int) reader->numChannels, c.channels);
        EXPECT_EQ ((int) reader->lengthInSamples, c.samples);
    }
}

TEST_F (RenderCli, BadInputGetsAnErrorAndNoOutputFile)
{
    const auto in = writeSineWav (folder.getChildFile ("in.wav"), 48000.0, 2, 1000);
    const auto notAudio = folder.getChildFile ("notes.wav");
    notAudio.replaceWithText ("this is not audio");
    // The cases share this path because none of them may create it; a file left by one would fail
    // the later ones as well.
    const auto out = folder.getChildFile ("out.wav");

    struct Case
    {
        const char* what;
        juce::StringArray arguments;
        const char* messagePart;
    };
    // Each message part is a fragment that names the cause, so a run that fails for another reason
    // does not pass. The start of 1e300 is a valid finite number and must be refused by its range,
    // not by its syntax.
    const Case cases[] = {
        { "unknown option", { in.getFullPathName(), out.getFullPathName(), "--frobnicate" }, "unknown option" },
        { "missing output", { in.getFullPathName() }, "expected an input and an output" },
        { "bad block size", { in.getFullPathName(), out.getFullPathName(), "--block", "0" }, "--block" },
        { "start beyond range", { in.getFullPathName(), out.getFullPathName(), "--start", "1e300" }, "--start" },
        { "missing input", { folder.getChildFile ("none.wav").getFullPathName(), out.getFullPathName() }, "not found" },
        { "not audio", { notAudio.getFullPathName(), out.getFullPathName() }, "not a readable audio file" },
        { "unknown parameter", { in.getFullPathName(), out.getFullPathName(), "--set", "warpDrive=1" }, "unknown parameter" },
        { "unknown choice", { in.getFullPathName(), out.getFullPathName(), "--set", "mode=TURBO" }, "names no item of parameter mode" },
        { "unknown switch word", { in.getFullPathName(), out.getFullPathName(), "--set", "globalBypass=maybe" }, "names no item" },
        { "missing state file", { in.getFullPathName(), out.getFullPathName(), "--state", "/nonexistent/state.bin" }, "state file" },
    };
    for (const auto& c : cases)
    {
        const auto result = run (c.arguments);
        EXPECT_NE (result.exitCode, 0) << c.what;
        EXPECT_TRUE (result.output.contains (c.messagePart)) << c.what << ": " << result.output;
        EXPECT_FALSE (out.exists()) << c.what;
    }
}

TEST_F (RenderCli, SavedStateRendersTheSameAsTheSettingsItCameFrom)
{
    const auto in = writeSineWav (folder.getChildFile ("in.wav"), 48000.0, 2, 9600);
    const auto direct = folder.getChildFile ("direct.wav");
    const auto restored = folder.getChildFile ("restored.wav");
    const auto plain = folder.getChildFile ("plain.wav");
    const auto state = folder.getChildFile ("state.bin");

    auto result = run ({ in.getFullPathName(), direct.getFullPathName(), "--set", "inputGainDb=-6", "--set", "mode=LIVE",
                         "--save-state", state.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    ASSERT_GT (state.getSize(), 0);
    // No settings are passed here, so both the gain and the mode have to come from the state file.
    result = run ({ in.getFullPathName(), restored.getFullPathName(), "--state", state.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    // The control render keeps the mode and leaves out the gain, so its difference from the direct
    // one shows the gain alone. Without it, a gain that had no effect would let the restored
    // render match trivially.
    result = run ({ in.getFullPathName(), plain.getFullPathName(), "--set", "mode=LIVE" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    auto read = [] (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        return audio;
    };
    const auto a = read (direct), b = read (restored), c = read (plain);
    float restoredDifference = 0.0f, settingsDifference = 0.0f;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            // The loops use the first buffer's size for all three, which relies on the renders
            // keeping the length and channels of their common input.
            restoredDifference = std::max (restoredDifference, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
            settingsDifference = std::max (settingsDifference, std::abs (a.getSample (ch, i) - c.getSample (ch, i)));
        }
    EXPECT_EQ (restoredDifference, 0.0f);
    EXPECT_GT (settingsDifference, 0.05f) << "the saved input gain must make an audible difference";

    const auto garbage = folder.getChildFile ("garbage.bin");
    // The text opens with the magic of a real state, so the rejection must come from what follows.
    // Read as the little-endian length that framedStateBlock writes there, " not" would be
    // 1953459744, with only 8 bytes left.
    garbage.replaceWithText ("VC2! not a state");
    result = run ({ in.getFullPathName(), folder.getChildFile ("g.wav").getFullPathName(), "--state", garbage.getFullPathName() });
    EXPECT_NE (result.exitCode, 0) << "a rejected state is an error for the command-line host";
}

TEST_F (RenderCli, ParametersReadTheirOwnTexts)
{
    const auto in = writeSineWav (folder.getChildFile ("in.wav"), 48000.0, 2, 4800);
    for (const char* setting : { "tapeBias=CAL", "tapeBias=UNDER 35%", "tapeBias=OVER 20%", "inputGainDb=-3.5 dB", "inputHpfHz=2.5k",
                                 "micPreType=solid state" })
    {
        const auto out = folder.getChildFile ("out.wav");
        // The path is reused, so the old file has to go first or the existence check could pass on
        // an earlier setting's render.
        out.deleteFile();
        const auto result = run ({ in.getFullPathName(), out.getFullPathName(), "--set", setting });
        EXPECT_EQ (result.exitCode, 0) << setting << ": " << result.output;
        EXPECT_TRUE (out.existsAsFile()) << setting;
    }
}

TEST_F (RenderCli, AnalysesTheInputAsTheTracksMediaBeforeRendering)
{
    const auto in = writeWavFile (folder.getChildFile ("in.wav"), Signals::speechLikeBursts (2, 48000 * 4, 48000.0, 3), 48000.0);
    const auto out = folder.getChildFile ("out.wav");

    const auto result = run ({ in.getFullPathName(), out.getFullPathName(), "--analyse", "room,noise", "--start", "2" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("room analysis: ")) << result.output;
    EXPECT_TRUE (result.output.contains ("noise analysis: 1 region(s)")) << result.output;
    EXPECT_FALSE (result.output.contains ("breath analysis")) << result.output;
    EXPECT_TRUE (out.existsAsFile());

    // The lists fail in different ways: an unknown name after a valid one, nothing at all, and
    // empty items after a valid name. The output file is not checked because the successful run
    // above already made it.
    for (const auto* analyses : { "room,tone", "", "click,," })
    {
        const auto refused = run ({ in.getFullPathName(), out.getFullPathName(), "--analyse", analyses });
        EXPECT_EQ (refused.exitCode, 2) << analyses;
        EXPECT_TRUE (refused.output.contains ("--analyse takes breath, room, noise or click")) << refused.output;
    }
}

// An offline export gives the same file every time, also when the analyses ran just before it: nothing that another
// thread does at a moment of its own may reach the rendered samples. The take is long enough for the processor's
// timer to tick many times while it renders.
TEST_F (RenderCli, OfflineRenderAfterAnAnalysisIsRepeatable)
{
    constexpr double rate = 48000.0;
    constexpr int samples = 48000 * 20;
    auto take = Signals::speechLikeBursts (2, samples, rate, 7);
    // The pauses between the bursts are exact zeros; the hiss puts a steady noise of at most 0.01
    // into them and under the syllables.
    const auto hiss = Signals::noise (11, 2, samples, 0.01f);
    for (int ch = 0; ch < take.getNumChannels(); ++ch)
        take.addFrom (ch, 0, hiss, ch, 0, samples);
    const auto in = writeWavFile (folder.getChildFile ("in.wav"), take, rate);

    std::vector<juce::File> outputs;
    for (int render = 0; render < 3; ++render)
    {
        outputs.push_back (folder.getChildFile ("out" + juce::String (render) + ".wav"));
        const auto result = run ({ in.getFullPathName(), outputs.back().getFullPathName(), "--set", "cleanOn=On", "--set",
                                   "cleanDenoiseAmount=80", "--analyse", "noise" });
        ASSERT_EQ (result.exitCode, 0) << result.output;
        // Without this, renders whose analysis found nothing would agree with each other and prove
        // little.
        ASSERT_TRUE (result.output.contains ("noise analysis: 1 region(s)")) << result.output;
    }
    // The comparison covers whole files, header included, so a single differing bit in any sample
    // fails.
    for (size_t render = 1; render < outputs.size(); ++render)
        EXPECT_TRUE (outputs[render].hasIdenticalContentTo (outputs[0])) << "render " << render << " differs from the first";
}

// A render that died leaves its hidden temporary beside the output; the next render into that folder clears it once no
// render can still be writing it, and writes its own output whole.
TEST_F (RenderCli, ATemporaryLeftByARenderThatDiedIsCleared)
{
    const auto in = writeSineWav (folder.getChildFile ("in.wav"), 48000.0, 2, 4800);
    const auto out = folder.getChildFile ("out.wav");
    const auto leftBehind = [&out] (juce::RelativeTime age)
    {
        // The name comes from the helper itself, so the two leftovers look like real temporaries.
        // The StagedFile is gone at the end of this statement and the file is written only
        // afterwards, so no object owns it, as after a render that died.
        const auto file = StagedFile::beside (out).getFile();
        EXPECT_TRUE (file.replaceWithText ("RIFF"));
        // The age is set after the write, which would otherwise make the file look new.
        file.setLastModificationTime (juce::Time::getCurrentTime() - age);
        return file;
    };
    const auto stale = leftBehind (juce::RelativeTime::minutes (5));
    const auto busy = leftBehind (juce::RelativeTime::seconds (1));

    const auto result = run ({ in.getFullPathName(), out.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_FALSE (stale.exists());
    EXPECT_TRUE (busy.exists()) << "another render may still be writing it";
    // The exact count also proves that this render's own temporary is gone.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 3) << "in.wav, out.wav and the busy temporary";
    // The samples alone take 4800 x 2 x 4 = 38400 bytes as 32-bit values, and the header must come
    // on top.
    EXPECT_GT (out.getSize(), 4800 * 2 * 4);
}

TEST_F (RenderCli, PrintsLoudnessAndTruePeakInAndOutAndWritesAFloatFileReadersTakeWithoutComplaint)
{
    // The loudness reference tone, a stereo 997 Hz sine at -23 dBFS: -23 LUFS and -23 dBTP, in and out with every
    // section off, in LIVE (no latency, no oversampling: the samples come out as they went in).
    const auto tone = Signals::sine (2, 4 * 48000, 997.0, 48000.0, juce::Decibels::decibelsToGain (-23.0f));
    // A sine peaking at -23 dBFS has a mean square of about -26 dB in each channel, and the two
    // channels add up to -23. Writing 32 bits keeps the float samples unrounded, which the exact
    // comparison below needs.
    const auto in = writeWavFile (folder.getChildFile ("in.wav"), tone, 48000.0, 32);
    const auto out = folder.getChildFile ("out.wav");
    const auto result = run ({ in.getFullPathName(), out.getFullPathName(), "--set", "mode=LIVE" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("input:  -23.0 LUFS integrated, -23.0 dBTP true peak\n")) << result.output;
    EXPECT_TRUE (result.output.contains ("output: -23.0 LUFS integrated, -23.0 dBTP true peak\n")) << result.output;

    // A format other than integer PCM states its extension size (18-byte format chunk) and its frame count (fact).
    juce::MemoryBlock bytes;
    ASSERT_TRUE (out.loadFileAsData (bytes));
    const auto* b = static_cast<const uint8_t*> (bytes.getData());
    // Each byte is widened to unsigned before its shift; as a plain int, a high top byte would be
    // shifted into the sign bit.
    const auto word = [b] (int at)
    { return (uint32_t) b[at] | (uint32_t) b[at + 1] << 8 | (uint32_t) b[at + 2] << 16 | (uint32_t) b[at + 3] << 24; };
    const auto half = [b] (int at)
    { return (uint32_t) b[at] | (uint32_t) b[at + 1] << 8; };
    // The fixed layout is 12 bytes of RIFF header, 8 + 18 of format chunk, 8 + 4 of fact and 8 of
    // data header, 58 in all. The offsets below follow from it: fact starts at 38, data at 50.
    ASSERT_GE (bytes.getSize(), (size_t) 58);
    EXPECT_EQ (juce::String ((const char*) b + 12, 4), "fmt ");
    EXPECT_EQ (word (16), 18u);
    EXPECT_EQ (half (20), 3u); // IEEE float
    EXPECT_EQ (half (36), 0u); // no extension
    EXPECT_EQ (juce::String ((const char*) b + 38, 4), "fact");
    EXPECT_EQ (word (46), (uint32_t) tone.getNumSamples());
    EXPECT_EQ (juce::String ((const char*) b + 50, 4), "data");
    // Two channels of 4 bytes make 8 per frame, so 192000 frames take 1536000 bytes.
    EXPECT_EQ (word (54), (uint32_t) tone.getNumSamples() * 8);
    // The RIFF size leaves out its own field and the four letters before it.
    EXPECT_EQ (word (4) + 8, (uint32_t) bytes.getSize());

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (out.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    juce::AudioBuffer<float> audio (2, tone.getNumSamples());
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    // Every 997th frame is compared, 193 in each channel. One step moves the tone on by about
    // 20.71 cycles, so the checks fall on different phases, and the assertion stops at the first
    // mismatch.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.getNumSamples(); i += 997)
            ASSERT_EQ (audio.getSample (ch, i), tone.getSample (ch, i)) << ch << ", " << i;

    juce::ChildProcess soxi;
    if (soxi.start (juce::StringArray { "soxi", out.getFullPathName() }))
    {
        // The output holds the error stream as well as the standard one, so warnings printed to
        // either are seen.
        const auto said = soxi.readAllProcessOutput();
        EXPECT_EQ (soxi.getExitCode(), 0u) << said;
        EXPECT_FALSE (said.contains ("WARN")) << said;
    }
}
