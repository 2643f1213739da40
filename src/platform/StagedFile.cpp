#include "platform/StagedFile.h"

#include "platform/FileStatus.h"

namespace StagedFile
{
namespace
{
constexpr auto extension = ".corvane-tmp";
constexpr juce::int64 busyWriteMs = 60 * 1000;
} // namespace

juce::TemporaryFile beside (const juce::File& target)
{
    const auto name = "." + target.getFileName() + "." + juce::String::toHexString (juce::Random().nextInt64());
    return juce::TemporaryFile (target, target.getParentDirectory().getNonexistentChildFile (name, extension, false));
}

bool isTemporary (const juce::File& file)
{
    return file.getFileName().startsWithChar ('.') && file.hasFileExtension (extension);
}

void removeLeftovers (const juce::File& folder)
{
    const auto now = juce::Time::currentTimeMillis();
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + extension))
    {
        const auto status = FileStatus::of (file);
        if (isTemporary (file) && status.isRegularFile && now - status.modificationTimeMs > busyWriteMs)
            file.deleteFile();
    }
}
} // namespace StagedFile
