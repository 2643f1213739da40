/*
 * Starts and stops the thread on which the engine's worker loop runs.
 */
#include "dsp/pitch/VocoderPitchShifter.h"

#include "util/ThreadStop.h"

namespace
{
constexpr int stopTimeoutMs = 2000;
} // namespace

VocoderPitchShifter::VocoderPitchShifter()
    : juce::Thread ("VocoderPitchShifter")
{
}

VocoderPitchShifter::~VocoderPitchShifter()
{
    stopWorker();
}

void VocoderPitchShifter::stopWorker()
{
    if (! isThreadRunning())
        return;

    requestExit();
    stopThreadCooperatively (*this, stopTimeoutMs);
}

void VocoderPitchShifter::startWorker()
{
    // Cleared before the thread starts, or the request left by stopWorker would still stand for
    // the new run.
    clearExitRequest();
    startThread (juce::Thread::Priority::high);
}

void VocoderPitchShifter::run()
{
    runWorker();
}
