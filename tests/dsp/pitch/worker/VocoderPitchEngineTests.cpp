/*
 * Drives the pitch engine by hand: a test pushes input, calls workChunk in the place of a worker
 * thread, and reads voice 0 from its output ring. Input gathers until a window is whole, then each
 * further chunk triggers one analysis, whose frames go to the synthesizer and on to the output
 * ring. Because the calls run in a fixed order on one thread, ring positions and frame counts can
 * be checked exactly. The last test adds a second thread, to hold the engine's busy flag for a
 * moment.
 */
#include "dsp/pitch/worker/VocoderPitchEngine.h"
#include "dsp/pitch/worker/WorkerDrive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>
#include <thread>
#include <vector>

TEST (VocoderPitchEngine, SetUpSizesEverythingFromTheRate)
{
    struct Case
    {
        double rate;
        int sampleRate, hop, fft, window, chunk, framesPerWindow, inputRing, outRing;
    };
    // At 44.1 kHz 5 ms is 220.5 samples, so the hop is 221 and the chunk is five hops, 1105. A
    // window of 8192 spans 37.15 frame periods, which makes 38 frames with the one at its start.
    // The rings hold four windows. The last two rows show that a rate of zero or below is set up
    // as 44100.
    const Case cases[] = {
        { 44100.0, 44100, 221, 2048, 8192, 1105, 38, 32768, 32768 },
        { 48000.0, 48000, 240, 2048, 8192, 1200, 35, 32768, 32768 },
        { 88200.0, 88200, 441, 4096, 16384, 2205, 38, 65536, 65536 },
        { 96000.0, 96000, 480, 4096, 16384, 2400, 35, 65536, 65536 },
        { 0.0, 44100, 221, 2048, 8192, 1105, 38, 32768, 32768 },
        { -1.0, 44100, 221, 2048, 8192, 1105, 38, 32768, 32768 },
    };

    // One engine goes through the rates in turn, so each set-up also has to replace the sizes and
    // buffers of the one before.
    VocoderPitchEngine engine;
    for (const auto& c : cases)
    {
        engine.setUp (c.rate);
        EXPECT_EQ (engine.sampleRate, c.sampleRate) << c.rate;
        EXPECT_EQ (engine.hopSize, c.hop) << c.rate;
        EXPECT_EQ (engine.fftSize, c.fft) << c.rate;
        EXPECT_EQ (engine.numBins, c.fft / 2 + 1) << c.rate;
        EXPECT_EQ (engine.windowSize, c.window) << c.rate;
        EXPECT_EQ (engine.latencySamples, c.window) << c.rate;
        EXPECT_EQ (engine.tailGuard, c.window / 4) << c.rate;
        EXPECT_EQ (engine.chunkSize, c.chunk) << c.rate;
        EXPECT_EQ (engine.framesPerWindow, c.framesPerWindow) << c.rate;
        EXPECT_EQ (engine.maxFramesPerChunk, 13) << c.rate;
        EXPECT_EQ (engine.inputRing.size(), c.inputRing) << c.rate;
        EXPECT_EQ (engine.voices[0].outRing.size(), c.outRing) << c.rate;

        // The analysis and the synthesizer wait for the first input; the set-up lets go of what an earlier one made.
        EXPECT_FALSE (engine.hasAnalysis()) << c.rate;
        EXPECT_FALSE (engine.voices[0].synthReady) << c.rate;
        EXPECT_TRUE (engine.analysisBuffer.empty() && engine.spectrogramStore.empty()) << c.rate;
        // 512 samples are far short of a window: the buffers are made on the first input, not on
        // the first analysis.
        const std::vector<float> block (512, 0.1f);
        engine.pushInput (block.data(), (int) block.size());
        EXPECT_TRUE (engine.workChunk());
        EXPECT_TRUE (engine.hasAnalysis()) << c.rate;
        EXPECT_EQ ((int) engine.analysisBuffer.size(), c.window) << c.rate;
        EXPECT_EQ ((int) engine.spectrogramStore.size(), 13 * (c.fft / 2 + 1)) << c.rate;
        EXPECT_TRUE (engine.voices[0].synthReady) << c.rate;
        EXPECT_FALSE (engine.voices[1].synthReady || engine.voices[2].synthReady) << c.rate << ": one voice in use";
        EXPECT_EQ (engine.voices[0].synth.fft_size, c.fft) << c.rate;
        EXPECT_EQ (engine.voices[0].synth.buffer_size, 64) << c.rate;
        EXPECT_EQ (engine.voices[0].synth.queue_size, 100) << c.rate;

        EXPECT_EQ (engine.framePeriodMs, 5.0);
        EXPECT_EQ (engine.f0EstimateOption.f0_floor, 71.0);
        EXPECT_EQ (engine.f0EstimateOption.f0_ceil, 800.0);
        EXPECT_EQ (engine.envelopeOption.f0_floor, 71.0);
        EXPECT_EQ (engine.envelopeOption.fft_size, c.fft);
        EXPECT_EQ (engine.aperiodicityOption.threshold, 0.85);
    }
}

TEST (VocoderPitchEngine, TheFirstWindowTriggersNoAnalysisAndTheReaderHearsTheLeadOfZeros)
{
    VocoderPitchEngine engine;
    engine.setUp (44100.0);
    const auto input = WorkerDrive::voice (200.0, 44100.0, 0.5);

    // One sample short of a window: workChunk returns true because it consumed input, though no
    // analysis ran. The output ring holds just the lead of zeros, one window long.
    engine.pushInput (input.data(), engine.windowSize - 1);
    EXPECT_TRUE (engine.workChunk());
    EXPECT_EQ (WorkerDrive::framesHanded (engine), 0) << "a window is not whole yet";
    EXPECT_EQ (engine.voices[0].outRing.writePos.load(), engine.latencySamples);

    // Filled with ones and 100 samples longer than the lead, so the zeros found must have been
    // written by the read, including those past the end of the queue.
    std::vector<float> lead ((size_t) engine.latencySamples + 100, 1.0f);
    engine.readVoice (0, lead.data(), (int) lead.size());
    EXPECT_TRUE (std::all_of (lead.begin(), lead.end(), [] (float x)
                              { return x == 0.0f; }));
    EXPECT_EQ (engine.voices[0].outRing.readPos.load(), engine.latencySamples) << "a dry ring keeps its reader where it is";

    engine.pushInput (input.data() + engine.windowSize - 1, 1);
    engine.workChunk();
    EXPECT_EQ (WorkerDrive::framesHanded (engine), 13) << "the whole window: its first 13 frames";
    EXPECT_FALSE (engine.workChunk()) << "nothing new to consume";

    engine.pushInput (input.data() + engine.windowSize, engine.chunkSize - 1);
    engine.workChunk();
    EXPECT_EQ (WorkerDrive::framesHanded (engine), 13) << "the next analysis waits for a whole chunk";
    engine.pushInput (input.data() + engine.windowSize + engine.chunkSize - 1, 1);
    engine.workChunk();
    EXPECT_EQ (WorkerDrive::framesHanded (engine), 26) << "catching up, 13 frames at a time";
}

TEST (VocoderPitchEngine, TheOutputKeepsPaceWithTheInputOverALongStream)
{
    // At 44.1 kHz a frame is 220.5 samples while the chunks and windows move in whole samples: frames picked on the
    // windows' own grids would come 221 samples apart on average, and the lead would wear away by 2.5 samples a
    // chunk (100 a second) until the reader ran dry after about 48 s.
    const double rate = 44100.0;
    VocoderPitchEngine engine;
    engine.setUp (rate);
    const auto input = WorkerDrive::voice (180.0, rate, 11.0);

    const int block = 512;
    std::vector<float> scratch (block);
    std::vector<double> lead;
    // Each block is pushed, worked on and read in equal amounts, so the lead recorded after the
    // read can drift only if the engine makes more or less output than it takes in.
    for (size_t start = 0; start + block <= input.size(); start += block)
    {
        engine.pushInput (input.data() + start, block);
        engine.workChunk();
        engine.readVoice (0, scratch.data(), block);
        auto& ring = engine.voices[0].outRing;
        lead.push_back ((double) (ring.writePos.load() - ring.readPos.load()));
    }

    // Turns seconds into entries of lead, of which there are about 86.1 a second: 8 to 10 s are
    // entries 689 to 860. Averaging over two seconds evens out the steps in which chunks deliver
    // their output.
    const auto meanLead = [&] (double fromSeconds, double toSeconds)
    {
        const auto first = lead.begin() + (long) (fromSeconds * rate / block);
        const auto last = lead.begin() + (long) (toSeconds * rate / block);
        return std::accumulate (first, last, 0.0) / (double) (last - first);
    };
    // The two spans lie 7 s apart, so a loss of 100 samples a second would show as 700, well
    // beyond the tolerance of 250.
    EXPECT_NEAR (meanLead (8.0, 10.0), meanLead (1.0, 3.0), 250.0) << "the lead does not wear away";
    // The first second, 86 blocks, is left out while the lead settles.
    EXPECT_GT (*std::min_element (lead.begin() + (long) (rate / block), lead.end()), 2000.0);

    // The samples up to the tail guard, divided by 220.5, give the frames due. The margin of 6
    // leaves room for a chunk still filling, about 5 frames, and for the frame at sample 0.
    const double frames = (double) WorkerDrive::framesHanded (engine);
    EXPECT_NEAR (frames, (engine.totalSamples - engine.tailGuard) / (rate * 0.005), 6.0) << "every frame once";
}

TEST (VocoderPitchEngine, AResetKeepsQueuedOutputAndOnlyTopsTheLeadUp)
{
    VocoderPitchEngine engine;
    engine.setUp (48000.0);
    const auto input = WorkerDrive::voice (200.0, 48000.0, 1.0);
    for (int start = 0; start < 24000; start += 600) // nobody reads: the output queues up
    {
        engine.pushInput (input.data() + start, 600);
        engine.workChunk();
    }
    auto& ring = engine.voices[0].outRing;

    // Ahead of the reader by more than the lead: the queued output stays.
    const auto written = ring.writePos.load();
    ASSERT_GT (written - ring.readPos.load(), engine.latencySamples);
    // Less than a chunk of 1200, and not yet worked on when the reset is asked for.
    engine.pushInput (input.data() + 24000, 700); // pending input
    engine.requestReset();
    EXPECT_FALSE (engine.workChunk()) << "pending input is dropped";
    EXPECT_EQ (ring.writePos.load(), written);
    EXPECT_EQ (engine.inputRing.readPos.load(), engine.inputRing.writePos.load());
    EXPECT_EQ (engine.totalSamples, 0);
    EXPECT_EQ (WorkerDrive::framesHanded (engine), 0) << "the synthesizer starts afresh";

    // The reader close behind the writer: the lead is topped up with zeros.
    std::vector<float> drained ((size_t) (written - ring.readPos.load() - 100));
    engine.readVoice (0, drained.data(), (int) drained.size());
    engine.requestReset();
    engine.workChunk();
    EXPECT_EQ (ring.writePos.load(), ring.readPos.load() + engine.latencySamples);
    std::vector<float> rest ((size_t) engine.latencySamples);
    engine.readVoice (0, rest.data(), (int) rest.size());
    EXPECT_TRUE (std::all_of (rest.begin() + 100, rest.end(), [] (float x)
                              { return x == 0.0f; }))
        << "behind the queued output: zeros";

    WorkerDrive::run (engine, { input.begin(), input.begin() + engine.windowSize });
    EXPECT_EQ (WorkerDrive::framesHanded (engine), 13) << "the analysis starts afresh with a whole window";
}

TEST (VocoderPitchEngine, AFullInputRingDropsInputWithoutBlocking)
{
    VocoderPitchEngine engine;
    engine.setUp (44100.0);
    // 1000 samples more than the ring holds: the push returns the count it took, 32768, and the
    // rest is lost to the engine.
    const std::vector<float> input ((size_t) engine.inputRing.size() + 1000, 0.1f);

    EXPECT_EQ (engine.pushInput (input.data(), (int) input.size()), engine.inputRing.size());
    EXPECT_EQ (engine.pushInput (input.data(), 10), 0);
    EXPECT_TRUE (engine.workChunk());
    EXPECT_EQ (engine.pushInput (input.data(), 10), 10) << "room again once consumed";
}

TEST (VocoderPitchEngine, AStopRequestEndsTheChunkAfterTheAnalysisUnderWay)
{
    VocoderPitchEngine engine;
    engine.setUp (44100.0);
    const auto input = WorkerDrive::voice (200.0, 44100.0, 0.5);
    engine.pushInput (input.data(), engine.windowSize + 3 * engine.chunkSize);

    // Set before the first call, yet each call still completes one analysis: the first stops at
    // 8192 samples, the second at 9297. Once the flag is cleared, the third call takes the two
    // chunks left, 2210 samples.
    std::atomic<bool> stop { true };
    EXPECT_TRUE (engine.workChunk (&stop));
    EXPECT_EQ (engine.inputRing.readPos.load(), engine.windowSize) << "one analysis, the rest left";
    EXPECT_TRUE (engine.workChunk (&stop));
    EXPECT_EQ (engine.inputRing.readPos.load(), engine.windowSize + engine.chunkSize);

    stop = false;
    EXPECT_TRUE (engine.workChunk (&stop));
    EXPECT_EQ (engine.inputRing.readPos.load(), engine.inputRing.writePos.load());
}

TEST (VocoderPitchEngine, OfflineTheCallingThreadWorksOnEveryBlockBeforeItReturns)
{
    VocoderPitchEngine engine;
    engine.setUp (44100.0);
    // With the worker disabled, workOnInput does the work on the thread that calls it.
    engine.workerEnabled = false;
    const auto input = WorkerDrive::voice (200.0, 44100.0, 0.5);

    // 30 blocks make 15360 samples, enough for the first window and several chunks after it, hence
    // more than the 13 frames of a single analysis.
    for (int block = 0; block < 30; ++block)
    {
        engine.pushInput (input.data() + block * 512, 512);
        engine.workOnInput();
        ASSERT_EQ (engine.inputRing.readPos.load(), engine.inputRing.writePos.load()) << "block " << block;
    }
    EXPECT_GT (WorkerDrive::framesHanded (engine), 13);

    engine.busy = true; // as while the worker thread finishes a chunk: the block waits, yielding, for its turn
    // This thread only clears the flag and never touches the input, so an emptied input ring shows
    // that the calling thread did the work once its turn came.
    std::thread worker ([&engine]
                        { std::this_thread::sleep_for (std::chrono::milliseconds (20)); engine.busy = false; });
    engine.pushInput (input.data(), 512);
    engine.workOnInput();
    EXPECT_EQ (engine.inputRing.readPos.load(), engine.inputRing.writePos.load());
    // The thread has to be joined before it goes out of scope, since destroying a joinable
    // std::thread ends the program. The checks above are EXPECT, which do not return early and so
    // cannot skip this.
    worker.join();
}
