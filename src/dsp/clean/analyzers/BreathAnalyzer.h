#pragma once

#include "dsp/clean/analyzers/AnalysisCheckpoint.h"
#include "dsp/clean/analyzers/AnalysisMaps.h"
#include "dsp/clean/analyzers/TrackAnalyzer.h"

#include <thread>

namespace ZuvovIvez
{

/** Finds the breaths of the track; the de-breath follows its map. */
struct BreathAnalyzer : TrackAnalyzer<BreathMap>
{
    using ChunkPos = ZuvovIvez::ChunkPos;

    std::atomic<bool> mlEnabled { false };       // the breath classification pass may run
    std::atomic<int> verifiedRegionCount { -1 }; // regions with depth above 0.001 at their middle; -1 until analysed
    float noiseFloor = 0.0f;                     // 10th percentile of frame energies
    float speechLevel = 0.0f;                    // 90th percentile of frame energies
    float gapAmbient = 0.0f;                     // ambient level of speech gaps
    bool selfTestOk = false;                     // the breath classifier reproduced its reference results
    std::atomic<float> sensitivity { 0.5f };     // cleanDebreathSensitivity, handed to the breath worker

    /** Audio thread: breath depth 0..1 at a timeline sample; 0 unless the map is Ready. */
    float queryPosition (long long position) const noexcept
    {
        const auto ready = pinReadyMap();
        return ready ? breathDepthAt (*ready.get(), position) : 0.0f;
    }

    /** On a worker, with the analyzer Analysing: turns the capture into the breath map. Compacts the capture (the
        latest take of every timeline stretch), measures its frames, finds the speech gaps and the breath-like runs
        in them, has the breath classifier check the candidates and look for missed ones when mlEnabled is set (as
        read at the start), and publishes their regions (Ready), then counts the regions that the lookup confirms.
        With too little audio, or when a stop is requested (asked between steps, every 256 frames and by the
        classifier's feature tasks between windows, from their own threads), it ends Idle instead. Does nothing
        unless the analyzer is Analysing. The feature tasks spread over the hardware threads, one each and at most 8. */
    void runAnalysis (float analysisSensitivity, const StopRequest& stopRequested = exitRequestOfCallingWorker(),
                      unsigned hardwareThreads = std::thread::hardware_concurrency());
};

} // namespace ZuvovIvez
