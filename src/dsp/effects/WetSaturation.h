#pragma once

#include <cmath>

/** The soft saturation of an effect's wet signal: a low bump is added, then a blend of a soft-knee limiter and a
    biased tanh (with its offset at rest removed), scaled by a make-up gain. The bump state is the caller's, one per
    channel. */
struct WetSaturation
{
    float bumpCoefficient = 0.0f;
    float bumpAmount = 0.0f;
    float drive = 1.0f;
    float bias = 0.0f;
    float blend = 0.0f;
    float knee = 0.0f;
    float makeup = 1.0f;
    float tanhOfBias = 0.0f;

    static WetSaturation with (float bumpCoefficient, float bumpAmount, float drive, float bias, float blend, float knee,
                               float makeup) noexcept
    {
        return { bumpCoefficient, bumpAmount, drive, bias, blend, knee, makeup, tanhOf (bias) };
    }

    /** tanh within about 1e-7, in a fraction of the library's time: a series near 0, else through one exponential. */
    static float tanhOf (float x) noexcept
    {
        const float magnitude = std::abs (x);
        if (magnitude < 0.0625f)
        {
            const float x2 = x * x;
            return x * (1.0f + x2 * (-1.0f / 3.0f + x2 * (2.0f / 15.0f + x2 * (-17.0f / 315.0f))));
        }
        const float t = 1.0f - 2.0f / (std::exp (2.0f * std::min (magnitude, 20.0f)) + 1.0f);
        return std::copysign (t, x);
    }

    float process (float y, float& bump) const noexcept
    {
        bump += (y - bump) * bumpCoefficient;
        const float v = y + bump * bumpAmount;
        const float limited = blend * v / (1.0f + knee * std::abs (v));
        const float shaped = (1.0f - blend) * (tanhOf (drive * v + bias) - tanhOfBias) / drive;
        return (limited + shaped) * makeup;
    }
};
