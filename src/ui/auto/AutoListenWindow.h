#pragma once

#include <array>

/** What one push of an AUTO listen window made of a tick's level and peak. Before anything is measured a frame is
    all false and zero, with its level and peak at -100 dB. */
struct AutoListenFrame
{
    bool valid = false;    // a finite level and peak above 1e-6
    bool voiced = false;   // the frame sounds like voice
    bool counted = false;  // within the 0.6 s hang-over after a voiced frame: its time counts as voice time
    bool finished = false; // enough voice time, or the time limit reached: the window stopped listening
    float levelDb = -100.0f;
    float peakDb = -100.0f;
    float crestDb = 0.0f;
    float weight = 0.0f; // 0 at -54 dB and below, 1 at -22 dB and above
    double dt = 0.0;     // seconds since the previous push, at most 0.25
};

/**
    The voiced-audio detector and timekeeper of one AUTO listen pass: fed the input level and peak once per editor
    tick, it tells voiced frames from noise against a tracked noise floor and the spread of the recent levels, and
    counts voice time (with a 0.6 s hang-over after each voiced frame) until the required voice time or the time
    limit is reached. Message thread only.
*/
struct AutoListenWindow
{
    static constexpr int ringSize = 48;
    static constexpr float noFloorDb = -120.0f; // a floor at or below -119 dB: no unvoiced frame measured yet

    /** Whether a tracked floor comes from measured unvoiced frames. */
    static constexpr bool isMeasuredFloor (float floorDb) noexcept { return floorDb > -119.0f; }

    bool armed = false;
    double requiredVoicedSeconds = 4.4;
    double maxSeconds = 10.0;
    double startTime = 0.0; // 0 or less: the first push sets it
    bool hasLastTime = false;
    double lastTime = 0.0;
    bool hasVoiced = false;
    double lastVoicedTime = 0.0;
    double voicedSeconds = 0.0;
    float noiseFloorDb = noFloorDb;
    std::array<float, ringSize> levelsDb {};
    std::array<double, ringSize> times {};
    int writeIndex = 0;
    int count = 0;

    /** Arms the window for a new pass that started at `now` (seconds): time, voice and floor start afresh. */
    void start (double requiredVoiced, double limitSeconds, double now);

    /** Takes one tick's linear level and peak at `now` (seconds). An unarmed window returns the empty frame. */
    AutoListenFrame push (float level, float peak, double now);

private:
    void measure (AutoListenFrame& frame, float level, float peak, double now);
    bool isVoiced (const AutoListenFrame& frame, double now);
    void trackNoiseFloor (float levelDb);
};
