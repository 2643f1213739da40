#pragma once

#include <algorithm>
#include <cmath>

/**
    What Character makes of its settings: the pitch ratio, the formant ratio from shift and body, and which path runs.
    The shift path (pitch or formant moved, or drive) delays the voice by the pitch worker's latency; the sub-only path
    adds the sub-octave on time; otherwise nothing runs. The module and the latency the chain reports both ask here.
*/
struct CharacterVoicing
{
    enum class Path
    {
        none,
        subOnly,
        shift
    };

    float pitchSemitones = 0.0f; // -12 ... 12
    float body = 0.0f;           // -1 ... 1
    float sub = 0.0f;            // 0 ... 1
    float drive = 0.0f;          // 0 ... 1
    float pitchRatio = 1.0f;     // 2^(pitch / 12)
    float formantRatio = 1.0f;   // 0.65 ... 1.65
    Path path = Path::none;

    static CharacterVoicing of (float pitch, float shift, float body, float drive, float sub) noexcept
    {
        CharacterVoicing v;
        v.pitchSemitones = std::clamp (pitch, -12.0f, 12.0f);
        v.body = std::clamp (body, -1.0f, 1.0f);
        v.sub = std::clamp (sub, 0.0f, 1.0f);
        v.drive = std::clamp (drive, 0.0f, 1.0f);
        v.pitchRatio = std::pow (2.0f, v.pitchSemitones / 12.0f);

        // Body darkens (above 0) or brightens (below 0) the formants by up to 12 %.
        const float bodyScale = (1.0f - 0.12f * std::max (v.body, 0.0f)) * (1.0f + 0.12f * std::max (-v.body, 0.0f));
        v.formantRatio = std::clamp (std::pow (1.5f, std::clamp (shift, -1.0f, 1.0f)) * bodyScale, 0.65f, 1.65f);

        if (std::abs (v.pitchSemitones) > 0.1f || std::abs (v.formantRatio - 1.0f) > 0.01f || v.drive > 0.01f)
            v.path = Path::shift;
        else if (v.sub > 0.001f)
            v.path = Path::subOnly;
        return v;
    }
};
