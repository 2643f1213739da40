#pragma once

/**
    Brings the machine code in before the audio thread runs it.

    Code that has never run in the process is mapped on its first call: the calling thread takes a page fault. A
    path first taken while playing (the first switch to POST runs the stretcher, a Vocal Suite module switched on)
    would take it on the audio thread. Preparation maps every page of the executable segments of the binary that
    holds this code (the plug-in's library, or the program it is linked into) at once; the pages are the library's
    own, shared with every other instance and process. It may take a while: never call it on the audio thread.
*/
namespace CodePages
{
/** True when every page is mapped; false where the system cannot map them ahead. */
bool mapOwnCode() noexcept;
} // namespace CodePages
