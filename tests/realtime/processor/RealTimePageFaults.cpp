#include <gtest/gtest.h>

#include "support/EverySectionOn.h"
#include "support/FakePlayHead.h"
#include "support/HostSettings.h"
#include "support/PageFaults.h"
#include "support/PreparedProcessor.h"
#include "support/Signals.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// A page of memory that the audio thread writes for the first time costs it a trip into the kernel (a minor page
// fault, tens of microseconds on a busy machine). Preparation must have touched every page the block callback will
// write, and so must the timer that hands the track analyzers their captures once the Clean section is on, and so
// must EQ AUTO's start, which makes the collections the audio thread then fills, and the tick that makes the Delay's
// lines once a chunk found it on: these tests count the faults of the thread that plays the part of the host's audio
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
        juce::AudioBuffer<float> buffer (2, hostBlock);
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
        warmUp.roll (signal, 1);   // its chains ask for the Delay's lines
        warmUp.p->timerCallback(); // makes them and hands over its captures: the Clean section is on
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
        EXPECT_FALSE (measured.p->engine.router.postCore.suite.delay.hasLines()) << "nor the Delay's lines";
        measured.p->timerCallback();
        for (const auto chain : { EqAutoDetectStages::Chain::live, EqAutoDetectStages::Chain::post })
            measured.p->eqAutoDetect.start (chain); // the editor's EQ AUTO listens to both chains
        handedOver.store (true);
        audioThread.join();

        const auto& capture = measured.p->clickAnalyzer;
        EXPECT_EQ (capture.captureLen, capture.captureLimit) << "the whole capture was written";
        EXPECT_TRUE (measured.p->eqAutoDetect.takeCollected (EqAutoDetectStages::Chain::post).has_value())
            << "the POST chain's EQ AUTO collection was filled";
        EXPECT_TRUE (measured.p->engine.router.postCore.suite.delay.hasLines()) << "the tick made the Delay's lines";
        EXPECT_EQ (faults, 0) << (mapsReady ? "map-following cleanup tools" : "captures into every analyzer");
    }
}
