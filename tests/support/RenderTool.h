#pragma once

#include "TestPaths.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// Runs the corvane-render command-line host as a child process, for the tests of what it does end to end.
namespace RenderTool
{
struct RunResult
{
    int exitCode;        // 128 + the signal when a signal ended it
    juce::String output; // standard output and standard error
    long peakResidentKb; // the most memory the process held at once
};

/** corvane-render started and not yet waited for. */
struct Started
{
    pid_t pid = 0;
    int output = -1; // the reading end of its standard output and standard error; -1 when it did not start
};

/** Starts corvane-render with the arguments; `environment` adds or replaces variables ("NAME=value"). */
inline Started start (const juce::StringArray& arguments, const juce::StringArray& environment = {})
{
    std::vector<std::string> words { "/usr/bin/env" };
    for (const auto& variable : environment)
        words.push_back (variable.toStdString());
    words.push_back (juce::File (CORVANE_RENDER_PATH).getFullPathName().toStdString());
    for (const auto& argument : arguments)
        words.push_back (argument.toStdString());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back (word.data());
    argv.push_back (nullptr);

    int pipeEnds[2];
    if (pipe2 (pipeEnds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], 2);
    pid_t pid = 0;
    const auto spawned = posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    close (pipeEnds[1]);
    if (spawned != 0)
    {
        close (pipeEnds[0]);
        return {};
    }
    return { pid, pipeEnds[0] };
}

/** Collects what a started run writes until it ends, and how it ended. A run that takes longer than two minutes is
    killed. */
inline RunResult finish (const Started& started)
{
    if (started.output < 0)
        return { -1, "could not start", 0 };

    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes (2);
    for (char chunk[4096];;)
    {
        pollfd readable { started.output, POLLIN, 0 };
        if (poll (&readable, 1, 1000) > 0)
        {
            const auto got = read (started.output, chunk, sizeof (chunk));
            if (got <= 0)
                break;
            output.append (chunk, (size_t) got);
        }
        else if (std::chrono::steady_clock::now() > deadline)
        {
            kill (started.pid, SIGKILL);
            break;
        }
    }
    close (started.output);

    int status = 0;
    rusage usage {};
    wait4 (started.pid, &status, 0, &usage);
    const auto exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    return { exitCode, juce::String::fromUTF8 (output.data(), (int) output.size()), usage.ru_maxrss };
}

/** Runs corvane-render with the arguments and waits for it; `environment` adds or replaces variables ("NAME=value"). */
inline RunResult run (const juce::StringArray& arguments, const juce::StringArray& environment = {})
{
    return finish (start (arguments, environment));
}

/** The latency a render reported ("latency N samples"), or -1 when it reported none. */
inline int reportedLatency (const juce::String& output)
{
    const auto line = output.fromFirstOccurrenceOf ("latency ", false, false).upToFirstOccurrenceOf (" samples", false, false);
    return line.containsOnly ("0123456789") && line.isNotEmpty() ? line.getIntValue() : -1;
}
} // namespace RenderTool
