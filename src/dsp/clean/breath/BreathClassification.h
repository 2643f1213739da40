#pragma once

#include "dsp/clean/analyzers/AnalysisCheckpoint.h"
#include "dsp/clean/analyzers/BreathAnalyzer.h"
#include "dsp/clean/breath/BreathAnalysisLog.h"
#include "dsp/clean/breath/BreathProbes.h"
#include "dsp/clean/breath/RawRegion.h"

#include <vector>

namespace ZuvovIvez
{

/** What the classification pass reads besides the candidates. The switches are the values the run took at its
    start. */
struct BreathClassificationInputs
{
    const BreathProbeInputs& frames;
    const BreathAnalyzer& analyzer; // sample rate, capture and captureLen
    bool mlEnabled = false;
    bool selfTestOk = false;
    bool diagnostics = false;
    unsigned hardwareThreads = 1; // one feature task per thread, at most 8
    StopRequest stopRequested {}; // asked by the feature tasks on their own threads; may be empty
};

/** The breath classification pass, between the candidates and the map. With the classifier switched on it adds
    probe candidates (low-energy recall runs, multi-scale windows, dense 720 ms probes), has the compiled-in
    classifier judge every candidate's window on parallel feature tasks, keeps those that reach their threshold and
    thins overlapping probes; it writes its log lines and, when switched on, the audit and candidate WAVs. Without a
    classifier that passed its self-test, or when no window gives a feature row, the list is handed back as it came
    in. Returns false when a stop was requested while the tasks ran (the list then also stays as it came in); the
    tasks end early on a stop, and the pass always waits for all of them. */
bool classifyBreathCandidates (std::vector<RawRegion>& candidates, const BreathClassificationInputs& in, BreathAnalysisLog& log);

/** The pass after the feature tasks, given every candidate's probability (-1 for none) and the size of the list as
    it came in, before the probes: decides, removes and thins the candidates, or hands the list back as it came in
    when no candidate has a probability. `startMs` names the run's WAV folder. */
void applyBreathProbabilities (std::vector<RawRegion>& candidates, size_t incoming, const std::vector<float>& probabilities,
                               const BreathClassificationInputs& in, double startMs, BreathAnalysisLog& log);

} // namespace ZuvovIvez
