/*
 * Has the classifier judge the breath candidates and thins the list by its verdicts.
 * classifyBreathCandidates adds probes, has the probabilities computed in parallel and hands them
 * to applyBreathProbabilities, which decides, removes and thins. Candidates and probabilities are
 * tied by index alone, and the original list length is kept so that an early exit can cut the
 * probes off again.
 */
#include "dsp/clean/breath/BreathClassification.h"

#include "dsp/clean/breath/BreathCandidateAudit.h"
#include "dsp/clean/breath/BreathCandidateDecisions.h"
#include "dsp/clean/breath/BreathCandidateWindow.h"
#include "dsp/clean/breath/BreathFeatureTask.h"

#include <algorithm>

namespace ZuvovIvez
{
namespace
{
// The capture length is clamped to the buffer, so that a negative or oversized captureLen cannot
// make the window reach outside it.
std::span<const float> windowOf (const RawRegion& candidate, const BreathAnalyzer& analyzer)
{
    const auto captureLen = std::clamp<int64_t> (analyzer.captureLen, 0, (int64_t) analyzer.capture.size());
    const auto window = candidateWindow (candidate, captureLen);
    return { analyzer.capture.data() + window.begin, (size_t) window.length() };
}
} // namespace

bool classifyBreathCandidates (std::vector<RawRegion>& candidates, const BreathClassificationInputs& in, BreathAnalysisLog& log)
{
    if (! in.mlEnabled)
        return true;

    // Shrinking back to this size restores the list only if the calls below append at its end and
    // leave the first entries in place.
    const auto incoming = candidates.size();
    const auto recall = addLowEnergyRecallRuns (candidates, in.frames);
    log.lowEnergyRecall (recall.added, candidates.size(), recall.threshold);
    const auto windows = addMultiScaleProbes (candidates, in.frames);
    log.probeCandidates (windows.added, windows.kept, candidates.size());
    const auto dense = addDenseProbes (candidates, in.frames);
    log.denseProbes (dense, candidates.size());

    // The probes only ever join a list that the classifier then judges: unjudged, the dense ones would pass as
    // certain breaths and merge everything they touch into one region.
    if (! in.selfTestOk)
    {
        log.forestSkippedBySelfTest();
        candidates.resize (incoming);
        return true;
    }

    if (candidates.empty())
        return true;

    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    const auto rate = in.analyzer.sampleRate;
    const auto resample = needsResampling (rate);

    if (resample)
        log.resamplingWindows (rate);

    const BreathFeatureInputs features { candidates, in.analyzer, resample, breathforest::compiledForest, in.stopRequested };
    const auto probabilities = computeBreathProbabilities (features, breathFeatureTaskCount (in.hardwareThreads));

    // Asked again after the tasks have ended, because a stop can leave part of the probabilities
    // at -1 and such a result must not decide anything.
    if (in.stopRequested && in.stopRequested())
    {
        candidates.resize (incoming);
        return false;
    }

    applyBreathProbabilities (candidates, incoming, probabilities, in, startMs, log);
    return true;
}

void applyBreathProbabilities (std::vector<RawRegion>& candidates, size_t incoming, const std::vector<float>& probabilities,
                               const BreathClassificationInputs& in, double startMs, BreathAnalysisLog& log)
{
    BreathAnalysisLog::ForestPass pass;
    pass.withProbability = std::count_if (probabilities.begin(), probabilities.end(), [] (float p)
                                          { return p >= 0.0f; });

    if (pass.withProbability == 0)
    {
        log.noFeatureRows();
        candidates.resize (incoming);
        return;
    }

    const auto rate = in.analyzer.sampleRate;
    const QuietProbeRule quiet { in.frames.levels.speechValid, in.frames.levels.speechLevel, rate };
    CandidateAudit audit (in.diagnostics, startMs, rate);

    for (size_t i = 0; i < candidates.size(); ++i)
    {
        // A window without a feature row has no verdict to apply, so the candidate goes into
        // neither the counts nor the audit.
        if (probabilities[i] < 0.0f)
            continue;

        auto& candidate = candidates[i];
        const auto window = windowOf (candidate, in.analyzer);
        const auto accepted = decideCandidate (candidate, probabilities[i], isVetoedQuietProbe (candidate, window, quiet));
        ++pass.decided;
        ++(accepted ? pass.accepted : pass.rejected);
        audit.decided (i, candidate, window, accepted);
    }

    // Removal waits for the end of the loop, since taking an entry out earlier would shift the
    // rest against `probabilities`.
    removeRejectedCandidates (candidates);
    const auto suppression = suppressOverlappingProbes (candidates, rate);
    log.probeSuppression (suppression.before, suppression.kept);
    audit.writeAuditFile();

    // Taken after the thinning, so it may be lower than pass.accepted.
    pass.remaining = candidates.size();
    pass.debugWavs = audit.wavsWritten();
    pass.debugFolder = audit.wavFolder();
    log.forestPass (pass);
}

} // namespace ZuvovIvez
