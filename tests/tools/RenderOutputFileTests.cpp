/*
 * Puts each kind of file system object in turn where corvane-render is told to write, runs it, and
 * checks the exit code, the message, what kind of object is there afterwards and that no temporary
 * stays behind. The same table serves for the audio output and for the saved state. Two further
 * tests cover file names at the length limit and a render that is stopped by a signal while
 * another writes into the same folder.
 */
#include <gtest/gtest.h>

#include "support/RenderTool.h"
#include "support/ScratchFolder.h"

#include <functional>
#include <sys/stat.h>
#include <thread>

// What corvane-render writes its output and its state over: a regular file or what a link to one leads to, and
// nothing else; its temporaries beside them, which no other render takes away.

namespace
{
using RenderOutputFile = ScratchFolder;

// The pointer leads into the string held by the juce::File itself, so it is good only as long as
// that object lives.
const char* path (const juce::File& file)
{
    return file.getFullPathName().toRawUTF8();
}

// The file type bits of what stands at the path itself, or 0 if nothing does. lstat does not
// follow links, so a link shows as S_IFLNK whatever it leads to.
mode_t kindAt (const juce::File& file)
{
    struct stat info
    {
    };
    return ::lstat (path (file), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}
} // namespace

TEST_F (RenderOutputFile, OnlyARegularFileOrALinkToOneIsWrittenAsTheOutputOrTheState)
{
    const auto in = writeSineWav (folder.getChildFile ("in.wav"), 48000.0, 1, 4800);
    const auto linked = folder.getChildFile ("linked");
    struct stat nullDevice
    {
    };
    // The device numbers of /dev/null are borrowed for the device node made below.
    ASSERT_EQ (::stat ("/dev/null", &nullDevice), 0);

    // One kind of object: make puts it at the given path, refusal is the text that must follow the
    // path in the message, and kindAfter is what must stand there after the run.
    struct Kind
    {
        const char* what;
        std::function<void (const juce::File&)> make;
        const char* refusal; // nullptr: written
        mode_t kindAfter;
    };
    // The link to /proc/self/fd/1 is resolved by the process that opens it, so in the render it
    // means the render's own standard output, which is a pipe here, and not the test's.
    const Kind kinds[] = {
        { "new file", [] (const juce::File&) {}, nullptr, S_IFREG },
        { "regular file", [] (const juce::File& f)
          { f.replaceWithText ("old"); },
          nullptr, S_IFREG },
        { "link to a regular file", [&] (const juce::File& f)
          { linked.replaceWithText ("old") && linked.createSymbolicLink (f, true); },
          nullptr, S_IFLNK },
        { "named pipe", [] (const juce::File& f)
          { ::mkfifo (path (f), 0644); },
          " is a named pipe", S_IFIFO },
        { "device node", [&] (const juce::File& f)
          { ::mknod (path (f), S_IFCHR | 0666, nullDevice.st_rdev); },
          " is a device", S_IFCHR },
        { "link to its own standard output", [] (const juce::File& f)
          { juce::File ("/proc/self/fd/1").createSymbolicLink (f, true); },
          " is a link to a named pipe", S_IFLNK },
        { "directory", [] (const juce::File& f)
          { f.createDirectory(); },
          " is a directory", S_IFDIR },
    };
    const auto target = folder.getChildFile ("target");
    for (const bool asState : { false, true })
        for (const auto& kind : kinds)
        {
            const auto what = juce::String (asState ? "state as " : "output as ") + kind.what;
            kind.make (target);
            // The new file case also has nothing at the path yet, so the kind is asked for too;
            // otherwise that case would be skipped.
            if (kindAt (target) == 0 && kind.kindAfter == S_IFCHR)
                continue; // making a device node takes the right to
            // When the target is the state, the audio goes to an ordinary file, so a refusal can
            // only be about the state.
            const auto out = asState ? folder.getChildFile ("out.wav") : target;
            juce::StringArray arguments { in.getFullPathName(), out.getFullPathName() };
            if (asState)
                arguments.addArray ({ "--save-state", target.getFullPathName() });

            const auto result = RenderTool::run (arguments);
            if (kind.refusal == nullptr)
            {
                EXPECT_EQ (result.exitCode, 0) << what << ": " << result.output;
                // Through a link the data must land in the file it leads to, and the link itself
                // must stay.
                const auto written = kind.kindAfter == S_IFLNK ? linked : target;
                EXPECT_EQ (kindAt (written), S_IFREG) << what;
                // The old content is 3 bytes, so a file left as it was fails this.
                EXPECT_GT (written.getSize(), 100) << what << ": not written";
            }
            else
            {
                EXPECT_EQ (result.exitCode, 1) << what << ": " << result.output;
                const auto message = juce::String ("will not write the ") + (asState ? "state: " : "output: ") + target.getFullPathName() + kind.refusal;
                EXPECT_TRUE (result.output.contains (message)) << what << ": " << result.output;
                // Matters for the state cases, where out.wav is the audio output: the state's path
                // has to be refused before any audio is written.
                EXPECT_FALSE (folder.getChildFile ("out.wav").exists()) << what << ": rendered although refused";
            }
            EXPECT_EQ (kindAt (target), kind.kindAfter) << what;

            ::unlink (path (target));
            ::rmdir (path (target));
            // Unlinking the target removed only the link, so the file behind it has to go
            // separately.
            linked.deleteFile();
            folder.getChildFile ("out.wav").deleteFile();
            // The one entry left is in.wav. A forgotten temporary would make it 2.
            EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << what << ": something was left";
        }
}

TEST_F (RenderOutputFile, NamesOfEveryLengthTheFileSystemTakesAreWritten)
{
    const auto in = writeSineWav (folder.getChildFile ("in.wav"), 48000.0, 1, 4800);
    const auto out = folder.getChildFile (juce::String::repeatedString ("o", 251) + ".wav"); // 255 bytes
    // 249 letters and 6 of the extension make 255 bytes as well. A temporary named by adding to
    // either name would be too long for the file system.
    const auto state = folder.getChildFile (juce::String::repeatedString ("s", 249) + ".state");

    const auto result = RenderTool::run ({ in.getFullPathName(), out.getFullPathName(), "--save-state", state.getFullPathName() });
    EXPECT_EQ (result.exitCode, 0) << result.output;
    // Four bytes for each of the 4800 mono frames, and a header on top.
    EXPECT_GT (out.getSize(), 4800 * 4);
    EXPECT_GT (state.getSize(), 0);
}

// A render stopped (as Ctrl-Z stops it) for longer than the age at which leftovers are cleared keeps its temporary
// while a second render into the same folder runs, and completes its output once it goes on.
TEST_F (RenderOutputFile, ARenderPausedPastTheSweepAgeKeepsItsTemporaryAndCompletes)
{
    const auto in = writeSineWav (folder.getChildFile ("in.wav"), 48000.0, 1, 4 * 48000);
    const auto first = folder.getChildFile ("first.wav"), second = folder.getChildFile ("second.wav");

    // At real time the 4 s of audio keep the render busy long enough to be stopped midway.
    const auto paused = RenderTool::start ({ in.getFullPathName(), first.getFullPathName(), "--realtime" });
    ASSERT_GE (paused.output, 0);
    juce::Array<juce::File> temporaries;
    // Looks every 50 ms, for 30 s at most, and goes on as soon as the temporary appears.
    for (int wait = 0; wait < 600 && temporaries.isEmpty(); ++wait)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        temporaries = folder.findChildFiles (juce::File::findFiles, false, "*.corvane-tmp");
    }
    ::kill (paused.pid, SIGSTOP);
    ASSERT_EQ (temporaries.size(), 1) << "the first render made no temporary";
    // Setting the time back stands in for a real wait of five minutes. It comes after the stop, as
    // a running render could write again and renew the time.
    temporaries[0].setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (5));

    const auto secondRun = RenderTool::run ({ in.getFullPathName(), second.getFullPathName() });
    EXPECT_EQ (secondRun.exitCode, 0) << secondRun.output;
    EXPECT_TRUE (temporaries[0].exists()) << "the second render took the paused one's temporary";

    ::kill (paused.pid, SIGCONT);
    // The render has to be continued first, since a stopped process would never exit and give its
    // result.
    const auto firstRun = RenderTool::finish (paused);
    EXPECT_EQ (firstRun.exitCode, 0) << firstRun.output;
    EXPECT_TRUE (firstRun.output.contains ("rendered 192000 samples")) << firstRun.output;
    EXPECT_GT (first.getSize(), 4 * 48000 * 4);
    EXPECT_TRUE (folder.findChildFiles (juce::File::findFiles, false, "*.corvane-tmp").isEmpty());
}
