/*
 * Maps an empty host track name to an empty optional.
 */
#include "processor/TrackName.h"

std::optional<juce::String> trackNameOf (const juce::AudioProcessor::TrackProperties& properties)
{
    if (properties.name.isEmpty())
        return std::nullopt;
    return properties.name;
}
