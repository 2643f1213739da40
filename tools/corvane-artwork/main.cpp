// corvane-artwork: draws the logo images that the plug-in embeds into a folder, as PNG files.

#include "CatHeadphonesArt.h"
#include "ColourSymbolArt.h"
#include "ui/theme/CvFonts.h"

#include <iostream>

namespace
{
bool writePng (const juce::Image& image, const juce::File& target)
{
    // FileOutputStream opens an existing file at its end, so an old image left in place would stay
    // in front of the new one.
    target.deleteFile();
    juce::FileOutputStream stream (target);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
}
} // namespace

// Exits with 2 for a wrong argument count, 1 when the folder, a typeface or a write fails, and 0
// once both images are written.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: corvane-artwork FOLDER   (writes QLF_cat_headphones.png and QLF_color_symbol.png)\n";
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI framework;
    // A relative argument is resolved against the working directory; an absolute path is taken as
    // it is.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    if (! folder.isDirectory())
    {
        std::cerr << "corvane-artwork: the folder " << folder.getFullPathName() << " does not exist\n";
        return 1;
    }

    // The wordmark is set in both faces, so they are checked before anything is drawn or an old
    // image is deleted.
    if (CvFonts::groteskBold() == nullptr || CvFonts::monoBold() == nullptr)
    {
        std::cerr << "corvane-artwork: the embedded typefaces of the wordmark are missing\n";
        return 1;
    }

    // Both images are drawn before the first is written. A failed write ends the run, leaving a
    // file written earlier in place.
    const std::pair<const char*, juce::Image> images[] = {
        { "QLF_cat_headphones.png", drawCatHeadphonesArt() },
        { "QLF_color_symbol.png", drawColourSymbolArt() },
    };
    for (const auto& [name, image] : images)
    {
        if (! writePng (image, folder.getChildFile (name)))
        {
            std::cerr << "corvane-artwork: could not write " << folder.getChildFile (name).getFullPathName() << "\n";
            return 1;
        }
        std::cout << "wrote " << name << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
    }
    return 0;
}
