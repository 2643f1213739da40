#pragma once

#include <juce_core/juce_core.h>

/** The one source of chance for the interface (which tip the mascot picks, where static starts): a randomly seeded
    generator, unless a test has put a generator of its own (for example one with a fixed seed) in its place.

    Message thread only. */
namespace UiRandom
{
/** The generator in use. */
juce::Random& generator();

/** Puts another generator in place of the one in use for the life of the guard. */
class Replacement
{
public:
    explicit Replacement (juce::Random& replacement);
    ~Replacement();

    Replacement (const Replacement&) = delete;
    Replacement& operator= (const Replacement&) = delete;

private:
    juce::Random* previous;
};
} // namespace UiRandom
