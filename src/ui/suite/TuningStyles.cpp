/*
 * Holds the styles as a table, one row for a style and one column for a parameter, and writes the
 * chosen row through the parameter tree so that the host hears of it.
 */
#include "ui/suite/TuningStyles.h"

#include "parameters/ParameterIds.h"

#include <array>

namespace
{
namespace Id = ParameterIds;

// The columns of styleValues are matched to these ids by position alone, so the two must be
// reordered together.
constexpr std::array<const char*, 7> styleParameters { Id::tuningAmount, Id::tuningAttack, Id::tuningSmoothing, Id::tuningHumanize, Id::tuningFormant, Id::tuningAutoRelease, Id::tuningMode };

// In the order of styleParameters; the last column is the MODE choice (0 Auto, 2 Chromatic).
constexpr std::array<std::array<float, 7>, 3> styleValues { {
    { 0.48f, 0.85f, 0.9f, 0.8f, 0.5f, 0.72f, 0.0f },  // Natural
    { 1.0f, 0.18f, 0.35f, 0.15f, 0.5f, 0.45f, 0.0f }, // Modern
    { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.2f, 2.0f },     // Hard Tune
} };
} // namespace

void TuningStyles::apply (juce::AudioProcessorValueTreeState& tree, int style)
{
    // Must come before the cast to size_t below, which would turn -1 into a huge index.
    if (style < 0 || style >= (int) styleValues.size())
        return;

    const auto& values = styleValues[(size_t) style];
    for (size_t i = 0; i < styleParameters.size(); ++i)
        if (auto* parameter = tree.getParameter (styleParameters[i]))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (values[i]));
}
