#pragma once

#include "SoundShapes.h"

#include <juce_core/juce_core.h>

#include <array>

namespace breathmodel
{

/** The analysis rates the windows are made at. */
constexpr std::array<double, 2> windowRates { 44100.0, 48000.0 };

/** Spoken sentences to cut windows of real speech from, at each of the window rates. */
class SpeechClips
{
public:
    struct Clip
    {
        Samples samples;
        double activeRms = 0.0; // RMS of the 10 ms blocks within 40 dB of the loudest
    };

    /** Every WAV file (mono or the first channel) in folder/44100 and folder/48000, in name order; a missing
        folder or an unreadable file adds nothing. */
    static SpeechClips load (const juce::File& folder);

    /** True unless there are clips at every window rate. */
    bool empty() const noexcept { return clips[0].empty() || clips[1].empty(); }

    /** The clips made at one of the window rates. */
    const std::vector<Clip>& at (double rate) const noexcept;

    size_t size() const noexcept { return clips[0].size() + clips[1].size(); }

private:
    std::array<std::vector<Clip>, windowRates.size()> clips;
};

} // namespace breathmodel
