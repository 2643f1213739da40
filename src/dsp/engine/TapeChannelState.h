#pragma once

// Running state of the tape stage for one channel; zero after construction and preparation.
struct TapeChannelState
{
    float inputLow = 0.0f;
    float previousInput = 0.0f;
    float hysteresis = 0.0f;
    float bumpState1 = 0.0f;
    float bumpState2 = 0.0f;
    float lossLowA = 0.0f;
    float lossLowB = 0.0f;
    float toneLow = 0.0f;
    float dryLow = 0.0f;
    float wetLow = 0.0f;
    float modulatedDelay = 0.0f; // samples; 0 until the wow and flutter read first runs
    float dcInput = 0.0f;
    float dcOutput = 0.0f;
};
