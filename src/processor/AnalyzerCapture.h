#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

/** The block callback's side of the track analyzers: what it captures while an analyzer is idle,
    and when a change of the host's timeline position counts as a jump. Written against the capture
    fields every analyzer shares (`state`, `captureLimit`, `captureLen`, `capture`, `chunks` of
    `ChunkPos`; the click analyzer also `captureLeft`, `captureRight` and `stereoCaptured`). */
namespace AnalyzerCapture
{
/** True when the timeline moved from previous to current by more than a small slip backwards
    (2048 samples) or more than 50 ms plus that slip forwards. Unknown positions (-1) never jump. */
inline bool isTransportJump (int64_t previous, int64_t current, double sampleRate) noexcept
{
    if (previous < 0 || current < 0)
        return false;

    const int64_t step = current - previous;
    return step < -2048 || step > (int64_t) (0.05 * sampleRate) + 2048;
}

/** Appends one chunk to an idle analyzer's capture: its mono ((ch0 + ch1) / 2, or ch0 alone) and
    one chunk-position record; the click analyzer also keeps both channels. Appends only within the
    capacity reserved by preparation, so it never allocates; returns false when it captured nothing. */
template <typename Analyzer>
bool captureChunk (Analyzer& analyzer, int64_t timelinePosition, const juce::AudioBuffer<float>& chunk,
                   int numChannels, int numSamples) noexcept
{
    if (timelinePosition < 0 || numChannels <= 0 || numSamples <= 0 || analyzer.state.load() != 0
        || analyzer.captureLen + numSamples > analyzer.captureLimit
        || analyzer.chunks.size() >= analyzer.chunks.capacity()
        || analyzer.capture.size() + (size_t) numSamples > analyzer.capture.capacity())
        return false;

    analyzer.chunks.push_back ({ analyzer.captureLen, timelinePosition, (int32_t) numSamples });

    const float* left = chunk.getReadPointer (0);
    const float* right = numChannels > 1 ? chunk.getReadPointer (1) : nullptr;
    for (int i = 0; i < numSamples; ++i)
        analyzer.capture.push_back (right != nullptr ? (left[i] + right[i]) * 0.5f : left[i]);

    if constexpr (requires { analyzer.captureLeft; analyzer.captureRight; analyzer.stereoCaptured; })
    {
        if (right != nullptr && analyzer.captureLeft.size() + (size_t) numSamples <= analyzer.captureLeft.capacity()
            && analyzer.captureRight.size() + (size_t) numSamples <= analyzer.captureRight.capacity())
        {
            analyzer.captureLeft.insert (analyzer.captureLeft.end(), left, left + numSamples);
            analyzer.captureRight.insert (analyzer.captureRight.end(), right, right + numSamples);
            analyzer.stereoCaptured = true;
        }
    }

    analyzer.captureLen += numSamples;
    return true;
}
} // namespace AnalyzerCapture
