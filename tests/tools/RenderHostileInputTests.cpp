/*
 * Writes sound, damaged and awkward files into a scratch folder, runs corvane-render on them and
 * judges each run by its exit code, printed text, peak resident memory and the output left behind.
 * One helper forges a WAV header that claims more audio than follows, another reads back how many
 * frames a rendered file declares. The largest test first measures plain renders, then holds a
 * table of cases to that footprint plus a fixed allowance. The others compare two runs with each
 * other, or follow a refused state into the plug-in's log.
 */
#include <gtest/gtest.h>

#include "support/RenderTool.h"
#include "support/ScratchFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <map>
#include <sys/stat.h>

// corvane-render given files and arguments that a careless or hostile user might: damaged headers, devices, the
// input named as the output. Each is refused with a clear message, or rendered as far as the file holds; the
// input is never changed, nothing is written on a refusal, and memory stays bounded.

namespace
{
using RenderTool::run;

// Beyond the plug-in's own footprint at the rate it is prepared at (the track analyzers' captures hold a minute of
// audio, every page of it touched by preparation), room for the bounded state read (64 MiB) and the host's buffers.
constexpr long roomKb = 96 * 1024;

// A PCM WAV file whose header claims `claimedFrames` frames of mono 16-bit audio while it holds `heldFrames`; above
// what 32 bits of bytes can say, the header is RF64's.
void writeClaimingWav (const juce::File& file, double rate, int64_t claimedFrames, int heldFrames)
{
    // Two bytes per frame, so the switch to RF64 comes at 2^31 frames: 2^32 bytes is one more than
    // an unsigned 32-bit size can hold.
    const auto claimedBytes = (juce::uint64) claimedFrames * 2;
    const bool rf64 = claimedBytes > 0xffffffffu;
    juce::MemoryOutputStream out;
    out.write (rf64 ? "RF64" : "RIFF", 4);
    // The 36 counts what stands between this field and the audio: 4 bytes of WAVE, 24 of the fmt
    // chunk and 8 of the data chunk's header. A claim of 48000 frames thus gives 96036. Just below
    // the RF64 limit the sum can pass 32 bits, hence the clamp. In RF64 the field is all ones,
    // which sends a reader to the ds64 chunk for the size.
    out.writeInt (rf64 ? -1 : (int) std::min<juce::uint64> (claimedBytes + 36, 0xffffffffu));
    out.write ("WAVE", 4);
    if (rf64)
    {
        out.write ("ds64", 4);
        // The 28 bytes are three 64-bit counts and a 32-bit table length, which is zero here.
        out.writeInt (28);
        out.writeInt64 ((juce::int64) claimedBytes + 100); // the RIFF size
        out.writeInt64 ((juce::int64) claimedBytes);       // the data size
        out.writeInt64 (claimedFrames);
        out.writeInt (0);
    }
    out.write ("fmt ", 4);
    out.writeInt (16);
    out.writeShort (1); // PCM
    out.writeShort (1); // mono
    out.writeInt ((int) rate);
    out.writeInt ((int) rate * 2);
    out.writeShort (2);
    out.writeShort (16);
    out.write ("data", 4);
    // The claim goes in here, not the length of what follows; that mismatch is what the tests
    // need.
    out.writeInt (rf64 ? -1 : (int) (juce::uint32) claimedBytes);
    // Only the held frames are written, so the file ends before the data chunk it announces does.
    // With 0 held it is a header alone.
    for (int i = 0; i < heldFrames; ++i)
        out.writeShort ((short) (8000.0 * std::sin (i * 0.05)));
    file.replaceWithData (out.getData(), out.getDataSize());
}

// Returns the length the file's header declares, or -1 if the file is missing or is no readable
// WAV, so that both fail a comparison with an expected count.
int64_t framesIn (const juce::File& file)
{
    if (! file.existsAsFile())
        return -1;
    // The reader takes over the released stream; the true makes JUCE delete it as well when no
    // reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));
    return reader == nullptr ? -1 : reader->lengthInSamples;
}

using RenderHostileInput = ScratchFolder;
} // namespace

TEST_F (RenderHostileInput, EachCaseIsRefusedOrRenderedAsFarAsTheFileHolds)
{
    const auto voice = folder.getChildFile ("voice.wav");
    writeSineWav (voice, 48000.0, 2, 4800, 16);
    const auto voiceBytes = voice.loadFileAsString();
    const auto link = folder.getChildFile ("link.wav");
    // Without the link, the case that writes through it would name a new file and be rendered, so
    // its failure to appear ends the test here.
    ASSERT_TRUE (voice.createSymbolicLink (link, true));
    const auto directory = folder.getChildFile ("directory");
    directory.createDirectory();

    const auto huge = folder.getChildFile ("huge.wav"); // 2^31 frames claimed at 384 kHz, 4800 held
    // 2^31 frames are 2^32 bytes, so this header is RF64 too, although the frame count itself fits
    // in 32 unsigned bits.
    writeClaimingWav (huge, 384000.0, (int64_t) 1 << 31, 4800);
    const auto beyond32 = folder.getChildFile ("rf64.wav"); // RF64: 2^32 + 1000 frames claimed, 4800 held
    // Cut to 32 bits this count would be 1000, fewer than the 4800 frames held; the message
    // expected below has the full 4294968296.
    writeClaimingWav (beyond32, 384000.0, ((int64_t) 1 << 32) + 1000, 4800);
    const auto max32 = folder.getChildFile ("rf64max.wav"); // RF64: 2^32 - 1 frames claimed
    // The largest unsigned 32-bit count, which turns into -1 when it is taken as a signed 32-bit
    // int.
    writeClaimingWav (max32, 384000.0, ((int64_t) 1 << 32) - 1, 4800);
    const auto hollow = folder.getChildFile ("hollow.wav"); // frames claimed, none held
    writeClaimingWav (hollow, 48000.0, 48000, 0);
    const auto pipe = folder.getChildFile ("pipe.wav"); // a FIFO no one writes: opening it would wait for ever
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0644), 0);

    const auto out = folder.getChildFile ("out.wav");
    const auto path = [] (const juce::File& file)
    { return file.getFullPathName(); };

    // One command line and its expected result. Exit code 0 goes with a frame count to be found in
    // the output, 1 with a refusal, whose framesWritten is -1.
    struct Case
    {
        const char* what;
        juce::StringArray arguments;
        int exitCode;
        const char* messagePart;
        int64_t framesWritten; // -1: nothing may be written
        double rate = 48000.0; // the rate the header gives, which the plug-in is prepared at
    };
    // The same-file cases reach voice.wav by its own name, by a link and through directory/.., so
    // comparing path strings would miss some of them. The values 3,5 and 1/2 and 2 3 each begin
    // with a valid number: a parser that stops at the first odd character would take them as 3, 1
    // and 2. /dev/zero never ends, so reading a state from it has to stop at a limit.
    const Case cases[] = {
        { "claim of 2^31 frames", { path (huge), path (out) }, 0, "claims 2147483648 sample frames but the file holds 4800", 4800, 384000.0 },
        { "RF64 claim beyond 32 bits", { path (beyond32), path (out) }, 0, "claims 4294968296 sample frames", 4800, 384000.0 },
        { "RF64 claim of 2^32 - 1", { path (max32), path (out) }, 0, "rendered 4800 samples", 4800, 384000.0 },
        { "claim with nothing held", { path (hollow), path (out) }, 1, "holds none", -1 },
        { "state from a device", { path (voice), path (out), "--state", "/dev/zero" }, 1, "holds more than", -1 },
        { "state from a directory", { path (voice), path (out), "--state", path (directory) }, 1, "is a directory", -1 },
        { "output is the input", { path (voice), path (voice) }, 1, "is the same file as", -1 },
        { "output is a link to the input", { path (voice), path (link) }, 1, "is the same file as", -1 },
        { "output through another path", { path (voice), path (directory) + "/../voice.wav" }, 1, "is the same file as", -1 },
        { "output is a directory", { path (voice), path (directory) }, 1, "is a directory", -1 },
        { "state saved over the input", { path (voice), path (out), "--save-state", path (voice) }, 1, "is the same file as", -1 },
        { "state from a named pipe", { path (voice), path (out), "--state", path (pipe) }, 1, "is a named pipe", -1 },
        { "input from a named pipe", { path (pipe), path (out) }, 1, "is a named pipe", -1 },
        { "state saved into a missing folder", { path (voice), path (out), "--save-state", path (directory) + "/missing/s.state" }, 1, "will not write the state: the folder", -1 },
        { "state saved where no file can be made", { path (voice), path (out), "--save-state", "/proc/corvane.state" }, 1, "write the state", -1 },
        { "a word for a number", { path (voice), path (out), "--set", "inputGainDb=abc" }, 1, "\"abc\" is not a number for parameter inputGainDb (-24.0 dB to 24.0 dB)", -1 },
        { "a letter before a number", { path (voice), path (out), "--set", "inputGainDb=x5" }, 1, "is not a number for parameter inputGainDb", -1 },
        { "no number at all", { path (voice), path (out), "--set", "limiterCeilingDb=" }, 1, "is not a number for parameter limiterCeilingDb", -1 },
        { "a decimal comma", { path (voice), path (out), "--set", "inputGainDb=3,5" }, 1, "\"3,5\" is not a number for parameter inputGainDb (-24.0 dB to 24.0 dB)", -1 },
        { "a fraction", { path (voice), path (out), "--set", "inputGainDb=1/2" }, 1, "\"1/2\" is not a number for parameter inputGainDb", -1 },
        { "two numbers", { path (voice), path (out), "--set", "inputGainDb=2 3" }, 1, "\"2 3\" is not a number for parameter inputGainDb", -1 },
    };
    // The plug-in's own footprint at each rate: a short, sound file rendered at that rate.
    std::map<double, long> footprintKb;
    // Each rate used in the table has to be measured here: for another one, operator[] would
    // insert a footprint of 0 and leave that case only the allowance.
    for (const double rate : { 48000.0, 384000.0 })
    {
        const auto plain = writeSineWav (folder.getChildFile ("plain.wav"), rate, 1, 4800, 16);
        footprintKb[rate] = run ({ path (plain), path (out) }).peakResidentKb;
    }

    for (const auto& c : cases)
    {
        // A file from the footprint runs or the previous case could otherwise pass for this one's
        // output, or fail a refusal that wrote nothing.
        out.deleteFile();
        const auto result = run (c.arguments);
        EXPECT_EQ (result.exitCode, c.exitCode) << c.what << ": " << result.output;
        EXPECT_TRUE (result.output.contains (c.messagePart)) << c.what << ": " << result.output;
        // Catches buffers sized by the claim: 2^31 mono frames as floats would take 8 GiB, against
        // an allowance of 96 MiB.
        EXPECT_LT (result.peakResidentKb, footprintKb[c.rate] + roomKb) << c.what;
        EXPECT_EQ (voice.loadFileAsString(), voiceBytes) << c.what << ": the input changed";
        EXPECT_TRUE (directory.isDirectory()) << c.what;
        // A refusal is held to existence rather than length, so that an empty or half-written file
        // fails as well.
        if (c.framesWritten < 0)
            EXPECT_FALSE (out.exists()) << c.what;
        else
            EXPECT_EQ (framesIn (out), c.framesWritten) << c.what;
    }
}

// Renders 1 s and 40 s of audio and compares the peaks, so that the plug-in's own footprint,
// present in both, drops out.
TEST_F (RenderHostileInput, MemoryDoesNotGrowWithTheLengthOfTheFile)
{
    const auto shortFile = folder.getChildFile ("short.wav"), longFile = folder.getChildFile ("long.wav");
    writeSineWav (shortFile, 48000.0, 2, 48000, 16);
    writeSineWav (longFile, 48000.0, 2, 40 * 48000, 16); // 15 MB as float samples in memory
    const auto shortRun = run ({ shortFile.getFullPathName(), folder.getChildFile ("a.wav").getFullPathName() });
    const auto longRun = run ({ longFile.getFullPathName(), folder.getChildFile ("b.wav").getFullPathName() });
    // A run that failed early could use little memory and make the comparison meaningless.
    ASSERT_EQ (shortRun.exitCode, 0) << shortRun.output;
    ASSERT_EQ (longRun.exitCode, 0) << longRun.output;
    // Holding the whole long file would add about 14600 kB over the short one (1872000 more frames
    // of 8 bytes). The 6144 kB allowed leave room for variation between runs and stay well below
    // that.
    EXPECT_LT (longRun.peakResidentKb - shortRun.peakResidentKb, 6 * 1024)
        << "short " << shortRun.peakResidentKb << " kB, long " << longRun.peakResidentKb << " kB";
    // Shows that the low peak was not reached by rendering only part of the file.
    EXPECT_EQ (framesIn (folder.getChildFile ("b.wav")), 40 * 48000);
}

TEST_F (RenderHostileInput, RealtimeRenderIsPacedAndSoundsAsTheOfflineOne)
{
    const auto in = folder.getChildFile ("in.wav");
    writeSineWav (in, 48000.0, 2, 24000, 16);
    const auto offline = folder.getChildFile ("offline.wav"), realtime = folder.getChildFile ("realtime.wav");

    // Both times span the whole run, start-up included, so they are an upper measure of the
    // rendering itself.
    auto started = juce::Time::getMillisecondCounterHiRes();
    const auto offlineRun = run ({ in.getFullPathName(), offline.getFullPathName() });
    const auto offlineMs = juce::Time::getMillisecondCounterHiRes() - started;
    started = juce::Time::getMillisecondCounterHiRes();
    const auto realtimeRun = run ({ in.getFullPathName(), realtime.getFullPathName(), "--realtime" });
    const auto realtimeMs = juce::Time::getMillisecondCounterHiRes() - started;

    ASSERT_EQ (offlineRun.exitCode, 0) << offlineRun.output;
    ASSERT_EQ (realtimeRun.exitCode, 0) << realtimeRun.output;
    EXPECT_TRUE (offlineRun.output.contains ("offline")) << offlineRun.output;
    EXPECT_TRUE (realtimeRun.output.contains ("at real time")) << realtimeRun.output;
    // 24000 frames at 48 kHz last 500 ms, so the bound leaves 20 ms of slack. There is no upper
    // bound, since a busy machine may take longer.
    EXPECT_GE (realtimeMs, 480.0) << "half a second of audio played at real time; offline took " << offlineMs << " ms";
    EXPECT_EQ (offline.loadFileAsString(), realtime.loadFileAsString());
}

TEST_F (RenderHostileInput, AnEmptyStateFileIsRefusedByThePlugInAndLogged)
{
    const auto in = folder.getChildFile ("in.wav");
    writeSineWav (in, 48000.0, 2, 4800, 16);
    const auto empty = folder.getChildFile ("empty.state");
    // The file exists and can be opened, so the refusal has to come from its content and not from
    // its path.
    empty.create();
    const auto out = folder.getChildFile ("out.wav");

    // The log is looked for in the scratch folder below, so TMPDIR has to point there.
    const auto result = run ({ in.getFullPathName(), out.getFullPathName(), "--state", empty.getFullPathName() },
                             { "TMPDIR=" + folder.getFullPathName(), "CORVANE_LOAD_LOG=1", "CORVANE_DEMO=0" });
    EXPECT_EQ (result.exitCode, 1) << result.output;
    EXPECT_TRUE (result.output.contains ("the plug-in refused the state file: Rejected empty state data")) << result.output;
    EXPECT_FALSE (out.exists());
    const auto log = folder.getChildFile ("Corvane_load.log").loadFileAsString();
    // The count of 0 shows that the empty block reached the plug-in and was not turned away before
    // it. A missing log reads as an empty string and fails both checks.
    EXPECT_TRUE (log.contains ("setStateInformation: begin bytes=0")) << log;
    EXPECT_TRUE (log.contains ("setStateInformation: Rejected empty state data")) << log;
}
