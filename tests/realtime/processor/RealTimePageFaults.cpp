#include <gtest/gtest.h>

#include "realtime/support/AllocationCounter.h"
#include "support/EverySectionOn.h"
#include "support/FakePlayHead.h"
#include "support/HostSettings.h"
#include "support/PageFaults.h"
#include "support/PreparedProcessor.h"
#include "support/Signals.h"
#include "support/SuiteModules.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// A page of memory that the audio thread writes for the first time costs it a trip into the kernel (a minor page
// fault, tens of microseconds on a busy machine). Preparation must have touched every page the block callback will
// write, and so must the timer that hands the track analyzers their captures once the Clean section is on, and so
// must EQ AUTO's start, which makes the collections the audio thread then fills, and the editor's context, which
// opens the sample rings it reads, and the tick that makes a Vocal
// Suite module's memory once a chunk found it on: these tests count the faults of the thread that plays the part of the host's audio
// thread, across those hand-overs.

namespace
{
using HostSettings::rate;
constexpr int hostBlock = 64;
constexpr int secondsRolling = 60; // the whole length of the analyzers' captures, from the hand-over on

/** A processor with every section on and a transport that rolls, block by block. A host prepares more than once:
    it was prepared first at a lower rate with smaller blocks (so every buffer grows in the second preparation), then
    at 48 kHz for blocks of 64. */
struct RollingInstance
{
    PreparedProcessor p { hostBlock / 4, 44100.0 };
    FakePlayHead playHead;
    int signalPosition = 0;
    juce::AudioBuffer<float> buffer { 2, hostBlock }; // the host's block

    explicit RollingInstance (bool mapsReady)
    {
        EverySectionOn::apply (p->parameters);
        p->setPlayHead (&playHead);
        p.prepare();
        p.sampleRate = rate;
        p.blockSize = hostBlock;
        p.prepare();

        if (mapsReady) // the map-following tools run; the click analyzer still captures
        {
            auto readyMap = [] (auto& analyzer, auto map)
            {
                map->sampleRate = rate;
                analyzer.restoreMap (std::move (map));
            };
            readyMap (p->breathAnalyzer, std::make_unique<ZuvovIvez::BreathMap>());
            readyMap (p->roomAnalyzer, std::make_unique<ZuvovIvez::RoomMap>());
            readyMap (p->noiseAnalyzer, std::make_unique<ZuvovIvez::NoiseMap>());
        }
    }

    ~RollingInstance() { p->setPlayHead (nullptr); }

    /** Plays the signal in a loop, host block by host block, for the given number of blocks. */
    void roll (const juce::AudioBuffer<float>& signal, int blocks)
    {
        for (int block = 0; block < blocks; ++block)
        {
            if (signalPosition + hostBlock > signal.getNumSamples())
                signalPosition = 0;
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, signal, ch, signalPosition, hostBlock);
            signalPosition += hostBlock;
            p.process (buffer);
            playHead.timeInSamples += hostBlock;
        }
    }
};
} // namespace

TEST (RealTimePageFaults, SixtySecondsOfRollingAfterPreparationTakeNoPageFaultOnTheAudioThread)
{
    if (minorFaultsOfThisThread() < 0)
        GTEST_SKIP() << "the system does not count a thread's page faults";

    const auto signal = Signals::speechLikeBursts (2, 2 * (int) rate, rate, 11);
    const int blocks = secondsRolling * (int) rate / hostBlock;

    for (const bool mapsReady : { false, true })
    {
        // The host's audio thread has run before: a second instance, played first on the same thread, brings in the
        // code and the thread's stack, so that only the measured instance's own memory can fault.
        RollingInstance warmUp (mapsReady);
        RollingInstance measured (mapsReady);
        warmUp.p->timerCallback(); // hands over its captures: the Clean section is on
        std::atomic<bool> rolling { false }, handedOver { false };
        long faults = -1;
        std::thread audioThread ([&]
                                 {
                                     warmUp.roll (signal, 2 * (int) rate / hostBlock);
                                     const long before = minorFaultsOfThisThread();
                                     rolling.store (true);
                                     while (! handedOver.load()) // the message thread hands the captures over meanwhile
                                         measured.roll (signal, 1);
                                     measured.roll (signal, blocks);
                                     faults = minorFaultsOfThisThread() - before; });

        while (! rolling.load())
            std::this_thread::yield();
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        EXPECT_FALSE (measured.p->clickAnalyzer.holdsCaptureStore()) << "preparation made no capture";
        EXPECT_TRUE (measured.p->engine.router.postCore.suite.delay.hasLines()) << "but the lines of the Delay it found on";
        measured.p->timerCallback();
        measured.p->editorContext(); // an editor opens: the rings it reads come in here, off the audio thread
        for (const auto chain : { EqAutoDetectStages::Chain::live, EqAutoDetectStages::Chain::post })
            measured.p->eqAutoDetect.start (chain); // the editor's EQ AUTO listens to both chains
        handedOver.store (true);
        audioThread.join();

        const auto& capture = measured.p->clickAnalyzer;
        EXPECT_EQ (capture.captureLen, capture.captureLimit) << "the whole capture was written";
        EXPECT_TRUE (measured.p->eqAutoDetect.takeCollected (EqAutoDetectStages::Chain::post).has_value())
            << "the POST chain's EQ AUTO collection was filled";
        for (const auto* ring : { &measured.p->inputFifoA, &measured.p->outputFifo, &measured.p->micPreOutputFifo })
            EXPECT_GT (ring->getNumReady(), 0) << "the editor's rings were written";
        EXPECT_EQ (faults, 0) << (mapsReady ? "map-following cleanup tools" : "captures into every analyzer");
    }
}

// A Vocal Suite module gets its memory only once it is switched on: the chunk that finds it on asks, the timer's tick
// makes it off the audio thread, and the module starts with the chunk after. Switched on while playing, each must
// cost the audio thread neither a page fault nor an allocation, from the switch through its first seconds of running.
TEST (RealTimePageFaults, ASuiteModuleSwitchedOnWhilePlayingTakesNoPageFaultOrAllocationOnTheAudioThread)
{
    if (minorFaultsOfThisThread() < 0)
        GTEST_SKIP() << "the system does not count a thread's page faults";

    const auto signal = Signals::speechLikeBursts (2, 2 * (int) rate, rate, 11);

    for (const auto& module : suiteModules)
    {
        SCOPED_TRACE (module.on);
        // POST with the suite on and its modules off; Character re-pitched, so that its pitch worker runs.
        auto suiteInPost = [&] (RollingInstance& instance, bool moduleOn)
        {
            for (const auto& each : suiteModules)
                instance.p.set (each.on, moduleOn && &each == &module ? 1.0f : 0.0f);
            instance.p.set (ParameterIds::effectCharacterPitch, -5.0f);
            instance.p.prepare();
        };
        RollingInstance warmUp (true), measured (true);
        suiteInPost (warmUp, true); // the module runs on this thread first: its code and the thread's stack come in
        suiteInPost (measured, false);

        std::atomic<bool> rolling { false }, handedOver { false };
        long faults = -1;
        std::size_t allocations = 1;
        std::thread audioThread ([&]
                                 {
                                     warmUp.roll (signal, (int) rate / hostBlock);
                                     measured.roll (signal, (int) rate / hostBlock);
                                     const long before = minorFaultsOfThisThread();
                                     ScopedAllocationCount counted;
                                     rolling.store (true);
                                     while (! handedOver.load()) // the module is switched on and its memory made meanwhile
                                         measured.roll (signal, 1);
                                     measured.roll (signal, 3 * (int) rate / hostBlock);
                                     allocations = counted.count();
                                     faults = minorFaultsOfThisThread() - before; });

        while (! rolling.load())
            std::this_thread::yield();
        const auto& suite = measured.p->engine.router.postCore.suite;
        measured.p.set (module.on, 1.0f);
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        EXPECT_FALSE (module.holdsMemory (suite)) << "preparation made none of its memory";
        measured.p->timerCallback();
        handedOver.store (true);
        audioThread.join();

        EXPECT_TRUE (module.holdsMemory (suite)) << "the tick made it";
        EXPECT_GT (suite.*module.level, 0.99f) << "the module faded in and runs";
        EXPECT_EQ (faults, 0);
        EXPECT_EQ (allocations, 0u);
    }
}
