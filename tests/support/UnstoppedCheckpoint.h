#pragma once

#include "dsp/clean/analyzers/AnalysisCheckpoint.h"

#include <atomic>

/** A checkpoint for an analysis step under test that never hears a stop; the test reads back the progress the step
    reported. */
struct UnstoppedCheckpoint
{
    std::atomic<float> progress { 0.0f };
    const ZuvovIvez::StopRequest never;
    ZuvovIvez::AnalysisCheckpoint checkpoint { progress, never };
};
