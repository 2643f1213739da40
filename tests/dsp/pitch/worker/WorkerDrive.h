#pragma once

#include "dsp/pitch/worker/VocoderPitchEngine.h"
#include "support/Signals.h"

#include <algorithm>
#include <vector>

// Drives the pitch worker's engine as the Character module does, without a thread: per block it pushes the input,
// runs the chunk on the calling thread and reads voice 0.
namespace WorkerDrive
{
inline std::vector<float> voice (double f0, double rate, double seconds, const Signals::Vibrato& vibrato = {})
{
    const auto buffer = Signals::harmonicComplex (1, (int) (seconds * rate), f0, rate, 0.5f, Signals::openVowel, vibrato);
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
}

/** Runs the input through in blocks; returns what voice 0 gave, as long as the input. */
inline std::vector<float> run (VocoderPitchEngine& engine, const std::vector<float>& input, int blockSize = 512)
{
    std::vector<float> output (input.size());
    for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
    {
        const int n = (int) std::min<size_t> ((size_t) blockSize, input.size() - start);
        engine.pushInput (input.data() + start, n);
        engine.workChunk();
        engine.readVoice (0, output.data() + start, n);
    }
    return output;
}

/** Frames voice 0's synthesizer has been handed since it was last refreshed. */
inline long long framesHanded (const VocoderPitchEngine& engine)
{
    const auto& synth = engine.voices[0].synth;
    return synth.cumulative_frames - synth.first_frame + 1;
}
} // namespace WorkerDrive
