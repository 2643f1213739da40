#pragma once

#include "dsp/pitch/worker/VocoderPitchEngine.h"

#include <juce_core/juce_core.h>

/**
    The Character pitch worker: the vocoder engine with its own thread, "VocoderPitchShifter", at high priority. The
    thread sleeps until the audio thread wakes it with input, a reset request or the stop. Every chain core holds
    one; only the chain's preparation starts it, after stopping it and setting the engine up for the new rate.
*/
class VocoderPitchShifter : public VocoderPitchEngine,
                            private juce::Thread
{
public:
    VocoderPitchShifter();
    ~VocoderPitchShifter() override;

    /** Asks the worker to exit and waits until it has (it ends after the analysis under way); nothing it uses may be
        set up again before. */
    void stopWorker();

    void startWorker();

    bool isWorkerRunning() const { return isThreadRunning(); }

private:
    void run() override;
};
