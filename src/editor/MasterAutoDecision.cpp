/*
 * Decides the steps of a timed run from plain values and keeps no state, so the same input gives
 * the same answer. The caller fills a Moment on a tick and asks in turn about repeats, progress,
 * the output stage and the end. The stage flags are tested before t2 or t3 count, because those
 * times mean something only once their stage has begun.
 */
#include "editor/MasterAutoDecision.h"

#include "bridge/AnalyzerStatus.h"

#include <algorithm>

namespace MasterAutoDecision
{
double extraTimeFor (bool slowWorkRuns) { return slowWorkRuns ? slowWorkExtraSeconds : 0.0; }

bool chainStageDue (double t, bool inputListening) { return ! inputListening || t >= chainStageAfterSeconds; }

float progress (const Moment& m)
{
    double shown = 0.0;
    // The later stage is tested first because chainStageStarted stays set during the output stage.
    if (m.outputStageStarted)
        shown = 0.66 + 0.33 * std::min (1.0, m.t3 / outputStageSeconds);
    else if (m.chainStageStarted)
        shown = 0.28 + 0.36 * std::min (1.0, m.t2 / ((m.busy ? busyChainStageSeconds : idleChainStageSeconds) + m.extraTime));
    else
        shown = 0.02 + 0.24 * std::min (1.0, m.t / chainStageAfterSeconds);
    return (float) std::clamp (shown, 0.01, 0.999);
}

bool outputStageDue (const Moment& m)
{
    if (m.outputStageStarted || ! m.chainStageStarted || m.t2 < outputStageEarliestSeconds)
        return false;
    // Extra time moves only the busy limit: with slow work running the stage may last 18 + 3.25 =
    // 21.25 s, while an idle run still leaves it at 10.5 s.
    return (! m.busy && (m.allDone || m.t2 >= idleChainStageSeconds)) || m.t2 >= busyChainStageSeconds + m.extraTime;
}

bool finishDue (const Moment& m, bool matching)
{
    // Tested before the stage flags, so a run that never reached the output stage still ends.
    if (m.t >= runLimitSeconds)
        return true;
    return m.outputStageStarted && ((m.t3 >= matchingEarliestSeconds && ! matching) || m.t3 >= outputStageSeconds);
}

bool retryDue (const Moment& m, bool retryDone)
{
    return ! retryDone && m.chainStageStarted && ! m.busy && ! m.allDone && m.t2 >= retryEarliestSeconds;
}

bool deEsserRequestDue (const Moment& m, const DeEsserState& d)
{
    // The count includes the request made at the arm, so 2 still allows a third.
    return m.chainStageStarted && d.done && ! d.confident && ! d.listening && d.requests <= deEsserMostRequestsBeforeAnother
           && m.t2 < idleChainStageSeconds && d.secondsSinceLastRequest >= deEsserRequestGapSeconds;
}

AnalysisAtArm analysisAtArm (int analyzerState)
{
    switch (analyzerState)
    {
        case ZuvovIvez::AnalyzerState::Ready: return AnalysisAtArm::takeResultAgain;
        case ZuvovIvez::AnalyzerState::Analysing: return AnalysisAtArm::showProgress;
        default: return AnalysisAtArm::start;
    }
}

AnalysisSource analysisSource (bool trackHasMedia, float capturedSeconds)
{
    if (trackHasMedia)
        return AnalysisSource::media;
    return capturedSeconds >= 0.5f ? AnalysisSource::capture : AnalysisSource::none;
}

juce::String endMessage (bool matched, const juce::StringArray& notDone)
{
    const auto names = notDone.joinIntoString (", ");
    if (matched)
        return notDone.isEmpty() ? "Master AUTO set the voice chain and matched output level. Use section knobs from here for taste."
                                 : "Master AUTO finished, but these never got a confident voice read: " + names
                                       + ". Replay a normal voice section and rerun those AUTOs.";
    juce::String text = "Master AUTO finished the chain pass. Output matching may need another clean playback pass.";
    if (! notDone.isEmpty())
        text << " No confident read for: " << names << ".";
    return text;
}

int endMessageMs (bool matched, const juce::StringArray& notDone) { return matched && notDone.isEmpty() ? 6200 : 7600; }
} // namespace MasterAutoDecision
