// Built into corvane_alloc_tests with the counting operator new (see tests/CMakeLists.txt).

#include "dsp/clean/analyzers/AnalyzerCapture.h"
#include "dsp/engine/DspEngineCore.h"
#include "realtime/support/AllocationCounter.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

TEST (CleanupAllocations, TheCleanupStageCapturesAndLookupsNeverAllocate)
{
    DspEngineCore core;
    core.prepareCleanup (48000.0, 512, 2);
    core.setUpForMode (false);

    ZuvovIvez::BreathAnalyzer breath;
    ZuvovIvez::RoomAnalyzer room;
    ZuvovIvez::NoiseAnalyzer noise;
    ZuvovIvez::ClickAnalyzer click;

    for (ZuvovIvez::TrackAnalyzerBase* analyzer : { (ZuvovIvez::TrackAnalyzerBase*) &breath, (ZuvovIvez::TrackAnalyzerBase*) &room,
                                                    (ZuvovIvez::TrackAnalyzerBase*) &noise, (ZuvovIvez::TrackAnalyzerBase*) &click })
        analyzer->prepareForCapture (48000.0, 2);

    auto breathMap = std::make_unique<ZuvovIvez::BreathMap>();
    breathMap->regions = { { 1000, 30000, 2000, 25000, 0.9f, 0.5f } };
    breath.beginAnalysis();
    breath.publishResult (std::move (breathMap));
    core.proDeBreath.analyzer = &breath;
    core.proDeroom.roomAnalyzer = &room;
    core.proDenoise.analyzer = &noise;
    core.proDeclick.clickAnalyzer = &click;

    SpscSampleFifo<32768> before, after;
    core.cleanInputFifo = &before;
    core.cleanOutputFifo = &after;
    core.cleanEnabled = core.gateEnabled = core.declickEnabled = core.denoiseEnabled = core.debreathEnabled = core.deroomEnabled = true;

    juce::Random random (5);
    auto chunk = Signals::noise (random, 2, 512, 0.1f);
    int64_t position = 0;
    float lookups = 0.0f;

    ScopedAllocationCount allocations;

    for (int n = 0; n < 300; ++n)
    {
        const int length = 1 + (n * 37) % 512;
        juce::AudioBuffer<float> view (chunk.getArrayOfWritePointers(), 2, length);

        core.cleanDelta = n % 40 > 30;
        core.proGate.setParameters ((float) (n % 10) / 10.0f, n % 2 == 0, 5.0f, 100.0f);
        ZuvovIvez::captureChunkForIdleAnalyzers (breath, room, noise, click, view.getReadPointer (0), view.getReadPointer (1),
                                                 length, position, true);
        lookups += breath.queryPosition (position) + room.queryPosition (position).maxDepth;
        core.processClean (view);
        position += length;
    }

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_GT (room.captureLen, 0);
    EXPECT_GT (lookups, 0.0f);
}
