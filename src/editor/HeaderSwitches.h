#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/**
    What the header's mode rocker, channel rocker and quality display do: each writes its global parameter in one
    complete change gesture, also when the value does not change, and has the mascot say a line about the new state.
    Message thread only.
*/
class HeaderSwitches
{
public:
    /** Says one line of the list, as the mascot's rules allow. */
    using Say = std::function<void (const juce::StringArray& lines)>;

    static constexpr int liveIndex = 0, postIndex = 1;
    static constexpr int oversamplingOffIndex = 0, oversampling2xIndex = 1;

    HeaderSwitches (juce::AudioProcessorValueTreeState& parameters, Say say);

    /** Writes "mode" (LIVE or POST), then says its line; a "mode" that is missing or not a choice is not written, and
        the line still follows. */
    void setProcessingMode (bool isLive);

    /** Writes "inputMono", then says its line; an "inputMono" that is missing or not a bool is not written, and the
        line still follows. */
    void setChannelMode (bool isMono);

    /** Switches "oversampling" from 2X to OFF and from anything else to 2X, and says the line for the new state.
        Without its choice parameter there is no index to switch from, and nothing happens. */
    void toggleQuality();

private:
    juce::AudioProcessorValueTreeState& parameters;
    Say say;
};
