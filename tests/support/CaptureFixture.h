#pragma once

#include "dsp/clean/analyzers/ChunkPos.h"

#include <memory>
#include <numeric>
#include <ostream>
#include <utility>
#include <vector>

namespace ZuvovIvez
{
inline std::ostream& operator<< (std::ostream& out, const ChunkPos& c)
{
    return out << "{" << c.captureOffset << ", " << c.transportPos << ", " << c.numSamples << "}";
}
} // namespace ZuvovIvez

// Analyzers with hand-made captures, for the compactions.
namespace CaptureFixture
{
/** An analyzer whose capture sample i holds the value i, with the given chunk list. */
template <typename Analyzer>
std::unique_ptr<Analyzer> counting (int64_t length, std::vector<ZuvovIvez::ChunkPos> chunks)
{
    auto analyzer = std::make_unique<Analyzer>();
    analyzer->capture.resize ((size_t) length);
    std::iota (analyzer->capture.begin(), analyzer->capture.end(), 0.0f);
    analyzer->captureLen = length;
    analyzer->chunks = std::move (chunks);
    return analyzer;
}

/** Makes the analyzer Ready with the given map, as if its analysis had just found it. */
template <typename Analyzer, typename Map>
void makeReady (Analyzer& analyzer, Map map)
{
    analyzer.beginAnalysis();
    analyzer.publishResult (std::make_unique<Map> (std::move (map)));
}
} // namespace CaptureFixture
