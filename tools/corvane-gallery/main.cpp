// corvane-gallery: paints every registered widget card into one PNG sheet, for people to look at.

#include "GallerySheet.h"
#include "platform/StagedFile.h"

#include <iostream>

namespace
{
constexpr const char* usage = "usage: corvane-gallery OUT.png [--scale S]   (S from 1 to 4, default 2)\n"
                              "       corvane-gallery --list                 (the cards' titles, one a line)\n";

// Returns the code it is given, so main can print and leave in one statement: 2 for a wrong
// command line, 1 for trouble with the output file.
int fail (const juce::String& message, int code)
{
    std::cerr << "corvane-gallery: " << message << "\n";
    return code;
}

/** Writes the PNG beside the target first, so a failed write leaves an earlier sheet whole. */
bool writePng (const juce::Image& image, const juce::File& target)
{
    const auto temporary = StagedFile::beside (target);
    {
        // The inner block closes the stream, which flushes it, before the file is moved over the
        // target.
        juce::FileOutputStream stream (temporary.getFile());
        if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace

int main (int argc, char** argv)
{
    // Declared first so that JUCE is up before fonts, images or components are used and goes down
    // after the locals below.
    const juce::ScopedJuceInitialiser_GUI framework;
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    const auto cards = allGalleryCards();
    // Matches only when --list stands alone; with other arguments it ends in the usage message.
    if (arguments == juce::StringArray { "--list" })
    {
        for (const auto& card : cards)
            std::cout << card.title << "\n";
        return 0;
    }

    float scale = 2.0f;
    const auto scaleAt = arguments.indexOf ("--scale");
    if (scaleAt >= 0)
    {
        // With nothing after --scale this is an empty string, which passes the character test but
        // reads as 0 and is refused as below 1.
        const auto text = arguments[scaleAt + 1];
        if (! text.containsOnly ("0123456789.") || text.getFloatValue() < 1.0f || text.getFloatValue() > 4.0f)
            return fail ("--scale takes a number from 1 to 4, not \"" + text + "\"\n" + usage, 2);
        scale = text.getFloatValue();
        // Removing the option and its value leaves just the output path, so the option may stand
        // before or after it.
        arguments.removeRange (scaleAt, 2);
    }
    if (arguments.size() != 1 || arguments[0].startsWith ("-"))
        return fail (usage, 2);

    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (arguments[0]);
    // Checked before rendering, so a mistyped folder is reported without painting the cards.
    if (! target.getParentDirectory().isDirectory())
        return fail ("the folder of " + target.getFullPathName() + " does not exist", 1);
    if (! writePng (GallerySheet::render (cards, scale), target))
        return fail ("could not write " + target.getFullPathName(), 1);

    std::cout << "wrote " << cards.size() << " cards to " << target.getFullPathName() << "\n";
    return 0;
}
