#pragma once

// Running state of the mic pre stage for one channel; zero after construction and preparation.
struct MicPreChannelState
{
    float splitLow = 0.0f;
    float previousLow = 0.0f;
    float tubeFollowerA = 0.0f;
    float tubeFollowerB = 0.0f;
    float transformerFlux = 0.0f;
    float transformerFluxSmooth = 0.0f;
    float solidLow = 0.0f;
    float solidHigh = 0.0f;
    float outputLowA = 0.0f;
    float outputLowB = 0.0f;
    float dcInput = 0.0f;
    float dcOutput = 0.0f;
    float shelfLow = 0.0f;
    float envelope = 0.0f;
    float noiseSmooth = 0.0f;
};
