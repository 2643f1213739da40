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
    if (isThreadRunning())
        stopThreadCooperatively (*this, stopTimeoutMs);
}

void VocoderPitchShifter::setUp (double effectsSampleRate)
{
    jassert (! isThreadRunning());
    sampleRate = effectsSampleRate > 0.0 ? (int) effectsSampleRate : 44100;
}

void VocoderPitchShifter::startWorker()
{
    startThread (juce::Thread::Priority::high);
}

void VocoderPitchShifter::run()
{
    // Asleep until woken: by work to do, or by the stop, which wakes it after asking it to exit.
    while (! threadShouldExit())
        wait (-1);
}
