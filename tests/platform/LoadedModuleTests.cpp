#include <gtest/gtest.h>

#include "platform/LoadedModule.h"

#include <cstring>

TEST (LoadedModule, NamesTheFileThatHoldsTheAddress)
{
    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    EXPECT_EQ (LoadedModule::fileContaining (reinterpret_cast<const void*> (&LoadedModule::fileContaining)), executable)
        << "our own code here is linked into the test executable";

    // A function of a shared library names that library, not the executable that loaded it.
    const auto library = LoadedModule::fileContaining (reinterpret_cast<const void*> (&std::strlen));
    EXPECT_TRUE (library.existsAsFile()) << library.getFullPathName();
    EXPECT_TRUE (library.getFileName().startsWith ("libc")) << library.getFullPathName();

    EXPECT_EQ (LoadedModule::fileContaining (nullptr), juce::File());
}
