#pragma once

#include "dsp/common/Clamp01.h"
#include "dsp/common/OnePole.h"

#include <algorithm>
#include <cmath>

/**
    The per-sample gain of an effect's wet signal: a follower glides to the mix setting, and ducking lowers it while
    the voice is loud against its recent level. For the ducking an envelope follows the input's magnitude, a slow
    tracker follows the envelope's level in dB (200 ms up, 4 s down, held within -54 ... -8 dB), and the attenuation
    rises smoothly over the 14 dB above (tracker - 18 dB) up to its maximum times the duck amount.
*/
class WetGain
{
public:
    void prepare (double sampleRate, double mixSeconds, double duckAttackSeconds, double duckReleaseSeconds,
                  float maxDuckDb, float mixNow) noexcept
    {
        mixCoefficient = OnePole::increment (mixSeconds, sampleRate);
        attack = OnePole::increment (duckAttackSeconds, sampleRate);
        release = OnePole::increment (duckReleaseSeconds, sampleRate);
        slowUp = OnePole::increment (0.2, sampleRate);
        slowDown = OnePole::increment (4.0, sampleRate);
        maxDb = maxDuckDb;
        mixFollower = clamp01 (mixNow);
        reset();
    }

    /** The ducking back to rest; the mix follower keeps its value. */
    void reset() noexcept
    {
        envelope = 0.0f;
        slowDb = 0.0f;
    }

    /** One sample's wet gain, given the mix and duck settings (0 ... 1) and the input's magnitude. */
    float next (float mix, float duck, float inputMagnitude) noexcept
    {
        mixFollower += (mix - mixFollower) * mixCoefficient;
        return duck > 0.001f ? mixFollower * duckingGain (inputMagnitude, duck) : mixFollower;
    }

private:
    static constexpr float minusLn10Over20 = -0.115129255f; // 10^(-dB/20) = exp(dB x this)

    float duckingGain (float magnitude, float amount) noexcept
    {
        envelope += (magnitude - envelope) * (magnitude > envelope ? attack : release);
        const float levelDb = std::max (20.0f * std::log10 (std::max (envelope, 1.0e-6f)), -120.0f);

        slowDb += (levelDb - slowDb) * (levelDb > slowDb ? slowUp : slowDown);
        slowDb = std::clamp (slowDb, -54.0f, -8.0f);

        const float u = std::clamp ((levelDb - std::max (slowDb - 18.0f, -46.0f)) / 14.0f, 0.0f, 1.0f);
        const float attenuationDb = std::min (maxDb * amount * u * u * (3.0f - 2.0f * u), maxDb);
        return std::exp (attenuationDb * minusLn10Over20);
    }

    float mixCoefficient = 0.0f, attack = 0.0f, release = 0.0f, slowUp = 0.0f, slowDown = 0.0f, maxDb = 0.0f;
    float mixFollower = 0.0f;
    float envelope = 0.0f;
    float slowDb = 0.0f;
};
