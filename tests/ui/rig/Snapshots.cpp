/*
 * Saves test images as PNG files in one folder, which each call creates if needed.
 */
#include "ui/rig/Snapshots.h"

#include "TestPaths.h"

namespace Snapshots
{
juce::File folder()
{
    const juce::File snapshots (CORVANE_GUI_SNAPSHOT_DIR);
    snapshots.createDirectory();
    return snapshots;
}

juce::File save (const juce::Image& image, const juce::String& name)
{
    const auto file = folder().getChildFile (name + ".png");
    // The stream would append to an existing file, so the old one goes first.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
        return {};
    return file;
}
} // namespace Snapshots
