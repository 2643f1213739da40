/*
 * Turns the text of a project into the media list of one track. The text is split into trimmed
 * lines and fed to a reader that follows nested blocks with a depth counter, filling one current
 * item and one current track. Closing an item hands it to its track; closing a track checks its
 * files on disk and files the media under the track's name, under the plug-in, or both. The choice
 * between tracks is made only after the last line, once open blocks have been closed.
 */
#include "dsp/clean/ReaperIntegration.h"

#include "platform/FileStatus.h"
#include "util/BoundedTextFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace ReaperIntegration
{
namespace
{
using Text = std::string_view;

// A project's lines are read as UTF-8 bytes: every marker and key is ASCII, so a line never splits a character.
bool isBlank (char c)
{
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
    // Bytes of multi-byte UTF-8 characters fall outside it, so trimming cannot cut into one.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

Text trimmed (Text text)
{
    while (! text.empty() && isBlank (text.front()))
        text.remove_prefix (1);
    while (! text.empty() && isBlank (text.back()))
        text.remove_suffix (1);
    return text;
}

char lowerCase (char c)
{
    // Folds ASCII letters only; other bytes must match exactly. That is enough for keys and tags,
    // while track names are compared through juce::String.
    return (c >= 'A' && c <= 'Z') ? (char) (c - 'A' + 'a') : c;
}

bool equalIgnoringCase (Text a, Text b)
{
    return a.size() == b.size() && std::equal (a.begin(), a.end(), b.begin(), [] (char x, char y)
                                               { return lowerCase (x) == lowerCase (y); });
}

bool startsWithIgnoringCase (Text text, Text prefix)
{
    return text.size() >= prefix.size() && equalIgnoringCase (text.substr (0, prefix.size()), prefix);
}

bool containsIgnoringCase (Text text, Text word)
{
    return std::search (text.begin(), text.end(), word.begin(), word.end(), [] (char x, char y)
                        { return lowerCase (x) == lowerCase (y); })
           != text.end();
}

juce::String toString (Text text)
{
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

Text afterFirstSpace (Text line)
{
    const auto space = line.find (' ');
    return space == Text::npos ? Text {} : line.substr (space + 1);
}

/** A value with its enclosing double quotes removed, as REAPER writes paths and names with spaces. */
juce::String unquoted (Text value)
{
    while (! value.empty() && value.front() == '"')
        value.remove_prefix (1);
    // Quotes are taken off each end until none is left, so a value of two quotes becomes empty,
    // and a track with such a name cannot be matched by name.
    while (! value.empty() && value.back() == '"')
        value.remove_suffix (1);
    return toString (trimmed (value));
}

/** The number that leads a value's first word (REAPER writes one number a field); 0 when the word starts with no
    number. A word longer than any number REAPER writes, or a number beyond a double's range, is not a number: NaN,
    which makes the item unusable. */
double numberIn (Text value)
{
    constexpr size_t longestNumber = 64;
    auto word = trimmed (value);
    word = word.substr (0, (size_t) (std::find_if (word.begin(), word.end(), isBlank) - word.begin()));
    if (word.size() > longestNumber)
        return std::numeric_limits<double>::quiet_NaN();
    // std::from_chars accepts a leading minus but no plus. A lone "+" is left as it is, fails to
    // parse and gives 0.
    if (word.size() > 1 && word.front() == '+')
        word.remove_prefix (1);

    double number = 0.0;
    // Parsing does not depend on the locale, so the decimal separator is a point. "12.5" gives
    // 12.5, "abc" gives 0 and "1e999" gives NaN. The words "inf" and "nan" parse too, and
    // hasUsableTiming refuses the result.
    const auto error = std::from_chars (word.data(), word.data() + word.size(), number).ec;
    if (error == std::errc::result_out_of_range)
        return std::numeric_limits<double>::quiet_NaN();
    return error == std::errc() ? number : 0.0;
}

/** The line count as the framework's line splitting gives it: CR, LF and CR LF each end a line. */
int countLines (Text text)
{
    int lines = 1;
    // A CR directly before an LF is passed over and the LF counted instead, so "a\r\nb" is 2
    // lines, not 3. A CR as the very last byte counts by itself.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++lines;
    return lines;
}

/** Calls the function with each line, trimmed, skipping empty ones. */
template <typename Function>
void forEachLine (Text text, Function&& function)
{
    while (! text.empty())
    {
        const auto end = std::find_if (text.begin(), text.end(), [] (char c)
                                       { return c == '\n' || c == '\r'; });
        const auto length = (size_t) (end - text.begin());
        if (const auto line = trimmed (text.substr (0, length)); ! line.empty())
            function (line);
        // The last line may have no line end, and removing more than the view holds is undefined,
        // hence the minimum. CR LF is stepped over one character at a time; the empty line between
        // the two is skipped above.
        text.remove_prefix (std::min (length + 1, text.size()));
    }
}

/** The block tags under which REAPER stores a plug-in of each format (VST covers VST3). */
constexpr Text pluginBlockTags[] = { "VST", "AU", "LV2", "CLAP" };

bool isPluginBlockTag (Text tag)
{
    return std::any_of (std::begin (pluginBlockTags), std::end (pluginBlockTags), [tag] (Text t)
                        { return equalIgnoringCase (tag, t); });
}

// The defaults matter when a key is missing: without POSITION or SOFFS an item starts at 0 and
// stays usable, without LENGTH it has length 0 and is refused.
struct Item
{
    juce::String fileText;
    double position = 0.0;
    double length = 0.0;
    double sourceOffset = 0.0;

    /** A usable item sits at or after the project start, starts at or after the start of its file and plays for
        some time. Anything else (a non-finite number, a negative offset reading before the file) is refused. */
    bool hasUsableTiming() const
    {
        return std::isfinite (position) && std::isfinite (length) && std::isfinite (sourceOffset) && position >= 0.0
               && sourceOffset >= 0.0 && length > 0.0;
    }
};

/** Reads a project's lines block by block and keeps the tracks that matter for the choice. */
class ProjectReader
{
public:
    ProjectReader (const juce::File& folder, LookupLog& lookupLog) : projectFolder (folder), log (lookupLog) {}

    void read (Text line)
    {
        // Reading the first character relies on the line not being empty, which forEachLine
        // ensures.
        if (line.front() == '<')
            openBlock (line);
        else if (line == ">")
            closeBlock();
        else
            readField (line);
    }

    /** A project cut short still yields the blocks it opened. */
    void closeOpenBlocks()
    {
        // Blocks close from the innermost outwards, so an unfinished item reaches its track before
        // the track is evaluated. Each call lowers the depth by one, so the loop ends.
        while (depth > 0)
            closeBlock();
    }

    // Call this once, after closeOpenBlocks: the chosen list is moved out of the reader.
    std::vector<TrackMediaInfo> choose (const juce::String& hostTrackName)
    {
        log.add ("  Scanned " + juce::String (trackCount) + " track(s), " + juce::String ((int) pluginTracks.size())
                 + " with Corvane, " + juce::String ((int) namedTracks.size()) + " with media\n");

        if (hostTrackName.isNotEmpty())
        {
            // With a host name given, the name alone decides: the track need not carry the
            // plug-in, and of several tracks with the same name the first to end in the file wins.
            for (auto& [name, media] : namedTracks)
            {
                if (name.equalsIgnoreCase (hostTrackName))
                {
                    log.add ("  Matched track \"" + hostTrackName + "\" by name " + emDash + " " + juce::String ((int) media.size())
                             + " media item(s)\n");
                    return std::move (media);
                }
            }
            log.add ("  No track named \"" + hostTrackName + "\" found in this project\n");
            return {};
        }

        // Tracks without usable media never enter this list. Two tracks with the plug-in, one of
        // them empty, therefore still count as a unique match.
        if (pluginTracks.size() == 1)
        {
            log.add ("  Unique Corvane track " + emDash + " returning its media\n");
            return std::move (pluginTracks.front());
        }
        if (pluginTracks.size() > 1)
            log.add ("  Multiple Corvane tracks " + emDash + " no track name, skipping\n");
        return {};
    }

private:
    void openBlock (Text line)
    {
        // Raised for every block, known or not, so that each closing line is matched with the
        // block it ends.
        ++depth;
        const auto afterMarker = line.substr (1);
        // The tag runs to the first space, or to the end of the line if there is none, when find
        // returns npos.
        const auto tag = trimmed (afterMarker.substr (0, afterMarker.find (' ')));

        if (equalIgnoringCase (tag, "TRACK") && ! inTrack)
        {
            inTrack = true;
            trackDepth = depth;
            ++trackCount;
            track = {};
        }
        else if (equalIgnoringCase (tag, "ITEM") && inTrack && ! inItem)
        {
            inItem = true;
            itemDepth = depth;
            item = {};
        }
        else if (inTrack && isPluginBlockTag (tag) && containsIgnoringCase (line, "Corvane"))
        {
            track.hasPlugin = true;
        }
    }

    void closeBlock()
    {
        // Comparing depths keeps inner blocks from ending the item. With the item at depth 3 and a
        // block inside it at 4, the first ">" only lowers the depth to 3, and the second ends the
        // item.
        if (inItem && depth == itemDepth)
        {
            if (item.fileText.isNotEmpty())
                track.items.push_back (std::move (item));
            inItem = false;
            item = {};
        }
        else if (inTrack && depth == trackDepth)
        {
            endTrack();
        }
        // A stray closing line must not push the depth below 0, or the blocks after it would be
        // counted wrongly.
        depth = std::max (0, depth - 1);
    }

    void readField (Text line)
    {
        // Keys are taken from any depth within the item, including blocks nested in it, and a
        // repeated key overwrites the earlier value. While an item is open, a NAME line does not
        // touch the track's name.
        if (inItem)
        {
            if (startsWithIgnoringCase (line, "FILE "))
                item.fileText = unquoted (afterFirstSpace (line));
            else if (startsWithIgnoringCase (line, "POSITION "))
                item.position = numberIn (afterFirstSpace (line));
            else if (startsWithIgnoringCase (line, "LENGTH "))
                item.length = numberIn (afterFirstSpace (line));
            else if (startsWithIgnoringCase (line, "SOFFS "))
                item.sourceOffset = numberIn (afterFirstSpace (line));
        }
        else if (inTrack && startsWithIgnoringCase (line, "NAME "))
        {
            track.name = unquoted (afterFirstSpace (line));
        }
    }

    void endTrack()
    {
        inTrack = false;
        auto media = existingMedia();
        if (media.empty())
            return;

        if (track.hasPlugin)
        {
            log.add ("  >> Track " + juce::String (trackCount) + " \"" + track.name + "\" has Corvane + "
                     + juce::String ((int) media.size()) + " item(s)\n");
            // Copied here because the same list is moved into namedTracks below; moving it first
            // would leave nothing for this entry.
            pluginTracks.push_back (media);
        }
        if (track.name.isNotEmpty())
            namedTracks.emplace_back (track.name, std::move (media));
    }

    /** The track's items whose timing is usable and whose file is a regular file of a bounded size, by position. */
    std::vector<TrackMediaInfo> existingMedia()
    {
        std::vector<TrackMediaInfo> media;
        for (const auto& candidate : track.items)
        {
            // Only this item is dropped; the track's other items are still considered.
            if (! candidate.hasUsableTiming())
            {
                log.add ("  Track " + juce::String (trackCount) + ": item skipped, its POSITION, LENGTH or SOFFS is out of range\n");
                continue;
            }

            const auto file = mediaFile (candidate.fileText);
            if (const auto status = FileStatus::of (file); status.isRegularFile && status.sizeInBytes <= maxMediaFileBytes)
                media.push_back ({ file.getFullPathName(), candidate.position, candidate.sourceOffset, candidate.length });
        }

        // Items at the same position keep their order from the project.
        std::stable_sort (media.begin(), media.end(), [] (const auto& a, const auto& b)
                          { return a.position < b.position; });
        return media;
    }

    juce::File mediaFile (const juce::String& fileText) const
    {
        if (fileText.startsWithChar ('/') || fileText.startsWithChar ('~'))
            return juce::File (fileText);
        return projectFolder.getChildFile (fileText);
    }

    struct Track
    {
        juce::String name;
        bool hasPlugin = false;
        std::vector<Item> items;
    };

    const juce::String emDash = juce::String::charToString ((juce::juce_wchar) 0x2014);
    // Held by reference, so the folder and the log must outlive the reader. parseRPP passes a
    // temporary folder, which lives until its call to parseProjectText returns.
    const juce::File& projectFolder;
    LookupLog& log;

    int depth = 0;
    bool inTrack = false;
    int trackDepth = 0;
    bool inItem = false;
    int itemDepth = 0;
    int trackCount = 0;
    Track track;
    Item item;

    std::vector<std::vector<TrackMediaInfo>> pluginTracks;
    std::vector<std::pair<juce::String, std::vector<TrackMediaInfo>>> namedTracks;
};
} // namespace

std::vector<TrackMediaInfo> parseProjectText (const juce::String& text,
                                              const juce::File& projectFolder,
                                              LookupLog& log,
                                              const juce::String& trackName)
{
    // A view into the string's own bytes, not a copy: the text has to stay alive and unchanged
    // while the reader runs.
    const Text bytes (text.toRawUTF8());
    if (bytes.empty())
    {
        log.add ("  RPP is empty or unreadable\n");
        return {};
    }
    log.add ("  RPP: " + juce::String (countLines (bytes)) + " lines, " + juce::String (text.length()) + " chars\n");

    ProjectReader reader (projectFolder, log);
    forEachLine (bytes, [&reader] (Text line)
                 { reader.read (line); });
    // Must come before the choice, since a track is listed only when its block closes.
    reader.closeOpenBlocks();
    return reader.choose (trackName);
}

std::vector<TrackMediaInfo> parseRPP (const juce::File& project, LookupLog& log, const juce::String& trackName)
{
    log.add ("\nParsing: " + project.getFileName() + "\n");

    const auto file = BoundedTextFile::read (project, maxProjectBytes);
    // Only the size limit is reported here; any other outcome goes on to parseProjectText, which
    // logs an empty text itself.
    if (file.outcome == BoundedTextFile::Outcome::tooLarge)
    {
        log.add ("  RPP skipped: " + juce::String (file.sizeInBytes) + " bytes, above the limit of " + juce::String (maxProjectBytes)
                 + "\n");
        return {};
    }
    return parseProjectText (file.text, project.getParentDirectory(), log, trackName);
}
} // namespace ReaperIntegration
