#pragma once

#include <cstdint>

/** What the cleanup stage reports to the editor, written at the start of every call (so it describes the previous
    chunk's tools); the block callback copies it into the meter data bus. The defaults are the values while the
    Clean section is off. */
struct CleanStats
{
    float gateGainDb = 0.0f;        // the gate's gain in dB: 0 open, -100 closed
    float inputLevelDb = -100.0f;   // RMS of the chunk entering the stage, floor -100
    float gateThresholdDb = -80.0f; // the gate's threshold in use
    float gateGain = 0.0f;          // the gate's linear output gain
    float denoiseReductionDb = 0.0f;
    float deroomReductionDb = 0.0f;
    float debreathGainDb = 0.0f;
    float cleanupActivity = 0.0f;   // 0..24, written at the end of every call
    float clickActivity = 0.0f;     // min(1, clicksRepaired / 6)
    int32_t clicksRepaired = 0;     // repairs plus gain dips of the de-click's last chunk
    bool debreathMapActive = false; // the de-breath followed the breath map
    int64_t debreathPosition = -1;  // the de-breath's timeline position
    int32_t breathRegionCount = 0;
    int64_t firstBreathStart = -1;
    int64_t lastBreathEnd = -1;
    float debreathPeakDepth = 0.0f; // largest breath depth met since preparation
    int32_t breathVerifiedCount = -1;
};
