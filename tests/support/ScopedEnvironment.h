#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>

/** Sets an environment variable for the life of the guard (unset when the value is empty). */
class ScopedEnvironment
{
public:
    ScopedEnvironment (const char* variableName, const juce::String& value) : name (variableName)
    {
        if (const char* old = std::getenv (name))
            previous = old;
        set (value);
    }

    ~ScopedEnvironment() { set (previous.value_or (juce::String())); }

private:
    void set (const juce::String& value)
    {
        if (value.isEmpty())
            ::unsetenv (name);
        else
            ::setenv (name, value.toRawUTF8(), 1);
    }

    const char* name;
    std::optional<juce::String> previous;
};
