// Built as its own executable under ThreadSanitizer (corvane_tsan_tests): the pitch worker's engine on a worker
// thread while this thread plays the audio thread, in real time and, halfway, offline (this thread then runs the
// chunks itself, taking turns with the worker through the busy flag). Any data race fails the run.

#include "dsp/pitch/worker/VocoderPitchEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

TEST (VocoderPitchEngineStress, TheRingsAndTheBusyFlagHandOverBetweenTheAudioThreadAndTheWorker)
{
    const int rate = 22050, block = 256;
    VocoderPitchEngine engine;
    engine.setUp (rate);
    std::thread worker ([&engine]
                        { engine.runWorker(); });

    std::vector<float> input ((size_t) block), output ((size_t) block);
    double phase = 0.0;
    long long heard = 0;
    bool finite = true;

    const int blocks = 2 * rate / block;
    for (int n = 0; n < blocks; ++n)
    {
        for (auto& x : input)
        {
            x = (float) (0.3 * std::sin (phase) + 0.1 * std::sin (3.0 * phase));
            phase += 2.0 * 3.141592653589793 * 170.0 / rate;
        }
        engine.workerEnabled.store (n < blocks / 2 || n % 7 == 0, std::memory_order_relaxed);
        engine.setVoiceRatios (0, n % 3 == 0 ? 0.6f : 1.3f, n % 5 == 0 ? 1.0f : 0.9f);
        engine.pushInput (input.data(), block);
        engine.workOnInput();
        engine.readVoice (0, output.data(), block);
        if (n % 40 == 39)
            engine.requestReset();

        for (const float y : output)
        {
            finite = finite && std::isfinite (y);
            heard += y != 0.0f ? 1 : 0;
        }
    }

    engine.requestExit();
    worker.join();

    EXPECT_TRUE (finite);
    EXPECT_GT (heard, rate / 2) << "the voice came through";
    EXPECT_LE (engine.voices[0].outRing.writePos.load() - engine.voices[0].outRing.readPos.load(),
               (long long) engine.voices[0].outRing.size());
}
