#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>

/** Sets an environment variable for the life of the guard, then restores what was there. std::nullopt unsets the
    variable; an empty text sets it to the empty text (readers differ on whether that counts as set). */
class ScopedEnvironment
{
public:
    ScopedEnvironment (const char* variableName, const std::optional<juce::String>& value) : name (variableName)
    {
        if (const char* old = std::getenv (name))
            previous = juce::String::fromUTF8 (old);
        set (value);
    }

    ~ScopedEnvironment() { set (previous); }

    ScopedEnvironment (const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator= (const ScopedEnvironment&) = delete;

private:
    void set (const std::optional<juce::String>& value)
    {
        if (value.has_value())
            ::setenv (name, value->toRawUTF8(), 1);
        else
            ::unsetenv (name);
    }

    const char* name;
    std::optional<juce::String> previous;
};
