/*
 * Loads spoken sentences from one folder per window rate and keeps each with the level of its
 * active parts. Files that cannot be read or hold only silence are passed over, so every stored
 * clip has samples and a level above zero. The lists stand in the order of windowRates, which
 * loading and lookup both rely on.
 */
#include "SpeechClips.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>

namespace breathmodel
{
namespace
{
double activeRmsOf (const Samples& samples, double rate)
{
    // A block is 441 samples at 44.1 kHz and 480 at 48 kHz. A tail shorter than a block is not
    // measured, and a clip shorter than one gets 0, which makes load drop it.
    const auto block = std::max<int64_t> (1, secondsToSamples (0.01, rate));
    std::vector<double> blockRms;
    for (int64_t start = 0; start + block <= (int64_t) samples.size(); start += block)
        blockRms.push_back (rmsOf (samples.data() + start, block));

    if (blockRms.empty())
        return 0.0;

    const auto loudest = *std::max_element (blockRms.begin(), blockRms.end());
    double sum = 0.0;
    int count = 0;
    // A hundredth of the amplitude is 40 dB down, so pauses do not pull the level down. With a
    // loudest block of 0.2, blocks below 0.002 are left out.
    for (const auto rms : blockRms)
        if (rms >= 0.01 * loudest)
            sum += rms * rms, ++count;
    return std::sqrt (sum / std::max (1, count));
}

Samples readMono (const juce::File& file)
{
    juce::WavAudioFormat wav;
    const std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    // The upper limit, about 23 minutes at 48 kHz, also keeps the length within the int that the
    // buffer takes.
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->lengthInSamples > (1 << 26))
        return {};

    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
}
} // namespace

SpeechClips SpeechClips::load (const juce::File& folder)
{
    SpeechClips loaded;

    for (size_t r = 0; r < windowRates.size(); ++r)
    {
        auto files = folder.getChildFile (juce::String ((int) windowRates[r])).findChildFiles (juce::File::findFiles, false, "*.wav");
        // Directory listings come in no fixed order; sorting gives each clip the same index on
        // every run.
        std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
                   { return a.getFileName() < b.getFileName(); });

        for (const auto& file : files)
            if (auto samples = readMono (file); ! samples.empty())
            {
                const auto active = activeRmsOf (samples, windowRates[r]);
                if (active > 0.0)
                    loaded.clips[r].push_back ({ std::move (samples), active });
            }
    }
    return loaded;
}

const std::vector<SpeechClips::Clip>& SpeechClips::at (double rate) const noexcept
{
    // Any rate other than the first selects the second list, so callers must pass one of the
    // window rates.
    return clips[rate == windowRates[0] ? 0 : 1];
}

} // namespace breathmodel
