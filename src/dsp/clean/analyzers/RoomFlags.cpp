/*
 * Marks frames as speech or as possible room tail by comparing their energy with the capture's own
 * levels. Both passes run forward once and carry counters from frame to frame. The flags are
 * independent, so a frame can carry both.
 */
#include "dsp/clean/analyzers/RoomFlags.h"

namespace ZuvovIvez
{

std::vector<bool> findSpeechFrames (const RoomFrames& frames, float speechLevel, float sensitivity, double sampleRate)
{
    const auto threshold = (0.12f - 0.04f * sensitivity) * speechLevel;
    // At 48 kHz this is 1920 / 256 = 7.5, cut to 7 frames; held frames do not renew the hold.
    const auto hangover = framesIn (0.04, sampleRate);
    std::vector<bool> speech (frames.size(), false);
    int hold = 0;

    for (size_t f = 0; f < frames.size(); ++f)
    {
        if (frames.energy[f] > threshold)
        {
            speech[f] = true;
            hold = hangover;
        }
        else if (hold > 0)
        {
            speech[f] = true;
            --hold;
        }
    }

    return speech;
}

std::vector<bool> findTailFrames (const RoomFrames& frames, const RoomLevels& levels, float sensitivity, double sampleRate)
{
    const auto lowThreshold = (0.12f + 0.13f * sensitivity) * levels.speechLevel;
    const auto settle = framesIn (0.012, sampleRate);
    const auto span = framesIn (0.9, sampleRate);
    std::vector<bool> tail (frames.size(), false);
    float heldPeak = 0.0f;
    int low = 0, decaying = 0, remain = 0;

    for (size_t f = 0; f < frames.size(); ++f)
    {
        const auto e = frames.energy[f];
        heldPeak = e > heldPeak ? e : heldPeak * 0.997f;

        const bool isLow = e < lowThreshold;
        const bool isDecay = 4.0f * levels.noiseFloor < heldPeak && e < 0.3162278f * heldPeak;

        if (isLow || isDecay)
        {
            low = isLow ? low + 1 : 0;
            decaying = isDecay ? decaying + 1 : 0;

            // Re-armed on each frame while the condition lasts, so the 0.9 s counts from the last
            // such frame, itself included.
            if (decaying >= settle || low >= settle)
                remain = span;
        }
        else if (e > 0.5f * levels.speechLevel)
        {
            // Reached only when the decay test fails: with a held peak of twice the speech level,
            // well above the noise, energy at 0.6 of that level is under 0.63 and still counts as
            // decay.
            low = decaying = remain = 0;
            continue;
        }
        else
        {
            low = decaying = 0;
        }

        if (remain > 0)
        {
            tail[f] = true;
            --remain;
        }
    }

    return tail;
}

} // namespace ZuvovIvez
