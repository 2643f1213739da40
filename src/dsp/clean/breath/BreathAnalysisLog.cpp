/*
 * Builds the text log of one breath analysis in memory. Each method formats the values it is
 * handed and appends them to the same string, so the log reads in the order of the calls and
 * header comes first. Nothing here touches a file or decides anything about the audio: runAnalysis
 * fetches the finished string through text() and passes it on when diagnostics are on. The lines
 * are built whether or not diagnostics are on.
 */
#include "dsp/clean/breath/BreathAnalysisLog.h"

#include "dsp/clean/breath/BreathCandidateAudit.h"
#include "dsp/clean/breath/BreathDiagnostics.h"

#include <algorithm>
#include <cmath>

namespace ZuvovIvez
{
namespace
{
// The cast settles on one juce::String overload whatever type int64_t is on the platform.
juce::String count (int64_t value) { return juce::String ((juce::int64) value); }
} // namespace

void BreathAnalysisLog::header (bool mlEnabled, bool selfTestOk, int64_t captureLen, double sampleRate, float sensitivity, size_t chunks)
{
    // A zero, negative or NaN rate fails the comparison and logs 0 seconds instead of dividing by
    // it. 441000 samples at 44100 Hz log as 10.000s.
    const auto seconds = sampleRate > 0.0 ? (double) captureLen / sampleRate : 0.0;
    // The leading line break sets this run apart from any text before it.
    log << "\n=== BreathAnalyzer::runAnalysis " << AnalysisDesktopFiles::timeStamp() << " ===\n"
        << "ML enabled=" << (mlEnabled ? "true" : "false") << " (in-process forest, selfTest=" << (selfTestOk ? "ok" : "FAILED") << ")\n"
        << "captureLen=" << count (captureLen) << " (" << juce::String (seconds, 3) << "s)"
        << " sr=" << sampleRate << " sensitivity=" << juce::String (sensitivity, 2) << " chunks=" << count ((int64_t) chunks) << "\n";
}

void BreathAnalysisLog::tooShort()
{
    // The dash is a three-byte UTF-8 sequence, so the text has to go through fromUTF8; the plain
    // char constructor of juce::String expects ASCII.
    log << juce::String::fromUTF8 ("TOO SHORT \xe2\x80\x94 returning to Idle\n");
}

void BreathAnalysisLog::frameSummary (const BreathFrames& frames)
{
    // Both maxima start at 0, so an empty set of frames logs zeros and 0/0. A NaN value is passed
    // over too, because std::max keeps its first argument when the comparison is false.
    float maxScore = 0.0f, maxEnergy = 0.0f;
    int64_t scored = 0;

    for (int64_t f = 0; f < frames.size(); ++f)
    {
        maxScore = std::max (maxScore, frames.score[(size_t) f]);
        maxEnergy = std::max (maxEnergy, frames.energy[(size_t) f]);
        // The figure printed as nonZeroScores counts scores above 0.01, so a score of 0.005 is not
        // in it.
        scored += frames.score[(size_t) f] > 0.01f ? 1 : 0;
    }

    log << "Step2: " << count (frames.size()) << " frames maxScore=" << juce::String (maxScore, 4) << " maxEnergy=" << juce::String (maxEnergy, 6)
        << " nonZeroScores=" << count (scored) << "/" << count (frames.size()) << "\n";
}

void BreathAnalysisLog::audioCheck (const float* capture, int64_t length)
{
    // Capping the count keeps this check short for long captures: 10000 samples are about 0.23 s
    // at 44100 Hz.
    const auto n = std::min<int64_t> (length, 10000);
    double sumOfSquares = 0.0;
    float peak = 0.0f;

    for (int64_t i = 0; i < n; ++i)
    {
        // The cast makes the product and the sum double, so small squares are not lost as the sum
        // grows.
        sumOfSquares += (double) capture[i] * capture[i];
        peak = std::max (peak, std::abs (capture[i]));
    }

    // With no samples the RMS is 0 rather than a division by zero.
    const auto rms = n > 0 ? std::sqrt (sumOfSquares / (double) n) : 0.0;
    log << "AudioCheck: first " << count (n) << " samples RMS=" << juce::String (rms, 6) << " peak=" << juce::String (peak, 6) << "\n";
}

void BreathAnalysisLog::captureWavWritten (const juce::File& file, int64_t samples)
{
    log << "Capture debug WAV written: " << file.getFullPathName() << " samples=" << count (samples) << "\n";
}

void BreathAnalysisLog::levels (const BreathLevels& levels)
{
    // A noise floor of 0 logs a ratio of 0.00 instead of infinity. A floor of 0.002 with speech at
    // 0.1 logs 50.00.
    const auto ratio = levels.noiseFloor > 0.0f ? levels.speechLevel / levels.noiseFloor : 0.0f;
    log << "Step3: noiseFloor=" << juce::String (levels.noiseFloor, 6) << " speechLevel=" << juce::String (levels.speechLevel, 6)
        << " ratio=" << juce::String (ratio, 2) << " speechValid=" << (levels.speechValid ? "1" : "0")
        << " gapThresh=" << juce::String (levels.gapThresh, 6) << " gapCancelLvl=" << juce::String (levels.gapCancelLvl, 6) << "\n";
}

void BreathAnalysisLog::gating (const BreathGateCounts& counts, const BreathAnalysisSettings& settings, float gapAmbient, float speechLevel)
{
    // The minBreathEnergy figure is worked out here for the log: a speech level of 0.1 and a
    // speechRelFloor of 0.029 print 0.002900.
    log << "Step4: gapFrames=" << count (counts.gapFrames) << " aboveFloor=" << count (counts.aboveFloor)
        << " bothGates=" << count (counts.bothGates) << " contrastPass=" << count (counts.contrastPass)
        << " maxGatedScore=" << juce::String (counts.maxGatedScore, 4) << " floorMult=" << juce::String (settings.floorMult, 3)
        << " gapAmbient=" << juce::String (gapAmbient, 6) << " breathContrastMin=" << juce::String (settings.breathContrastMin, 2)
        << " speechRelFloor=" << juce::String (settings.speechRelFloor, 4)
        << " minBreathEnergy=" << juce::String (speechLevel * settings.speechRelFloor, 6) << "\n";
}

void BreathAnalysisLog::frameDumpWritten()
{
    // The text is fixed and checks nothing itself; mapBreaths calls this after writeFrameDump has
    // returned true.
    log << "Frame dump written to Desktop/corvane_frame_dump.txt\n";
}

void BreathAnalysisLog::lowEnergyRecall (int added, size_t candidates, float threshold)
{
    log << "ML low-energy recall: added=" << added << " rawTotal=" << count ((int64_t) candidates) << " thresh=" << juce::String (threshold, 6) << "\n";
}

void BreathAnalysisLog::probeCandidates (int added, int64_t windows, size_t candidates)
{
    log << "ML probe candidates: added=" << added << " from=" << count (windows) << " totalRaw=" << count ((int64_t) candidates) << "\n";
}

void BreathAnalysisLog::denseProbes (int added, size_t candidates)
{
    log << "ML dense 720ms recall probes: added=" << added << " totalRaw=" << count ((int64_t) candidates) << "\n";
}

void BreathAnalysisLog::forestSkippedBySelfTest()
{
    log << "ML forest skipped: embedded model self-test FAILED\n";
}

void BreathAnalysisLog::resamplingWindows (double sampleRate)
{
    // The source rate goes through defaultNumberText, so 48000 prints without decimals. The target
    // rate is fixed text and does not follow any setting.
    log << "ML forest: resampling candidate windows " << defaultNumberText (sampleRate) << " -> 44100 Hz for feature extraction\n";
}

void BreathAnalysisLog::noFeatureRows()
{
    log << "ML forest skipped: no candidate feature rows\n";
}

void BreathAnalysisLog::probeSuppression (size_t before, size_t kept)
{
    log << "ML probe NMS: before=" << count ((int64_t) before) << " after=" << count ((int64_t) kept) << " threshold=0.92\n";
}

void BreathAnalysisLog::forestPass (const ForestPass& pass)
{
    // The folder path is printed whatever debugWavs is, so a path in the log does not mean that a
    // WAV was written.
    log << "ML forest pass (in-process): candidates=" << count (pass.withProbability) << " probsRead=" << count (pass.decided)
        << " accepted=" << count (pass.accepted) << " rejected=" << count (pass.rejected) << " remaining=" << count ((int64_t) pass.remaining)
        << " debugWavs=" << pass.debugWavs << " debugDir=" << pass.debugFolder.getFullPathName() << "\n";
}

void BreathAnalysisLog::done (size_t regions)
{
    log << "DONE: " << count ((int64_t) regions) << " breath regions found\n";
}

} // namespace ZuvovIvez
