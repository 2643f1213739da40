#pragma once

#include <juce_core/juce_core.h>

/** Files written whole or not at all: the bytes go to a temporary file beside the target, which then replaces it.

    The temporary is hidden and has an extension of its own (".<target name>.<random hex>.corvane-tmp"), so no listing
    of the target's kind takes it, also when the process dies while writing and leaves it behind. A folder that is
    listed has such leftovers cleared. */
namespace StagedFile
{
/** A temporary file beside the target: overwriteTargetFileWithTemporary() moves it over the target, and it is
    deleted with the object in every case. */
juce::TemporaryFile beside (const juce::File& target);

/** Whether the file is named as a temporary of ours. */
bool isTemporary (const juce::File& file);

/** Deletes the temporaries of ours in the folder that no write is still busy with: those last changed more than a
    minute ago. Nothing else is touched. */
void removeLeftovers (const juce::File& folder);
} // namespace StagedFile
