#pragma once

#include <juce_core/juce_core.h>

/** The executable or shared object that code was loaded from. */
namespace LoadedModule
{
/** The file of the loaded module that holds the address (for a function of ours inside a plug-in, the plug-in's
    shared object rather than the host's executable); an empty file when the loader does not know the address.
    A path the loader gives relative is taken from the current folder. */
juce::File fileContaining (const void* address);
} // namespace LoadedModule
