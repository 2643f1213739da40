#include "dsp/engine/EqStage.h"

#include "dsp/engine/EqCleanupDetection.h"

// EQ AUTO's side of the stage: the capture of what the stage hears, the collection the editor starts and takes over,
// and the detection of the MUD and BOX centres in it. Everything but the capture runs on the message thread.

void EqStage::captureToRingBuffer (const juce::AudioBuffer<float>& block) noexcept
{
    autoCapture.capture (block);
}

void EqStage::startAutoDetect()
{
    resultReady = false;
    autoCapture.start();
}

std::optional<std::vector<float>> EqStage::collectAutoDetectAudio()
{
    return autoCapture.takeCollected();
}

bool EqStage::isCollectingAutoDetect() const
{
    return autoCapture.isCollecting();
}

void EqStage::resetAutoDetect()
{
    autoCapture.reset();
    resultMudStrength = 0.0f;
    resultBoxStrength = 0.0f;
    resultReady = true;
}

void EqStage::runAutoDetectOnAudio (const std::vector<float>& audio)
{
    const auto spectrum = EqCleanupDetection::averageSpectrum (audio);
    const auto found = spectrum.has_value()
                           ? EqCleanupDetection::analyseSpectrum (*spectrum, sampleRate / EqCleanupDetection::frameLength)
                           : EqCleanupDetection::Result { EqCleanupDetection::mudSearch.defaultHz, EqCleanupDetection::boxSearch.defaultHz,
                                                          0.0f, 0.0f, cleanupQ.load() };

    resultMudHz = found.mudHz;
    resultBoxHz = found.boxHz;
    resultMudStrength = found.mudStrength;
    resultBoxStrength = found.boxStrength;
    resultQ = found.q;
    resultReady = true;
}
