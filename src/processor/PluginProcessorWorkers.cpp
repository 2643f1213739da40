#include "processor/PluginProcessor.h"

#include "util/ThreadStop.h"

// The worker slots: the processor owns every analysis and EQ auto-detect worker, stops each one cooperatively and
// deletes it; the editor starts workers into the analysis slots. Message thread only, but for the EQ cleanup
// detection's worker, which a preparation on a host's thread also stops.

namespace
{
constexpr int liveBreathStopMs = 2000;
constexpr int workerStopMs = 5000;

void stopAndDelete (std::unique_ptr<juce::Thread>& slot, int waitMs)
{
    if (slot == nullptr)
        return;
    stopThreadCooperatively (*slot, waitMs);
    slot.reset();
}

/** Asks a worker to end without waiting for it. */
void askToExit (const std::unique_ptr<juce::Thread>& slot)
{
    if (slot == nullptr)
        return;
    slot->signalThreadShouldExit();
    slot->notify();
}

int stopWaitOf (AnalysisWorkerSlot slot) noexcept
{
    return slot == AnalysisWorkerSlot::liveBreath ? liveBreathStopMs : workerStopMs;
}
} // namespace

std::unique_ptr<juce::Thread>& CorvaneAudioProcessor::workerSlot (AnalysisWorkerSlot slot) noexcept
{
    switch (slot)
    {
        case AnalysisWorkerSlot::liveBreath: return breathWorker;
        case AnalysisWorkerSlot::offlineBreath: return breathOfflineWorker;
        case AnalysisWorkerSlot::room: return roomWorker;
        case AnalysisWorkerSlot::noise: return noiseWorker;
        case AnalysisWorkerSlot::click: break;
    }
    return clickWorker;
}

void CorvaneAudioProcessor::startAnalysisWorker (AnalysisWorkerSlot slot, std::unique_ptr<juce::Thread> worker)
{
    stopAnalysisWorker (slot);
    auto& held = workerSlot (slot);
    held = std::move (worker);
    if (held != nullptr)
        held->startThread();
}

void CorvaneAudioProcessor::stopAnalysisWorker (AnalysisWorkerSlot slot)
{
    stopAndDelete (workerSlot (slot), stopWaitOf (slot));
}

void CorvaneAudioProcessor::stopWorkers()
{
    // Every worker is asked before the first is waited for, so that they all wind down at once: the wait is that of
    // the slowest, not the sum of them, and none keeps the cores busy while another is being waited for.
    for (const auto* slot : { &breathOfflineWorker, &breathWorker, &roomWorker, &noiseWorker, &clickWorker })
        askToExit (*slot);
    stopAnalysisWorker (AnalysisWorkerSlot::offlineBreath);
    stopAnalysisWorker (AnalysisWorkerSlot::liveBreath);
    eqAutoDetectWorker.stop(); // a detection cannot be asked to end early; it ends within a fraction of a second
    stopAnalysisWorker (AnalysisWorkerSlot::room);
    stopAnalysisWorker (AnalysisWorkerSlot::noise);
    stopAnalysisWorker (AnalysisWorkerSlot::click);
}

void CorvaneAudioProcessor::startEqCleanupDetection (std::function<void()> detection)
{
    eqAutoDetectWorker.start (std::move (detection));
}

bool CorvaneAudioProcessor::isEqCleanupDetectionRunning() const
{
    return eqAutoDetectWorker.isRunning();
}

void CorvaneAudioProcessor::cancelEqAutoDetect()
{
    eqAutoDetectWorker.stop();
    eqAutoDetectResults.clear();
    eqAutoDetectResultReady = false;
    engine.router.liveCore.eqStage.resetAutoDetect();
    engine.router.postCore.eqStage.resetAutoDetect();
}
