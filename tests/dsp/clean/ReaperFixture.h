#pragma once

#include "dsp/clean/ReaperIntegration.h"

#include <optional>
#include <sys/stat.h>

/** A user's folders under a temporary root: home, configuration, music and Desktop, with REAPER's configuration
    folder, projects and media written on demand. Everything goes when the fixture does. */
class ReaperFixture
{
public:
    ReaperFixture()
    {
        root.deleteRecursively();
        for (const auto& folder : { home, config, music, desktop })
            folder.createDirectory();
    }

    ~ReaperFixture() { root.deleteRecursively(); }

    ReaperIntegration::Folders folders() const { return { home, config, music, desktop }; }
    juce::File reaperFolder() const { return config.getChildFile ("REAPER"); }
    juce::File ini() const { return reaperFolder().getChildFile ("reaper.ini"); }

    void writeIni (const juce::String& text) const { write (ini(), text); }

    /** Writes a file byte for byte (and its folders); a positive age sets its modification time that many seconds back. */
    static juce::File write (const juce::File& file, const juce::String& text, int ageSeconds = 0)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream (file).write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        if (ageSeconds > 0)
            file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::seconds (ageSeconds));
        return file;
    }

    static juce::File media (const juce::File& file) { return write (file, "RIFF"); }

    static juce::File fifo (const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        ::mkfifo (file.getFullPathName().toRawUTF8(), 0600);
        return file;
    }

    /** A file of the given size that takes no room on disk. */
    static juce::File sparse (const juce::File& file, juce::int64 sizeInBytes)
    {
        file.getParentDirectory().createDirectory();
        juce::FileOutputStream stream (file);
        stream.setPosition (sizeInBytes - 1);
        stream.writeByte (' ');
        return file;
    }

    const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("corvane-reaper-" + juce::Uuid().toString());
    const juce::File home = root.getChildFile ("home");
    const juce::File config = root.getChildFile ("config");
    const juce::File music = root.getChildFile ("Music");
    const juce::File desktop = root.getChildFile ("Desktop");
};

/** REAPER project text, shaped like what REAPER saves. */
namespace Rpp
{
inline juce::String item (const juce::String& fileValue,
                          const juce::String& position = "0",
                          const juce::String& length = "1",
                          const std::optional<juce::String>& sourceOffset = std::nullopt)
{
    return "    <ITEM\n      POSITION " + position + "\n      LENGTH " + length + "\n"
           + (sourceOffset ? "      SOFFS " + *sourceOffset + "\n" : juce::String()) + "      NAME take\n"
           + (fileValue.isEmpty() ? juce::String() : "      <SOURCE WAVE\n        FILE " + fileValue + "\n      >\n") + "    >\n";
}

inline juce::String pluginChain (const juce::String& tag = "VST", const juce::String& name = "VST3: Corvane (Corvane)")
{
    return "    <FXCHAIN\n      SHOW 0\n      <" + tag + " \"" + name + "\" plugin.so 0 \"\" 1131574894<56535443> \"\"\n"
           + "        ZmFrZSBzdGF0ZQ==\n      >\n      FLOATPOS 0 0 0 0\n    >\n";
}

inline juce::String track (const juce::String& name, const juce::String& body)
{
    return "  <TRACK {0A1B2C3D}\n    NAME " + (name.containsChar (' ') ? name.quoted() : name) + "\n    PEAKCOL 16576\n" + body + "  >\n";
}

inline juce::String project (const juce::String& tracks)
{
    return "<REAPER_PROJECT 0.1 \"7.0/linux-x86_64\" 1700000000\n  RIPPLE 0\n  TEMPO 120 4 4\n" + tracks + ">\n";
}
} // namespace Rpp
