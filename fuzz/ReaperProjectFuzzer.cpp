// Feeds arbitrary bytes to the REAPER project reader as a saved project's contents.
//
// The first input byte chooses the host's track name (none, "Vox", "lead vox" or "Corvane"); the rest is the
// project file, decoded the way a project read from disk is. The project's folder holds a few media files, a
// folder and a FIFO named like media, so relative paths can resolve. Whatever the text, every item that comes
// back must name a regular file and have usable timing, the items must be sorted by position, and the log must
// stay bounded.

#include "dsp/clean/ReaperIntegration.h"

#include "platform/FileStatus.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sys/stat.h>

namespace
{
struct ProjectFolder
{
    ProjectFolder()
    {
        for (const auto* name : { "a.wav", "b.wav", "sub dir/c.wav" })
        {
            folder.getChildFile (name).getParentDirectory().createDirectory();
            folder.getChildFile (name).replaceWithText ("RIFF");
        }
        folder.getChildFile ("dir.wav").createDirectory();
        ::mkfifo (folder.getChildFile ("pipe.wav").getFullPathName().toRawUTF8(), 0600);
    }

    ~ProjectFolder() { folder.deleteRecursively(); }

    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("corvane-fuzz-reaper-" + juce::Uuid().toString());
};

[[noreturn]] void fail (const juce::String& what)
{
    std::cerr << what << "\n";
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const ProjectFolder project;
    if (size == 0)
        return 0;

    const char* trackNames[] = { "", "Vox", "lead vox", "Corvane" };
    const juce::String trackName (trackNames[data[0] % 4]);
    // The text is read from a block of its own, aligned as a file's contents are: a UTF-16 project is read two bytes
    // at a time, and the input's second byte may sit at an odd address.
    const juce::MemoryBlock contents (data + 1, size - 1);
    const auto text = juce::String::createStringFromData (contents.getData(), (int) contents.getSize());

    ReaperIntegration::LookupLog log;
    const auto media = ReaperIntegration::parseProjectText (text, project.folder, log, trackName);

    for (size_t i = 0; i < media.size(); ++i)
    {
        const auto& item = media[i];
        if (! FileStatus::of (juce::File (item.filePath)).isRegularFile)
            fail ("item names no regular file: " + item.filePath);
        if (! (std::isfinite (item.position) && std::isfinite (item.length) && std::isfinite (item.sourceOffset) && item.position >= 0.0
               && item.sourceOffset >= 0.0 && item.length > 0.0))
            fail ("item with unusable timing at " + juce::String (item.position));
        if (i > 0 && media[i - 1].position > item.position)
            fail ("items out of order");
    }

    if (log.text().getNumBytesAsUTF8() > ReaperIntegration::LookupLog::maxDetailBytes + 1000)
        fail ("log grew to " + juce::String ((int) log.text().getNumBytesAsUTF8()) + " bytes");
    return 0;
}
