#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/** Debug audio: writes samples as a mono 24-bit WAV file at the given rate, in place of whatever the file held
    (the file is written beside its target and then moved over it, so a failed write leaves the old file alone).
    Returns true when the whole file was written. */
bool writeMonoWav24 (const juce::File& file, const float* samples, int64_t numSamples, double sampleRate);
