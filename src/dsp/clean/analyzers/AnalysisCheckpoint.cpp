/*
 * Lets an analysis read its worker's exit flag, directly or through a request bound to the thread
 * that makes it.
 */
#include "dsp/clean/analyzers/AnalysisCheckpoint.h"

#include <juce_core/juce_core.h>

namespace ZuvovIvez
{

bool workerThreadExitRequested()
{
    return juce::Thread::currentThreadShouldExit();
}

StopRequest exitRequestOfCallingWorker()
{
    return [worker = juce::Thread::getCurrentThread()]
    { return worker != nullptr && worker->threadShouldExit(); };
}

} // namespace ZuvovIvez
