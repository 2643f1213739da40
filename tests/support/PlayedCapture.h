#pragma once

#include "dsp/clean/analyzers/TrackAnalyzer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Track analyzers fed as the audio thread feeds them during playback.
namespace PlayedCapture
{
/** Hands the analyzer a capture store of its own, as the processor's timer does once the Clean section is on. */
inline void provideStore (ZuvovIvez::TrackAnalyzerBase& analyzer)
{
    ZuvovIvez::TrackAnalyzerBase* const one[] = { &analyzer };
    ZuvovIvez::TrackAnalyzerBase::provideCaptureStores (one, 1);
}

/** Appends the samples in blocks as one pass of playback from the timeline position on. */
inline void append (ZuvovIvez::TrackAnalyzerBase& analyzer, const std::vector<float>& samples, int blockSize = 512,
                    int64_t firstPosition = 0)
{
    for (size_t start = 0; start < samples.size(); start += (size_t) blockSize)
    {
        const auto count = (int) std::min ((size_t) blockSize, samples.size() - start);
        analyzer.appendChunk (samples.data() + start, nullptr, count, firstPosition + (int64_t) start);
    }
}

/** Prepares the analyzer for a mono capture at the rate, appends one pass of the samples, and takes the analyzer for
    an analysis, as its worker's starter does. */
inline void capture (ZuvovIvez::TrackAnalyzerBase& analyzer, const std::vector<float>& samples, double rate, int blockSize = 512,
                     int64_t firstPosition = 0)
{
    analyzer.prepareForCapture (rate, 1);
    provideStore (analyzer);
    append (analyzer, samples, blockSize, firstPosition);
    analyzer.beginAnalysis();
}
} // namespace PlayedCapture
