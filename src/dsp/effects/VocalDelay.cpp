/*
 * Adds echoes to a voice block in place, one sample at a time. Each block folds the settings and
 * the mode's table row into one Voicing; the sample loop then glides the delay time, bends it with
 * two LFOs, reads the lines at that tap, colours the echoes and writes them back together with the
 * input. The colouring sits inside the feedback loop, so a repeat is filtered once more than the
 * one before it. Blocks pass unchanged until the lines exist.
 */
#include "dsp/effects/VocalDelay.h"

#include "dsp/common/Clamp01.h"
#include "dsp/common/OnePole.h"
#include "dsp/common/Smoothstep.h"
#include "dsp/effects/TiltSplit.h"
#include "dsp/effects/WetBandFilter.h"
#include "dsp/effects/WetSaturation.h"

#include <algorithm>
#include <cmath>

namespace
{

/** What each mode brings: its character amount and colour, its filter corners and tilt, and its two LFOs (rate in
    Hz, depth as a share of the delay). */
struct DelayVoicing
{
    float character, colour;
    double highPassHz, lowPassHz;
    float tiltOffset;
    double lfo1Hz, lfo1Depth, lfo2Hz, lfo2Depth;
};

// Indexed by the clamped mode, so the rows must keep the order of the Mode enum.
constexpr DelayVoicing delayVoicings[] = {
    { 0.0f, 0.0f, 95.0, 14000.0, 0.0f, 0.0, 0.0, 0.0, 0.0 },             // Digital
    { 0.62f, 0.48f, 180.0, 3000.0, -0.16f, 0.24, 0.0015, 2.7, 0.00022 }, // Analog
    { 0.86f, 0.64f, 220.0, 2450.0, -0.22f, 0.58, 0.0038, 6.4, 0.001 },   // Tape
    { 0.48f, 0.28f, 270.0, 3600.0, -0.34f, 0.36, 0.001, 0.0, 0.0 },      // Slapback
};

constexpr double divisionBeats[] = { 1.0, 1.5, 0.5, 0.75, 1.0 / 3.0, 0.25 }; // 1/4, 1/4., 1/8, 1/8., 1/8T, 1/16

} // namespace

struct VocalDelay::Voicing
{
    int targetDelay = 1;
    float feedback = 0.0f; // loop gain
    float wet = 1.0f;
    float width = 0.0f;
    float collapse = 0.0f; // pull of each side toward the middle
    TiltSplit tilt;
    bool saturated = false;
    WetSaturation saturation;
    WetBandFilter band;
    bool noisy = false;
    float noiseCoefficient = 0.0f;
    float noiseLevel = 0.0f;
    bool modulated = false;
    std::array<double, 2> lfoIncrement {};
    std::array<double, 2> lfoDepth {};
};

void VocalDelay::prepare (double newSampleRate, int numChannels, float mixNow, bool linesOnDemand)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    numLines = std::clamp (numChannels, 0, maxChannels);
    // At 48 kHz this is 96000 samples while targets stop at 91200, which leaves the LFOs room to
    // swing past the longest target.
    maxDelay = std::ceil (2.0 * sampleRate);

    linesMemory.withdraw (linesOnDemand);
    if (linesOnDemand)
        lines.release(); // lets an earlier preparation's lines go
    else
        makeLines();

    timeCoefficient = OnePole::increment (0.04, sampleRate);
    wetGain.prepare (sampleRate, 0.012, 0.008, 0.3, 16.0f, mixNow);

    dirty = true;
    reset();
}

void VocalDelay::wantLines() noexcept
{
    linesMemory.ask();
}

bool VocalDelay::makeLines()
{
    // Every page written, so the audio thread never takes a page fault on them.
    return linesMemory.makeIfAsked ([this]
                                    { lines.make (numLines, (int) maxDelay); });
}

void VocalDelay::reset() noexcept
{
    if (! dirty)
        return;

    if (hasLines())
        lines.clear();
    channels = {};
    for (auto& generator : noise)
        generator.reset();
    lfoPhases = {};
    // Targets are at least 1, so 0 tells process to start at its target instead of gliding there.
    smoothedDelay = 0.0;
    wetGain.reset();
    dirty = false;
}

double VocalDelay::tempoInUse (double hostTempoBpm) noexcept
{
    return std::isfinite (hostTempoBpm) && hostTempoBpm > 1.0 ? hostTempoBpm : 120.0;
}

// A dotted eighth at 120 BPM is 60000 / 120 * 0.75 = 375 ms, which Slapback holds to 160. In the
// other modes the free time is not limited here; targetDelaySamples bounds it.
double VocalDelay::echoTimeMs (const Params& params, double hostTempoBpm) noexcept
{
    const int division = std::clamp (params.division, 0, 5);
    const double timeMs = params.sync ? 60000.0 / tempoInUse (hostTempoBpm) * divisionBeats[division] : (double) params.timeMs;
    return params.mode == slapback ? std::clamp (timeMs, 40.0, 160.0) : timeMs;
}

int VocalDelay::targetDelaySamples (double timeMs) const noexcept
{
    const double samples = std::round (0.001 * timeMs * sampleRate);
    // Written as a negation so that NaN also ends up at 1 sample; the limit below is applied
    // before the cast, which keeps the value within int range.
    if (! (samples > 0.0))
        return 1;
    return (int) std::min (samples, std::floor (1.9 * sampleRate));
}

// Builds everything that holds for one block. Four amounts drive the formulas: h is Analog's
// darkening with time, x the saturation drive, s its smoothed curve and e the character. In
// Digital with saturation at 0 all four are 0, which leaves the feedback unreduced and the stages
// for saturation, hiss and modulation off.
VocalDelay::Voicing VocalDelay::voicingFor (const Params& p, double hostTempoBpm) const noexcept
{
    const int mode = std::clamp (p.mode, 0, 3);
    const auto& m = delayVoicings[mode];
    const double timeMs = echoTimeMs (p, hostTempoBpm);
    const float tone = clamp01 (p.tone);

    Voicing v;
    v.targetDelay = targetDelaySamples (timeMs);
    const auto delay = (double) v.targetDelay;

    // Analog darkens as the time grows past 180 ms.
    const float h = mode == analog ? std::clamp ((float) ((timeMs - 180.0) / 720.0), 0.0f, 1.0f) : 0.0f;
    const float x = clamp01 (m.colour + 0.12f * h + clamp01 (p.saturation));
    const float s = smoothstep (x);
    const float e = clamp01 (0.18f * h + m.character);

    const float feedback = std::clamp (p.feedback, 0.0f, 0.95f);
    // More colour costs loop gain: Tape at full saturation has the factor 1 - 0.16 - 0.136 =
    // 0.704, so a setting of 0.95 gives about 0.67.
    v.feedback = (mode == slapback ? std::min (feedback, 0.2f) : feedback)
                 * (1.0f - 0.16f * x - (0.05f + 0.1f * e) * s - 0.045f * h);
    v.wet = 1.0f - 0.025f * h - 0.035f * e - 0.035f * e * s;
    v.width = clamp01 (p.width);
    v.collapse = std::clamp ((1.0f - 0.35f * v.width) * ((0.24f + 0.18f * s) * e + 0.12f * h), 0.0f, 0.46f);

    const float tilt = std::clamp ((tone - 0.5f) * 2.0f + m.tiltOffset, -1.25f, 1.15f);
    // At most one of the two gains leaves 1, and only downward, so the tilt never boosts inside
    // the feedback loop. Tape at tone 0.5 has a tilt of -0.22 and gains of 1 and 0.813.
    v.tilt = TiltSplit::at (1000.0, sampleRate, tilt > 0.0f ? 1.0f - 0.85f * tilt : 1.0f, tilt < 0.0f ? 1.0f + 0.85f * tilt : 1.0f);

    // A brighter tone opens the band at both ends and saturation closes it. Digital at tone 0.5
    // without saturation gets 95 Hz and 14000 * 0.87 = 12180 Hz.
    const double highPassHz = m.highPassHz * std::clamp (1.25 - 0.5 * tone, 0.75, 1.6) * (1.0 + (0.14 + 0.16 * e) * s) * (1.0 + 0.16 * h);
    const double lowPassHz = m.lowPassHz * std::clamp (0.46 + 0.82 * tone, 0.34, 1.18) * (1.0 - (0.18 + 0.12 * e) * s) * (1.0 - 0.34 * h);
    v.band = WetBandFilter::between (highPassHz, lowPassHz, sampleRate, std::clamp (0.76f + 0.18f * e + 0.05f * s, 0.72f, 0.96f));

    v.saturated = x > 0.001f;
    v.saturation = WetSaturation::with (0.12f - 0.055f * e, 0.14f * s * e, 1.0f + (3.0f * e + 5.0f) * x + (14.0f * e + 22.0f) * s,
                                        (0.045f * e + 0.065f) * s, (0.18f * e + 0.22f) * s, (5.0f * e + 7.0f) * s,
                                        1.0f - (0.06f + 0.05f * e) * s);

    v.noisy = e > 0.001f;
    v.noiseCoefficient = 0.035f * e + 0.045f;
    v.noiseLevel = (1.0f + 1.8f * h) * (1.0e-5f + 3.0e-5f * s) * e;

    double lfo1Hz = m.lfo1Hz, lfo2Hz = m.lfo2Hz;
    double depth1 = m.lfo1Depth * delay, depth2 = m.lfo2Depth * delay;
    if (e > 0.0f)
    {
        // Slapback's table row has no second rate; without one the depth added next would only
        // offset the delay, not move it.
        if (s > 0.001f && lfo2Hz == 0.0)
            lfo2Hz = 3.2;
        depth2 += (6.5e-4 * e + 1.8e-4) * s * delay;
        depth1 *= 1.0 + (0.45 * e + 0.55) * s;
    }
    v.modulated = depth1 > 0.0 || depth2 > 0.0;
    v.lfoIncrement = { juce::MathConstants<double>::twoPi * lfo1Hz / sampleRate, juce::MathConstants<double>::twoPi * lfo2Hz / sampleRate };
    v.lfoDepth = { depth1, depth2 };
    return v;
}

inline float VocalDelay::colour (const Voicing& v, int channel, float echo, float input) noexcept
{
    auto& state = channels[(size_t) channel];
    float y = v.tilt.process (echo, state.split);
    if (v.saturated)
        y = v.saturation.process (y, state.bump);
    y = v.band.process (y, state.lowPass, state.highPass);
    // The hiss follows the signal: full level from a combined 1/3 upward, nothing in silence, so
    // an empty line is not fed noise.
    if (v.noisy)
        y += noise[(size_t) channel].next (v.noiseCoefficient) * v.noiseLevel * clamp01 (3.0f * (std::abs (y) + std::abs (input)));
    return y;
}

void VocalDelay::process (juce::AudioBuffer<float>& block, const Params& params, double hostTempoBpm) noexcept
{
    const int numChannels = block.getNumChannels();
    const int numSamples = block.getNumSamples();
    if (numChannels < 1 || numSamples < 1 || numChannels > numLines)
        return;
    if (! hasLines())
    {
        wantLines();
        return; // no echoes until makeLines has made the lines
    }

    const auto v = voicingFor (params, hostTempoBpm);
    if (smoothedDelay <= 1.0)
        smoothedDelay = v.targetDelay;
    // Set only after the early returns, as a refused block changes none of the state that reset
    // clears.
    dirty = true;

    const bool stereo = numChannels == 2;
    const float mix = clamp01 (params.mix);
    const float duck = clamp01 (params.duck);
    float* samples[maxChannels] = { block.getWritePointer (0), stereo ? block.getWritePointer (1) : nullptr };

    for (int i = 0; i < numSamples; ++i)
    {
        smoothedDelay += ((double) v.targetDelay - smoothedDelay) * timeCoefficient;
        double readDelay = smoothedDelay;
        if (v.modulated)
            for (size_t k = 0; k < lfoPhases.size(); ++k)
            {
                lfoPhases[k] += v.lfoIncrement[k];
                if (lfoPhases[k] >= juce::MathConstants<double>::twoPi)
                    lfoPhases[k] -= juce::MathConstants<double>::twoPi;
                readDelay += v.lfoDepth[k] * std::sin (lfoPhases[k]);
            }
        const auto tap = lines.tapAt ((float) std::clamp (readDelay, 0.0, maxDelay));

        // A non-finite input sample enters the lines, the filters and the envelope as silence.
        float input[maxChannels] {}, echo[maxChannels] {};
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const float x = samples[ch][i];
            input[ch] = std::isfinite (x) ? x : 0.0f;
            echo[ch] = colour (v, ch, lines.read (ch, tap), input[ch]);
        }

        if (stereo && v.collapse > 0.001f)
        {
            const float middle = 0.5f * (echo[0] + echo[1]);
            echo[0] += (middle - echo[0]) * v.collapse;
            echo[1] += (middle - echo[1]) * v.collapse;
        }

        // Applied before the lines are written, so this gain counts in the feedback as well as in
        // the output.
        for (int ch = 0; ch < numChannels; ++ch)
            echo[ch] *= v.wet;

        if (stereo)
        {
            // The two weights add up to 1, so width moves the feedback between the sides without
            // raising its gain. At width 1 each line is fed only by the other side's echo, while
            // the input still enters its own.
            lines.write (0, input[0] + v.feedback * ((1.0f - v.width) * echo[0] + v.width * echo[1]));
            lines.write (1, input[1] + v.feedback * ((1.0f - v.width) * echo[1] + v.width * echo[0]));
        }
        else
        {
            lines.write (0, input[0] + v.feedback * echo[0]);
        }
        lines.advance();

        // Measured on the input alone, so the echoes do not duck themselves.
        const float magnitude = stereo ? 0.5f * (std::abs (input[0]) + std::abs (input[1])) : std::abs (input[0]);
        const float gain = wetGain.next (mix, duck, magnitude);
        for (int ch = 0; ch < numChannels; ++ch)
            samples[ch][i] = input[ch] + echo[ch] * gain;
    }
}
