#pragma once

#include "dsp/clean/breath/BreathAnalysisSettings.h"
#include "dsp/clean/breath/BreathFrames.h"
#include "dsp/clean/breath/BreathGaps.h"
#include "dsp/clean/breath/BreathLevels.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace ZuvovIvez
{

/** The text of one breath analysis's log, line by line as the analysis goes. */
class BreathAnalysisLog
{
public:
    /** The heading: time, classifier state, the capture as it came (before compaction) and the sensitivity asked. */
    void header (bool mlEnabled, bool selfTestOk, int64_t captureLen, double sampleRate, float sensitivity, size_t chunks);
    void tooShort();
    void frameSummary (const BreathFrames& frames);
    /** RMS and peak of the first 10000 samples at most. */
    void audioCheck (const float* capture, int64_t length);
    void captureWavWritten (const juce::File& file, int64_t samples);
    void levels (const BreathLevels& levels);
    void gating (const BreathGateCounts& counts, const BreathAnalysisSettings& settings, float gapAmbient, float speechLevel);
    void frameDumpWritten();

    // The classification pass.
    void lowEnergyRecall (int added, size_t candidates, float threshold);
    void probeCandidates (int added, int64_t windows, size_t candidates);
    void denseProbes (int added, size_t candidates);
    void forestSkippedBySelfTest();
    void resamplingWindows (double sampleRate);
    void noFeatureRows();
    void probeSuppression (size_t before, size_t kept);

    /** The pass's summary: the candidates that got a probability, how they were decided, and the WAVs written. */
    struct ForestPass
    {
        int64_t withProbability = 0, decided = 0, accepted = 0, rejected = 0;
        size_t remaining = 0;
        int debugWavs = 0;
        juce::File debugFolder;
    };
    void forestPass (const ForestPass& pass);

    void done (size_t regions);

    const juce::String& text() const noexcept { return log; }

private:
    juce::String log;
};

} // namespace ZuvovIvez
