/*
 * Pulls the input through the component in blocks, measuring loudness on both sides of it and
 * handing the result to the writer. One buffer serves reading, rendering and writing, so the order
 * inside the loop matters. The first failed read or write ends the run and reports the frames
 * completed before that block.
 */
#include "StreamRender.h"

#include <chrono>
#include <thread>

StreamRender::Outcome StreamRender::run() const
{
    const auto numChannels = (int) reader.numChannels;
    juce::AudioBuffer<float> block (numChannels, blockSize);
    // The buffer is never resized, so these pointers hold for the whole run.
    std::vector<float*> channels ((size_t) numChannels);
    for (int ch = 0; ch < numChannels; ++ch)
        channels[(size_t) ch] = block.getWritePointer (ch);

    const auto started = std::chrono::steady_clock::now();
    Outcome outcome;
    for (int64_t position = 0; position < frames; position += blockSize)
    {
        // The last block may be shorter: 1000 frames in blocks of 512 run as 512 and 488.
        const auto length = (int) std::min<int64_t> (blockSize, frames - position);
        if (! reader.read (&block, 0, length, position, true, true))
            return { position, "cannot read the samples at frame " + juce::String (position) };

        // Rendering overwrites the block in place, so the input has to be measured first.
        inputLoudness.add (block, length);
        const CorvaneTransport transport { startSample + position, 120.0, 1 };
        corvaneRender (component, &transport, channels.data(), numChannels, length);
        outputLoudness.add (block, length);

        if (! writer.writeFromAudioSampleBuffer (block, 0, length))
            return { position, "writing the output failed at frame " + juce::String (position) };
        outcome.renderedFrames = position + length;

        if (realtime)
        {
            // Deadlines count from the start, not from the previous block, so sleep errors do not
            // add up and a late block is caught up. At 48 kHz, frame 48000 is due after one
            // second.
            const std::chrono::duration<double> due ((double) outcome.renderedFrames / reader.sampleRate);
            std::this_thread::sleep_until (started + std::chrono::duration_cast<std::chrono::steady_clock::duration> (due));
        }
    }
    return outcome;
}
