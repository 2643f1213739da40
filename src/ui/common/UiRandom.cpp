/*
 * Hands out one shared generator through a static pointer that guards swap and put back, so nested
 * guards must end newest first.
 */
#include "ui/common/UiRandom.h"

namespace UiRandom
{
namespace
{
juce::Random*& generatorInUse()
{
    static juce::Random seededAtStart;
    static juce::Random* inUse = &seededAtStart;
    return inUse;
}
} // namespace

juce::Random& generator()
{
    return *generatorInUse();
}

Replacement::Replacement (juce::Random& replacement) : previous (std::exchange (generatorInUse(), &replacement))
{
}

Replacement::~Replacement()
{
    generatorInUse() = previous;
}
} // namespace UiRandom
