/*
 * Asks the dynamic loader which module holds an address.
 */
#include "platform/LoadedModule.h"

#include <dlfcn.h>

juce::File LoadedModule::fileContaining (const void* address)
{
    Dl_info info {};
    if (address == nullptr || ::dladdr (address, &info) == 0 || info.dli_fname == nullptr || *info.dli_fname == 0)
        return {};
    // getChildFile returns an absolute path as it stands.
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (info.dli_fname));
}
