#pragma once

// Minimal stand-in for the Character pitch worker: a real thread that sleeps until it is woken and
// idles until it is asked to exit, with the set-up fields the chain core and the router's latency
// read. It shifts nothing and delays nothing, so its latency is 0. The pitch engine replaces it with
// the vocoder worker, which must sleep the same way while it has no work.

#include <juce_core/juce_core.h>

#include <atomic>

class VocoderPitchShifter : private juce::Thread
{
public:
    VocoderPitchShifter();
    ~VocoderPitchShifter() override;

    // Asks the worker to exit and waits until it has; nothing it uses may be rebuilt before.
    void stopWorker();

    // Set-up for the effects rate; only while the worker is stopped.
    void setUp (double effectsSampleRate);

    void startWorker();

    void wake() noexcept { notify(); }
    bool isWorkerRunning() const { return isThreadRunning(); }

    int sampleRate = 44100;
    int latencySamples = 0;
    std::atomic<bool> workerEnabled { true };

private:
    void run() override;
};
