/*
 * Checks the gallery sheet in two ways: in process, by laying out and rendering the cards and
 * inspecting the image, and from outside, by running the gallery tool as a child process and
 * judging its exit code, its output and the files it leaves. The tests of written files delete
 * their target first, so an image left by an earlier run cannot decide the result.
 */
#include <gtest/gtest.h>

#include "GallerySheet.h"
#include "TestPaths.h"
#include "ui/rig/Painting.h"
#include "ui/rig/Snapshots.h"

namespace
{
struct ToolRun
{
    // Stays -1 when the tool did not start or did not finish in time, which matches none of the
    // codes expected below (0, 1 and 2).
    int exitCode = -1;
    juce::String output;
};

ToolRun runGallery (const juce::StringArray& arguments)
{
    juce::ChildProcess process;
    juce::StringArray command { CORVANE_GALLERY_PATH };
    command.addArray (arguments);
    ToolRun run;
    if (process.start (command))
    {
        // The output is drained before the wait, since a child that fills its output pipe would
        // block and never exit.
        run.output = process.readAllProcessOutput();
        if (process.waitForProcessToFinish (30000))
            run.exitCode = (int) process.getExitCode();
    }
    return run;
}
} // namespace

TEST (GallerySheet, EveryCardHasATileOfItsOwnAndPaintsSomethingOnItsBackdrop)
{
    const auto cards = allGalleryCards();
    ASSERT_FALSE (cards.empty());
    const auto layout = GallerySheet::layOut (cards);
    // Fatal, because the loop below indexes the widgets by card.
    ASSERT_EQ (layout.widgets.size(), cards.size());

    const auto sheet = GallerySheet::render (cards, 1.0f);
    EXPECT_EQ (sheet.getBounds(), layout.sheet);
    for (size_t i = 0; i < cards.size(); ++i)
    {
        SCOPED_TRACE (cards[i].title);
        const auto area = layout.widgets[i];
        EXPECT_EQ (area.getWidth(), cards[i].width);
        EXPECT_EQ (area.getHeight(), cards[i].height);
        EXPECT_TRUE (layout.sheet.contains (area.getUnion (layout.captions[i])));
        // Starting at i + 1 compares each pair of tiles once, a tile being the widget's area
        // joined with its caption's.
        for (size_t j = i + 1; j < cards.size(); ++j)
            EXPECT_FALSE (area.getUnion (layout.captions[i]).intersects (layout.widgets[j].getUnion (layout.captions[j]))) << cards[j].title;

        const auto backdrop = sheet.getPixelAt (area.getX(), area.getY());
        const Painting widget { sheet.getClippedImage (area), 1.0f, backdrop };
        EXPECT_FALSE (isBlank (widget, 8)) << "the widget drew nothing on its backdrop";
    }
}

TEST (GallerySheet, TheToolWritesTheSheetForPeopleToLookAt)
{
    const auto target = Snapshots::folder().getChildFile ("gallery.png");
    target.deleteFile();
    // Scale 1: the sheet is tens of thousands of pixels tall, and at the tool's default of 2 writing it takes most
    // of half a minute.
    const auto run = runGallery ({ target.getFullPathName(), "--scale", "1" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto sheet = juce::ImageFileFormat::loadFrom (target);
    const auto layout = GallerySheet::layOut (allGalleryCards());
    EXPECT_EQ (sheet.getWidth(), layout.sheet.getWidth());
    EXPECT_EQ (sheet.getHeight(), layout.sheet.getHeight());

    const auto list = runGallery ({ "--list" });
    EXPECT_EQ (list.exitCode, 0);
    // The newline makes the title end its line, so a longer title that merely starts with this one
    // does not count.
    for (const auto& card : allGalleryCards())
        EXPECT_TRUE (list.output.contains (card.title + "\n")) << card.title;
}

TEST (GallerySheet, TheToolRefusesBadArgumentsAndWritesNothing)
{
    const auto missingFolder = Snapshots::folder().getChildFile ("no-such-folder/gallery.png");
    const auto target = Snapshots::folder().getChildFile ("gallery-refused.png");
    target.deleteFile();
    // Code 1 goes with well-formed arguments whose file cannot be written, code 2 with arguments
    // that are themselves wrong.
    const std::pair<juce::StringArray, int> cases[] = {
        { { missingFolder.getFullPathName() }, 1 },
        { { target.getFullPathName(), "--scale", "9" }, 2 },
        { { target.getFullPathName(), "--scale" }, 2 },
        { { target.getFullPathName(), "--scale", "-1" }, 2 },
        { {}, 2 },
        { { target.getFullPathName(), "other.png" }, 2 },
    };
    for (const auto& [arguments, exitCode] : cases)
    {
        const auto run = runGallery (arguments);
        EXPECT_EQ (run.exitCode, exitCode) << arguments.joinIntoString (" ") << ": " << run.output;
        EXPECT_TRUE (run.output.startsWith ("corvane-gallery: ")) << run.output;
    }
    // Checked once after the loop: nothing deletes the target between cases, so a write by any of
    // them would still show.
    EXPECT_FALSE (target.exists());
    EXPECT_FALSE (missingFolder.exists());
}
