/*
 * Runs a block through a tape-style chain of saturation, low-frequency bump, high-frequency loss,
 * tone, low-end restoration, wow and flutter, and DC removal, then mixes it with the input.
 * BlockConstants::make turns a speed and rate into coefficients beforehand. The process function
 * works in short stretches: controlStretch first moves the smoothed settings and LFO phases once
 * for all channels, then shapeStretch runs each channel with those controls, its own filter state
 * and its own ring. Neither the caller's phases nor the ring's write position is moved here, so
 * advancing both between blocks is left to the caller.
 */
#include "dsp/engine/TapeModel.h"

#include "dsp/common/LibraryTanh.h"
#include "dsp/common/OnePole.h"

#include <algorithm>
#include <cmath>

namespace TapeModel
{
namespace
{
// The values are positional: reordering the members of SpeedConstants would silently reassign
// them. The row order is the speed index that speedConstants takes.
constexpr std::array<SpeedConstants, 3> speeds { {
    // 7.5 ips
    { 0.22f, 16500.0f, 0.00018f, 7.3f, 0.00055f, 5.2f, 0.0014f, 0.4f, 0.16f, 0.08f, 13500.0f, 0.08f, 0.75f, 55.0f, 90.0f,
      0.16f, 0.6f },
    // 15 ips
    { 0.17f, 24000.0f, 0.0001f, 7.9f, 0.00028f, 5.8f, 0.0007f, 0.45f, 0.10f, 0.04f, 21000.0f, 0.045f, 0.85f, 72.0f, 75.0f,
      0.20f, 0.4f },
    // 30 ips
    { 0.13f, 34000.0f, 0.00005f, 8.6f, 0.00013f, 6.4f, 0.00032f, 0.5f, 0.055f, 0.015f, 30000.0f, 0.018f, 0.95f, 95.0f,
      65.0f, 0.24f, 0.26f },
} };

// Shared threshold for the mix, the push and the modulation. One-pole smoothing only creeps toward
// zero, so a small cutoff ends the work.
constexpr float fadedOut = 0.0001f;

// The saturator on one point: a tanh with a steeper negative half, fed back through its memory.
float saturate (float p, float k, float offset, float memoryWeight, float blend, float& hysteresis) noexcept
{
    const float u = k * p + offset + memoryWeight * hysteresis;
    const float t = LibraryTanh::tanh ((u < 0.0f ? 0.84f : 0.78f) * u);
    hysteresis += (t - hysteresis) * 0.09f;
    // 0.81 is the mean of the two slopes, so dividing by 0.81 k brings the tanh back to roughly
    // unity gain for small signals; blend then moves from the plain input toward it.
    return p + blend * (t / (0.81f * k) - p);
}
} // namespace

const SpeedConstants& speedConstants (int speed) noexcept
{
    // Out-of-range speeds take the nearest row, so the index stays within the table.
    return speeds[(size_t) std::clamp (speed, 0, 2)];
}

BlockConstants BlockConstants::make (int speed, float sampleRate, bool on) noexcept
{
    BlockConstants c;
    c.speed = &speedConstants (speed);
    const auto& s = *c.speed;
    // The floor of 1 Hz keeps a zero or negative rate out of the divisions below.
    const double fs = (double) std::max (sampleRate, 1.0f);

    c.smoothing = OnePole::increment (0.005, fs);
    c.targetMix = on ? 1.0f : 0.0f;
    c.inputCoeff = OnePole::cornerIncrement (s.inputBandwidthHz, fs);
    c.lossCoeffA = OnePole::cornerIncrement (s.lossCornerHz, fs);
    c.lossCoeffB = OnePole::cornerIncrement (0.85 * s.lossCornerHz, fs);
    c.toneCoeff = OnePole::cornerIncrement (800.0, fs);
    c.restorationCoeff = OnePole::cornerIncrement (s.restorationCornerHz, fs);

    const double w0 = 6.2832 * s.bumpHz / fs;
    const double alpha = std::sin (w0) / (2.0 * s.bumpQ);
    // Band-pass with unity gain at its centre. Its middle feedforward coefficient is zero and its
    // last is -bumpB0, which is why only three coefficients are kept.
    c.bumpB0 = (float) (alpha / (1.0 + alpha));
    c.bumpA1 = (float) (-2.0 * std::cos (w0) / (1.0 + alpha));
    c.bumpA2 = (float) ((1.0 - alpha) / (1.0 + alpha));

    c.baseDelay = 0.005f * (float) fs;
    c.delayCoeff = OnePole::increment (0.0015, fs);
    // This order must agree with the flutterA, wow and flutterB indices through which shapeStretch
    // reads the phases.
    c.lfoIncrements = { (float) (6.2832 * s.flutterAHz / fs), (float) (6.2832 * s.wowHz / fs),
                        (float) (6.2832 * s.flutterBHz / fs) };
    return c;
}

float pushGain (float pushDb) noexcept
{
    // An extra 3 dB comes in quadratically between 12 and 18 dB of push: 12 gives 3.6 dB (gain
    // 1.51), while 18 gives 5.4 + 3 = 8.4 dB (gain 2.63).
    const float steep = std::clamp ((pushDb - 12.0f) / 6.0f, 0.0f, 1.0f);
    return std::pow (10.0f, (0.3f * pushDb + 3.0f * steep * steep) / 20.0f);
}

float drive (float saturation, const SpeedConstants& speed) noexcept
{
    return std::clamp (0.95f * saturation + speed.driveOffset, 0.0f, 1.15f);
}

float biasOffset (float drive, float bias, const SpeedConstants& speed) noexcept
{
    // The factor drive takes the offset to zero with the drive, so an undriven signal gets no
    // asymmetry from the bias.
    return 0.018f * (1.0f + 0.65f * drive) * drive * std::clamp (0.18f * bias + speed.biasOffset, -0.22f, 0.3f);
}

float headBumpAmount (float drive, float bump, const SpeedConstants& speed) noexcept
{
    // Up to 1 the bump scales the speed's own amount; beyond that a squared term is added. With no
    // drive, a bump of 1.5 adds 0.7 x 0.25 = 0.175.
    const float over = std::max (bump - 1.0f, 0.0f);
    return (0.6f + 0.55f * drive) * speed.bumpAmount * std::clamp (bump, 0.0f, 1.0f) + (0.7f + 0.3f * drive) * over * over;
}

float modulationTarget (float flutter, float wow) noexcept
{
    // Smoothstep from 0 at a depth of 0.002 to 1 at 0.03, so the modulation path fades in without
    // a jump; 0.016 gives 0.5.
    const float s = std::clamp ((std::max (flutter, wow) - 0.002f) / 0.028f, 0.0f, 1.0f);
    return s * s * (3.0f - 2.0f * s);
}

namespace
{
// What sample i of every channel takes from the motion, worked out once for all channels.
struct SampleControls
{
    float mix, modulationEnable;
    float pushGain, drive, offset, k, memoryWeight, blend, push, pushCurve;
    float headBump, loss, tone, restoration, finalGain, flutterShape, wowShape;
    LfoPhases phases;
};

// Samples worked on together: the controls of a stretch, then each channel's signal through it.
constexpr int tapeStretchLength = 64;

// Moves the motion and the LFO phases along a stretch, leaving each sample's controls.
void controlStretch (SampleControls* controls, int length, Motion& motion, LfoPhases& phases,
                     const TapeControls& targets, const BlockConstants& c, float& pushDbOfGain, float& gainOfPush) noexcept
{
    const auto& speed = *c.speed;
    const float a = c.smoothing;
    auto& smoothed = motion.smoothed;

    for (int i = 0; i < length; ++i)
    {
        auto& sc = controls[i];
        smoothed.moveToward (targets, a);
        motion.mix += (c.targetMix - motion.mix) * a;
        motion.modulationEnable += (modulationTarget (smoothed.flutter, smoothed.wow) - motion.modulationEnable) * a;
        sc.mix = motion.mix;
        sc.modulationEnable = motion.modulationEnable;
        // Stored before the increments below, so the first sample uses exactly the phases passed
        // in.
        sc.phases = phases;

        // When faded out, the remaining fields keep stale or unset values. shapeStretch tests the
        // same mix against the same threshold before reading them, so the two conditions must stay
        // identical.
        if (motion.mix > fadedOut)
        {
            // The power function runs only while the smoothed push is still moving; process holds
            // the cache across the stretches of a block.
            if (smoothed.pushDb != pushDbOfGain)
            {
                pushDbOfGain = smoothed.pushDb;
                gainOfPush = pushGain (pushDbOfGain);
            }
            const float d = drive (smoothed.saturation, speed);
            sc.pushGain = gainOfPush;
            sc.drive = d;
            sc.offset = biasOffset (d, smoothed.bias, speed);
            sc.k = 1.0f + 1.05f * d + 2.35f * d * d;
            sc.memoryWeight = 0.12f + 0.1f * d;
            sc.blend = std::clamp (0.18f + 0.58f * d, 0.0f, 1.0f);
            sc.push = std::clamp (smoothed.pushDb / 18.0f, 0.0f, 1.0f);
            sc.pushCurve = 1.0f + 3.0f * sc.push;
            sc.headBump = headBumpAmount (d, smoothed.bump, speed);
            sc.loss = (0.35f + 0.65f * d) * speed.lossAmount;
            sc.tone = smoothed.tone;
            sc.restoration = (1.0f - 0.25f * d) * speed.restorationAmount;
            sc.finalGain = 1.0f + 0.06f * d * d;
            sc.flutterShape = smoothed.flutter * (1.0f - 0.55f * smoothed.flutter);
            sc.wowShape = smoothed.wow * (1.0f - 0.22f * smoothed.wow);
        }

        for (int lfo = 0; lfo < 3; ++lfo)
            phases[(size_t) lfo] += c.lfoIncrements[(size_t) lfo];
    }
}

// One channel's signal through a stretch whose first sample sits at ring position firstPosition.
void shapeStretch (float* samples, int length, int firstPosition, int channel, TapeChannelState& st, TapeDelayRing& ring,
                   const SampleControls* controls, const BlockConstants& c) noexcept
{
    const auto& speed = *c.speed;
    const float baseDelay = c.baseDelay;
    const auto ch = (float) channel;

    for (int i = 0; i < length; ++i)
    {
        const auto& sc = controls[i];
        const float x = samples[i];
        const int position = firstPosition + i;

        // The sample stays untouched and the filter states stand still, but the ring still takes
        // the input, so that the delay reads find recent signal when the stage fades back in.
        if (sc.mix <= fadedOut)
        {
            ring.write (channel, position, x);
            continue;
        }

        const float pg = sc.pushGain;
        const float d = sc.drive;
        st.inputLow += (x * pg - st.inputLow) * c.inputCoeff;
        // The saturator sees two points per sample, the midpoint from the previous one and the
        // sample itself. They must run in this order, since both update the same hysteresis.
        float y1 = 0.5f * (st.previousInput + st.inputLow);
        float y2 = st.inputLow;
        st.previousInput = st.inputLow;

        if (d > 0.0005f)
        {
            y1 = saturate (y1, sc.k, sc.offset, sc.memoryWeight, sc.blend, st.hysteresis);
            y2 = saturate (y2, sc.k, sc.offset, sc.memoryWeight, sc.blend, st.hysteresis);
        }

        // Dividing by the push gain leaves push to change how hard the saturator is hit, not the
        // level of the linear part.
        float z = 0.5f * (y1 + y2) / pg;

        const float p = sc.push;
        if (p > fadedOut)
        {
            const float q = sc.pushCurve;
            // tanh (q z) / q has unit slope at zero, so quiet signal passes almost unshaped. At
            // full push q is 4, 55 percent of the shaped signal is blended in and the gain is 1.1.
            z = (z + (LibraryTanh::tanh (q * z) / q - z) * 0.55f * p) * (1.0f + 0.1f * p);
        }

        const float band = c.bumpB0 * z + st.bumpState1;
        st.bumpState1 = -c.bumpA1 * band + st.bumpState2;
        st.bumpState2 = -c.bumpB0 * z - c.bumpA2 * band;
        z += sc.headBump * band;

        st.lossLowA += (z - st.lossLowA) * c.lossCoeffA;
        st.lossLowB += (st.lossLowA - st.lossLowB) * c.lossCoeffB;
        z = (1.0f - sc.loss) * z + sc.loss * st.lossLowB;

        if (std::abs (sc.tone) > 0.001f)
        {
            st.toneLow += (z - st.toneLow) * c.toneCoeff;
            // Splits the signal at the 800 Hz one-pole and tilts it: a tone of 1 scales the lows
            // by 0.78 and the highs by 1.22.
            z = (1.0f - 0.22f * sc.tone) * st.toneLow + (1.0f + 0.22f * sc.tone) * (z - st.toneLow);
        }

        st.dryLow += (x - st.dryLow) * c.restorationCoeff;
        st.wetLow += (z - st.wetLow) * c.restorationCoeff;
        // Adds back the difference between the input's lows and the processed lows, pulling the
        // low end toward that of the input.
        z += sc.restoration * (st.dryLow - st.wetLow);

        // Must come before the reads below, which count their delay back from this position.
        ring.write (channel, position, z);

        // A fresh state holds 0; starting from the base delay avoids a sweep up from zero.
        const float start = st.modulatedDelay > 1.0f ? st.modulatedDelay : baseDelay;
        if (sc.modulationEnable > fadedOut)
        {
            const float f = sc.flutterShape;
            const float m = sc.wowShape;
            const auto& phases = sc.phases;
            const float deviation = speed.flutterBDepth * std::sin (phases[flutterB] + 0.05f * ch) * f
                                    + speed.wowDepth * std::sin (phases[wow] + 0.15f * ch) * m
                                    + speed.flutterADepth * std::sin (phases[flutterA] + 0.08f * ch) * f;
            const float target = baseDelay + std::clamp (2.0f * baseDelay * deviation, -speed.largestDeviation, speed.largestDeviation);
            st.modulatedDelay = start + (target - start) * c.delayCoeff;
            // Only the difference between the moving and the fixed read is added, so the signal
            // itself is not delayed by the 5 ms, and with no deviation the two reads cancel.
            z += sc.modulationEnable * (ring.read (channel, position, st.modulatedDelay) - ring.read (channel, position, baseDelay));
        }
        else
        {
            st.modulatedDelay = start + (baseDelay - start) * 0.02f;
        }

        z *= sc.finalGain;
        // DC blocker: a constant input dies away by 0.9998 per sample, which removes the shift
        // that the biased, asymmetric saturator produces.
        const float e = z - st.dcInput + 0.9998f * st.dcOutput;
        st.dcInput = z;
        st.dcOutput = e;

        samples[i] = x * (1.0f - sc.mix) + e * sc.mix;
    }
}
} // namespace

void process (float* const* channels, int numChannels, int numSamples, TapeChannelState* states, TapeDelayRing& ring,
              Motion& motion, LfoPhases phases, const TapeControls& targets, const BlockConstants& c) noexcept
{
    std::array<SampleControls, tapeStretchLength> controls;
    float pushDbOfGain = -1.0f; // the push the cached gain belongs to; pushes are never negative
    float gainOfPush = 1.0f;

    for (int start = 0; start < numSamples; start += tapeStretchLength)
    {
        // The last stretch takes the remainder: 150 samples run as 64, 64 and 22.
        const int length = std::min (tapeStretchLength, numSamples - start);
        controlStretch (controls.data(), length, motion, phases, targets, c, pushDbOfGain, gainOfPush);
        // The ring has two channels, so numChannels must not exceed 2, and states needs an entry
        // for each channel.
        for (int ch = 0; ch < numChannels; ++ch)
            shapeStretch (channels[ch] + start, length, ring.writePosition + start, ch, states[ch], ring, controls.data(), c);
    }
}
} // namespace TapeModel
