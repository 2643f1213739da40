#pragma once

// Minimal stand-in for the tuning detector: the preparation the engine performs and the settings the
// processor writes. The pitch engine replaces it with the detector, the key finder and the Live Safe shifter.

struct VocalTuningProcessor
{
    double sampleRate = 44100.0;
    int maxBlock = 0;

    // Settings, written by the processor.
    bool on = false;
    bool live = true; // LIVE mode: the Live Safe shifter corrects, the POST stretcher is out of the road
    int mode = 0;     // 0..2
    int key = 0;      // 0..11
    int scale = 0;    // 0..10
    bool autoKey = false;
    float amount = 0.0f, attack = 0.0f, smoothing = 0.0f, humanize = 0.0f, formant = 0.0f; // 0..1
    float range = 1.0f;                                                                    // semitones, 1..24
    float release = 0.0f;                                                                  // 0..1

    // Sizes and clears the detector for a rate (44100 when the rate is not above 0) and block size.
    void prepare (double rate, int maxBlockSize) noexcept
    {
        sampleRate = rate > 0.0 ? rate : 44100.0;
        maxBlock = maxBlockSize;
    }
};
