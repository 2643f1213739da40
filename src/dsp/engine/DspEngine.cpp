/*
 * Sets the whole engine up between two writes of the prepared flag: the router first, then the
 * tuning detector and the stretcher, whose latency sizes the side ring and the delayed reference,
 * and the output gain and limiter last.
 */
#include "dsp/engine/DspEngine.h"

#include "dsp/common/PageTouch.h"

#include <cmath>

void DspEngine::prepare (double sampleRate, int maxBlock, int channels, int factor)
{
    prepared.store (false);

    router.prepare (sampleRate, maxBlock, channels, factor);

    const double tuningRate = sampleRate > 0.0 ? sampleRate : 44100.0;
    tuningProcessor.prepare (tuningRate);
    tuningProcessor.resetRunningState();

    // Lengths of 60 ms and 15 ms in samples, 2880 and 720 at 48000; a host rate of zero or less
    // counts as 44100.
    stretcher.configure (1, (int) std::round (0.06 * tuningRate), (int) std::round (0.015 * tuningRate));
    stretcher.setPitchFactor (1.0f, 0.0f);
    stretcher.setFormantScale (1.0f, true);
    stretcher.reset();

    const auto stretchBlock = (size_t) std::max (64, maxBlock);
    stretchInput.assign (stretchBlock, 0.0f);
    stretchOutput.assign (stretchBlock, 0.0f);
    stretchLatency = stretcher.inputLatency() + stretcher.outputLatency();
    // One whole block on top of the latency: block 512 and latency 2880 give 3408 samples.
    stretchSideRing.assign (stretchBlock + (size_t) stretchLatency + 16, 0.0f);
    stretchSideWriteIndex = 0;
    stretchFeedScratch.setSize (channels, (int) stretchBlock);
    PageTouch::touchChannels (stretchFeedScratch);
    stretcherRunning = false;
    feedStretcher = false;
    stretcherCleared = true;

    tuningLevelMatch.prepare (sampleRate, 9.0f, 9.0f);
    tuningReference.prepare (stretchLatency, (int) stretchBlock);

    const juce::dsp::ProcessSpec processSpec { sampleRate, (juce::uint32) maxBlock, (juce::uint32) channels };
    outputGain.prepare (processSpec);
    outputGain.reset();
    limiter.prepare (sampleRate, channels, maxBlock);

    prepared.store (true);
}
