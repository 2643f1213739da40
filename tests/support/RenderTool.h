#pragma once

#include "TestPaths.h"

#include <juce_core/juce_core.h>

// Runs the corvane-render command-line host as a child process, for the tests of what it does end to end.
namespace RenderTool
{
struct RunResult
{
    int exitCode;
    juce::String output; // standard output and standard error
};

inline RunResult run (const juce::StringArray& arguments)
{
    juce::StringArray command { juce::File (CORVANE_RENDER_PATH).getFullPathName() };
    command.addArray (arguments);
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return { -1, "could not start" };
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    return { (int) process.getExitCode(), output };
}
} // namespace RenderTool
