/*
 * Turns the mic pre's settings into a Voicing and shapes one channel with it. Voicing::make works
 * out the gains and one-pole coefficients; processChannel picks an instantiation of run by type,
 * and run cuts the samples into stretches of up to 64. For each stretch it takes the low band as
 * two points per sample, has the model's stage drive those points in time order, then rejoins them
 * sample by sample with the undriven high band. The filter memories in MicPreChannelState carry
 * over from stretch to stretch and call to call, so a channel's samples have to arrive in order.
 */
#include "dsp/engine/MicPreModel.h"

#include "dsp/common/LibraryTanh.h"
#include "dsp/common/OnePole.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace MicPreModel
{
namespace
{
struct FocusConstants
{
    float shelfWeight, tilt, airWeight, duckFactor;
};

// Voicing::make indexes these rows with the clamped focus, so they have to stay in the order of
// the Focus values.
constexpr std::array<FocusConstants, 3> focusConstants { {
    { 0.3f, -1.0f, 0.4125f, 1.0f },  // LOW
    { 0.219f, 0.0f, 0.6075f, 1.0f }, // FULL
    { 0.165f, 1.0f, 0.9f, 0.7f },    // HIGH
} };

struct TypeConstants
{
    float shelfWeight, duckDepth, outputTrim, airWeight, makeupCurve, noiseLevel;
    double envelopeSeconds;
    bool outputLowFollowsDrive; // else the output low-pass sits at 22 kHz
};

// The rows follow the values of Type. Another type would need a row here, a wider clamp in
// Voicing::make and a case in processChannel.
constexpr std::array<TypeConstants, 3> typeConstants { {
    { 1.0f, 0.05f, 1.4f, 1.15f, 0.9f, 0.000008f, 0.055, true },    // TUBE
    { 1.15f, 0.064f, 1.46f, 1.22f, 0.8f, 0.000008f, 0.055, true }, // TRANSFORMER
    { 0.8f, 0.024f, 1.15f, 0.9f, 1.15f, 0.000004f, 0.030, false }, // SOLID STATE
} };

// The two-stage tube model; the two followers remove what each stage shifts. Each stage's tanh runs over all the
// points at once, in lanes.
struct TubeStage
{
    float k, bias, q, curve, gain;

    // k and q set how hard each tanh is driven and are divided out after it, so more drive bends
    // the curve without raising quiet points by the same factor. At drive 0.5, driveSquared is
    // 0.25, k is 4.5 and q is 2.375.
    explicit TubeStage (const Voicing& v) noexcept
        : k (1.0f + 14.0f * v.driveSquared),
          bias (0.1f * v.driveSquared * v.lowAmountBias),
          q (1.0f + 5.5f * v.driveSquared),
          curve (1.0f + 2.0f * v.driveSquared),
          gain (1.0f + v.driveSquared + 2.5f * v.driveSquared * v.driveSquared)
    {
    }

    /** Drives the points in place, in time order, carrying the followers from one to the next. */
    void drivePoints (float* points, int count, MicPreChannelState& s, const Voicing& v) const noexcept
    {
        // A follower acts only on what its tanh has put out, never on that tanh's own input, so
        // each tanh can take the whole array between two loops.
        for (int j = 0; j < count; ++j)
        {
            const float u = k * (points[j] + bias);
            points[j] = (u < 0.0f ? 0.9f : 1.12f) * u; // the positive half is driven harder
        }
        LibraryTanh::tanhOfEach (points, count);
        for (int j = 0; j < count; ++j)
        {
            const float t = points[j] / k;
            s.tubeFollowerA += (t - s.tubeFollowerA) * v.tubeFollowerCoeff;
            // The follower is a slow average: subtracting it takes out the offset left by the bias
            // and the uneven halves. Part of the bias is then added again, so the second tanh
            // works off centre too.
            points[j] = 0.82f * q * (t - s.tubeFollowerA + 0.3f * bias);
        }
        LibraryTanh::tanhOfEach (points, count);
        for (int j = 0; j < count; ++j)
        {
            const float second = points[j] / q;
            s.tubeFollowerB += (second - s.tubeFollowerB) * v.tubeFollowerCoeff;
            const float r = (second - s.tubeFollowerB) * curve;
            points[j] = r / (1.0f + 0.25f * std::abs (r)) / curve * gain;
        }
    }
};

// The transformer model: a leaky flux memory feeds back into the core.
struct TransformerStage
{
    float bias, memory, k, v, first, second, gain;

    explicit TransformerStage (const Voicing& voicing) noexcept
        : bias (0.09f * voicing.driveSquared * voicing.lowAmountBias),
          memory (0.15f + 0.12f * voicing.driveSquared),
          k (1.0f + 13.0f * voicing.driveSquared),
          v (voicing.driveSquared),
          first (1.0f + 6.0f * voicing.driveSquared),
          second (1.0f + 2.5f * voicing.driveSquared),
          gain (1.0f + 0.9f * voicing.driveSquared + 2.2f * voicing.driveSquared * voicing.driveSquared)
    {
    }

    /** Drives the points in place, in time order, carrying the flux from one to the next. */
    void drivePoints (float* points, int count, MicPreChannelState& s, const Voicing& voicing) const noexcept
    {
        // Each point needs the flux left by the point before it, so the curve cannot be run over
        // the whole array at once as in the other two models.
        for (int j = 0; j < count; ++j)
        {
            const float u = k * (memory * s.transformerFlux + points[j] + bias);
            // However large u gets, w stays within 1 / (0.55 k), about 1.82 / k. The flux is a
            // weighted mean of such values (0.97 + 0.03 = 1), so the feedback stays bounded too.
            const float w = u / (1.0f + 0.55f * std::abs (u)) / k;
            s.transformerFlux = 0.97f * s.transformerFlux + 0.03f * w;
            s.transformerFluxSmooth += (w - s.transformerFluxSmooth) * voicing.fluxSmoothCoeff;
            float r = (w + 0.18f * v * s.transformerFluxSmooth) * first;
            r = r / (1.0f + 0.75f * std::abs (r)) / first * second;
            points[j] = r / (1.0f + 0.85f * std::abs (r)) / second * gain;
        }
    }
};

// The solid-state model: an even term, a hard-knee tanh, then two soft clips.
struct SolidStateStage
{
    float even, p, q, curve, gain;

    // Tilt shifts the drive between the two clips: HIGH scales p by 1.4 and q by 0.8, LOW scales
    // them by 0.6 and 1.2.
    explicit SolidStateStage (const Voicing& v) noexcept
        : even (0.25f * v.lowAmountSolid * v.driveSquared),
          p ((1.0f + 16.0f * v.driveSquared) * (1.0f + 0.4f * v.tilt)),
          q ((1.0f + 5.0f * v.driveSquared) * (1.0f - 0.2f * v.tilt)),
          curve (1.0f + 2.0f * v.driveSquared),
          gain (1.0f + 1.2f * v.driveSquared + 3.0f * v.driveSquared * v.driveSquared)
    {
    }

    /** Drives the points in place; the model has no memory. */
    void drivePoints (float* points, int count, MicPreChannelState&, const Voicing&) const noexcept
    {
        for (int j = 0; j < count; ++j)
        {
            const float x = points[j];
            // x times its magnitude keeps the sign of x, so both halves grow alike: with even at
            // 0.25, 0.5 becomes 0.5625 and -0.5 becomes -0.5625, before p.
            points[j] = p * (x + even * x * std::abs (x));
        }
        LibraryTanh::tanhOfEach (points, count);
        for (int j = 0; j < count; ++j)
        {
            float s = points[j] / p * q;
            s = s / std::sqrt (s * s + 1.0f) / q * curve;
            points[j] = s / (1.0f + 0.35f * std::abs (s)) / curve * gain;
        }
    }
};

// The preamp's value of a sample from its two driven points z1 (midpoint) and z2 (current).
template <int ModelType>
float joinPoints (float z1, float z2, MicPreChannelState& s, const Voicing& v) noexcept
{
    if constexpr (ModelType == tube || ModelType == transformer)
    {
        return 0.5f * (z1 + z2);
    }
    else
    {
        const float y0 = 0.5f * (z1 + z2);
        // Both followers run whatever the focus is, so their memory is current when the focus
        // changes between blocks.
        s.solidLow += (y0 - s.solidLow) * v.solidLowCoeff;
        s.solidHigh += (y0 - s.solidHigh) * v.solidHighCoeff;
        const float air = y0 - s.solidHigh;

        if (v.focus == low)
            return y0 + 0.49f * s.solidLow - 0.2f * air;
        if (v.focus == high)
            return y0 + 0.41f * air;
        return y0;
    }
}

float nextNoise (std::uint32_t& state) noexcept
{
    // Unsigned arithmetic wraps by definition, which is the generator's modulus. The low bits of
    // such a generator repeat after short periods, so the next line drops eight of them.
    state = state * 1664525u + 1013904223u;
    // The 24 bits left span 0 to 16777215 and map to -1 up to just below 1; 3960563, for example,
    // gives about -0.528.
    return (float) (state >> 8) * 1.192093e-7f - 1.0f;
}

// Samples worked on together: each sample's two points are driven for the whole stretch before the rest runs.
constexpr int micPreStretchLength = 64;

template <int ModelType, typename Stage>
void run (float* samples, int numSamples, MicPreChannelState& s, std::uint32_t& noiseState, const Voicing& v) noexcept
{
    const Stage stage (v);
    std::array<float, 2 * micPreStretchLength> points; // the midpoint to the previous sample and the sample, in turn
    std::array<float, micPreStretchLength> highs;

    for (int start = 0; start < numSamples; start += micPreStretchLength)
    {
        float* const stretch = samples + start;
        const int length = std::min (micPreStretchLength, numSamples - start);

        // previousLow outlives the stretch, so the first midpoint of a stretch or block joins onto
        // the last sample before it. With 0.2 before and 0.4 now, the points are 0.3 and 0.4.
        for (int i = 0; i < length; ++i)
        {
            s.splitLow += (stretch[i] - s.splitLow) * v.splitCoeff;
            highs[(size_t) i] = stretch[i] - s.splitLow;
            points[(size_t) (2 * i)] = 0.5f * (s.previousLow + s.splitLow);
            points[(size_t) (2 * i + 1)] = s.splitLow;
            s.previousLow = s.splitLow;
        }
        stage.drivePoints (points.data(), 2 * length, s, v);

        for (int i = 0; i < length; ++i)
        {
            // The dry sample is still in place here because the first loop only reads the stretch;
            // the last line of this loop overwrites it.
            const float x = stretch[i];
            const float y = joinPoints<ModelType> (points[(size_t) (2 * i)], points[(size_t) (2 * i + 1)], s, v);

            s.outputLowA += (y - s.outputLowA) * v.outputLowCoeff;
            s.outputLowB += (s.outputLowA - s.outputLowB) * v.outputLowCoeff;

            // DC blocker: a constant input cancels against dcInput, and what is left decays by
            // 0.9995 per sample.
            const float d = s.outputLowB - s.dcInput + 0.9995f * s.dcOutput;
            s.dcInput = s.outputLowB;
            s.dcOutput = d;

            s.shelfLow += (d - s.shelfLow) * v.shelfCoeff;
            const float z = d + v.shelfAmount * s.shelfLow;

            // The high band joins after the output low-pass, so that filter does not dull it.
            float o = z + v.airGain * highs[(size_t) i];

            // The envelope follows z, before the high band is added, so sibilance above the split
            // hardly ducks the voice. The reduction stops at 0.12: the factor never falls below
            // 0.88.
            s.envelope += (std::abs (z) - s.envelope) * v.envelopeCoeff;
            o *= v.outputGain * (1.0f - std::min (0.12f, v.duckScale * s.envelope));

            s.noiseSmooth += (nextNoise (noiseState) - s.noiseSmooth) * 0.04f;
            // The noise scales with the output's own level up to 0.25 and is full above that, so
            // silence stays silent; at zero drive there is none.
            o += s.noiseSmooth * v.noiseLevel * v.driveSquared * std::clamp (4.0f * std::abs (o), 0.0f, 1.0f);

            stretch[i] = x * v.dry + o * v.wet;
        }
    }
}
} // namespace

Voicing Voicing::make (int type, int focus, float drive, float mix, double sampleRate) noexcept
{
    Voicing v;
    v.type = std::clamp (type, 0, 2);
    v.focus = std::clamp (focus, 0, 2);
    const auto& byType = typeConstants[(size_t) v.type];
    const auto& byFocus = focusConstants[(size_t) v.focus];

    const float d = std::clamp (drive, 0.0f, 1.0f);
    // A quarter turn keeps wet² + dry² at 1: a mix of 0.5 gives about 0.707 for both.
    const float angle = 1.5707964f * std::clamp (mix, 0.0f, 1.0f);
    v.driveSquared = d * d;
    v.tilt = byFocus.tilt;
    v.wet = std::sin (angle);
    v.dry = std::cos (angle);
    // LOW gives 1 for both amounts (the bias one clamped from 1.1), FULL gives 0.5 and 0.55, and
    // HIGH gives 0, which removes the bias and the solid-state term.
    v.lowAmountSolid = std::clamp (0.5f * (1.0f - v.tilt), 0.0f, 1.0f);
    v.lowAmountBias = std::clamp (0.55f * (1.0f - v.tilt), 0.0f, 1.0f);
    v.shelfAmount = byType.shelfWeight * byFocus.shelfWeight * d;
    v.airGain = 1.0f + byType.airWeight * byFocus.airWeight * d;
    // Falls as drive rises, against the growing gain of the stages. For TUBE it goes from 1.4 at
    // zero drive to 1.4 * 0.94 / 1.9, about 0.69, at full drive, where the stage's gain is 4.5.
    v.outputGain = byType.outputTrim * (1.0f - 0.06f * d) / (1.0f + byType.makeupCurve * v.driveSquared);
    v.duckScale = byType.duckDepth * v.driveSquared * byFocus.duckFactor;
    v.noiseLevel = byType.noiseLevel;

    // The floor keeps a zero or negative rate out of the coefficient calculations below.
    const double rate = std::max (sampleRate, 1.0);
    const double outputCorner = byType.outputLowFollowsDrive ? 10000.0 - 2500.0 * d : 22000.0;
    v.splitCoeff = OnePole::cornerIncrement (4500.0, rate);
    v.outputLowCoeff = OnePole::cornerIncrement (outputCorner, rate);
    v.shelfCoeff = OnePole::cornerIncrement (220.0, rate);
    v.tubeFollowerCoeff = OnePole::cornerIncrement (10.0, rate);
    v.fluxSmoothCoeff = OnePole::cornerIncrement (50.0, rate);
    v.solidLowCoeff = OnePole::cornerIncrement (180.0, rate);
    v.solidHighCoeff = OnePole::cornerIncrement (5000.0, rate);
    v.envelopeCoeff = OnePole::increment (byType.envelopeSeconds, rate);
    return v;
}

void processChannel (float* samples, int numSamples, MicPreChannelState& state, std::uint32_t& noiseState,
                     const Voicing& voicing) noexcept
{
    // Choosing the model once per call keeps the choice of type out of the sample loops.
    switch (voicing.type)
    {
        case transformer:
            run<transformer, TransformerStage> (samples, numSamples, state, noiseState, voicing);
            break;
        case solidState:
            run<solidState, SolidStateStage> (samples, numSamples, state, noiseState, voicing);
            break;
        default:
            run<tube, TubeStage> (samples, numSamples, state, noiseState, voicing);
            break;
    }
}
} // namespace MicPreModel
