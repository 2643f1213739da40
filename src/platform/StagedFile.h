#pragma once

#include <juce_core/juce_core.h>

/** A file written whole or not at all: the bytes go to a temporary file beside the target, which then replaces it.

    A target that is a symbolic link is written where the link leads, so the link stays. Only a regular file is ever
    replaced: a FIFO, a device, a directory or anything else at the target is left as it is and the write fails.

    The temporary is hidden, has an extension of its own and a short name whatever the target's length
    (".<16 hex digits>.corvane-tmp"), so no listing of the target's kind takes it and every name that the file system
    takes for the target works. The writer holds a lock on it while it lives; a leftover whose writer died has no
    lock, which is how a folder that is listed tells it from a write still busy (a paused one included). */
class StagedFile
{
public:
    /** Creates the empty temporary beside the file that `target` names or leads to, and locks it. */
    static StagedFile beside (const juce::File& target);

    StagedFile (StagedFile&&) = delete;
    ~StagedFile();

    /** The temporary to write; invalid when it could not be created. */
    const juce::File& getFile() const noexcept { return temporary; }

    /** Moves the temporary over the target; false when the target is no longer absent or a regular file, or the
        move failed, and then the target is left as it was. */
    bool overwriteTargetFileWithTemporary() const;

    /** The file that a write to `target` replaces: the target itself, or the file its links lead to. */
    static juce::File finalTarget (const juce::File& target);

    /** Whether the file is named as a temporary of ours. */
    static bool isTemporary (const juce::File& file);

    /** Deletes the temporaries of ours in the folder that no writer holds any more and that have not changed for a
        minute. Nothing else is touched: not a file merely ending so, not a link, not a busy or paused write. */
    static void removeLeftovers (const juce::File& folder);

private:
    explicit StagedFile (const juce::File& target);

    juce::File target, temporary;
    int lock = -1; // an open descriptor of the temporary that holds its lock
};
