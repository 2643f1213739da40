#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** The track name that the host's track properties carry, or nothing when they carry none.
    JUCE 7 keeps the name as a plain text, so an absent name and an empty one look the same there:
    both read as "no name", which keeps an earlier name in place. */
std::optional<juce::String> trackNameOf (const juce::AudioProcessor::TrackProperties& properties);
