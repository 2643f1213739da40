#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

// What corvane-render was asked to do, read from its command line.
struct RenderOptions
{
    bool info = false;
    juce::File input, output;
    int blockSize = 512;
    std::vector<std::pair<juce::String, juce::String>> settings;
    std::optional<juce::File> stateIn, stateOut;
    std::optional<juce::String> preset; // a factory or user preset's name, loaded after the state
    double startSeconds = 0.0;
    bool realtime = false; // paced as live playback instead of rendered offline as an export
    int analyses = 0;      // CorvaneAnalysis bits: track analyses run over the input before rendering
};

/** A command line that cannot be run; the message says why. */
struct UsageError
{
    juce::String message;
};

extern const char* const renderUsage;

/** Reads the arguments after the program name; throws UsageError. */
RenderOptions parseRenderOptions (const juce::StringArray& args);
