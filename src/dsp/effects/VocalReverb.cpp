/*
 * Adds a coloured reverb to the voice in passes over the whole block. The voice is copied through
 * the predelay rings into the scratch, the tank turns that copy wet in place, a third scratch
 * channel receives the wet gain of each sample, and the last pass colours the wet sides and adds
 * them to the block. The block must stay dry until that last pass, since the gains are measured on
 * it. Rings, filter states and the LFO phase carry over from one block to the next.
 */
#include "dsp/effects/VocalReverb.h"

#include "dsp/common/Clamp01.h"
#include "dsp/common/Smoothstep.h"
#include "dsp/effects/TiltSplit.h"
#include "dsp/effects/WetBandFilter.h"
#include "dsp/effects/WetSaturation.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double halfPi = 1.5707963267948966;

// Room, Hall, Plate, Chamber.
constexpr VocalReverb::ModeVoicing modeVoicings[] = {
    { 0.02f, 0.22f, 0.86f, 0.35f, 0.08f, -0.42f, 0.0, 0.0f, 0.55f, 0.18f, 0.74f, 0.34f, 0.035f, 230.0, 3600.0 },
    { 0.09f, 0.04f, 0.94f, 0.46f, 0.14f, -0.2f, 2.1362832, 4.6f, 1.0f, 1.0f, 0.4f, 0.98f, 0.34f, 190.0, 4600.0 },
    { 0.0f, -0.1f, 1.0f, 0.44f, 0.12f, 0.18f, 7.2256632, 3.4f, 1.0f, 0.0f, 0.2f, 0.88f, 0.22f, 270.0, 6600.0 },
    { 0.18f, 0.14f, 0.9f, 0.62f, 0.2f, -0.3f, 4.0212388, 1.7f, 0.78f, 0.55f, 0.56f, 0.62f, 0.1f, 170.0, 3900.0 },
};

// The rings hold 9600 samples at 48 kHz, above the 7200 that 150 ms needs at a predelay scale of
// 1.
int predelayRingLength (double sampleRate) noexcept
{
    return std::max (1024, (int) std::lround (0.2 * sampleRate));
}
} // namespace

struct VocalReverb::Voicing
{
    const ModeVoicing* mode = &modeVoicings[hall];
    TiltSplit tilt;
    WetBandFilter band;
    bool saturated = false;
    WetSaturation saturation;
    float noiseCoefficient = 0.0f;
    float noiseLevel = 0.0f;
};

void VocalReverb::prepare (double newSampleRate, float mixNow, bool memoryOnDemand)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    reverb.setRate (sampleRate); // lets an earlier preparation's lines go
    // Swapping with an empty vector gives the storage back, which clear would not do.
    for (auto& channel : channels)
        std::vector<float>().swap (channel.predelayRing);
    memory.withdraw (memoryOnDemand);
    // Makes nothing when the memory is on demand, because it has not been asked for yet.
    makeMemory();

    wetGain.prepare (sampleRate, 0.016, 0.01, 0.42, 14.0f, mixNow);

    // Forces the reset below to run in full even when no block has run since the last one.
    dirty = true;
    reset();
}

void VocalReverb::wantMemory() noexcept
{
    memory.ask();
}

bool VocalReverb::makeMemory()
{
    // The tank and the rings are made in one go because process checks only hasMemory before it
    // uses either.
    return memory.makeIfAsked ([this]
                               {
                                   reverb.makeLines(); // sizes and writes every comb and all-pass line
                                   for (auto& channel : channels)
                                       channel.predelayRing.assign ((size_t) predelayRingLength (sampleRate), 0.0f); });
}

void VocalReverb::reset() noexcept
{
    if (! dirty)
        return;

    if (hasMemory())
    {
        reverb.reset();
        for (auto& channel : channels)
            std::fill (channel.predelayRing.begin(), channel.predelayRing.end(), 0.0f);
    }
    for (auto& channel : channels)
    {
        channel.modulationRing.fill (0.0f);
        channel.predelayWrite = channel.modulationWrite = 0;
        channel.split = channel.lowPass = channel.highPass = channel.bump = 0.0f;
    }
    for (auto& generator : noise)
        generator.reset();
    lfoPhase = 0.0;
    wetGain.reset();
    dirty = false;
}

const VocalReverb::ModeVoicing& VocalReverb::voicingOf (int mode) noexcept
{
    return modeVoicings[mode >= room && mode <= chamber ? mode : hall];
}

juce::Reverb::Parameters VocalReverb::reverbParametersFor (const Params& p) noexcept
{
    const auto& m = voicingOf (p.mode);
    const float size = clamp01 (p.size);

    juce::Reverb::Parameters parameters;
    parameters.roomSize = std::clamp ((m.roomSizeAtFull - m.roomSizeAtZero) * size + m.roomSizeAtZero, 0.0f, 0.98f);
    // A darker tone damps more: Hall at size 0.5 has 0.44 at tone 0.5 and 0.75 at tone 0.
    parameters.damping = std::clamp (0.08f * size + (0.5f - clamp01 (p.tone)) * 0.62f + m.dampingBase, 0.03f, 0.92f);
    parameters.wetLevel = 1.0f;
    // The voice stays in the block and addWet adds to it, so dry sound from the tank would be a
    // second, predelayed copy.
    parameters.dryLevel = 0.0f;
    parameters.width = clamp01 (m.widthScale * clamp01 (p.width));
    parameters.freezeMode = 0.0f;
    return parameters;
}

int VocalReverb::predelaySamples (const Params& p) const noexcept
{
    // A 20 ms setting at 48 kHz is 960 samples in Hall, 173 in Room and 0 in Plate.
    const double samples = std::round (voicingOf (p.mode).predelayScale * std::max (p.predelayMs, 0.0f) * 0.001 * sampleRate);
    const int ringLength = (int) channels[0].predelayRing.size();
    // A delay of the full ring length would wrap round to the sample just written, hence one less;
    // with no ring yet the result is 0.
    return (int) std::clamp (samples, 0.0, (double) std::max (ringLength - 1, 0));
}

VocalReverb::Voicing VocalReverb::voicingFor (const Params& p) const noexcept
{
    Voicing v;
    v.mode = &voicingOf (p.mode);
    const auto& m = *v.mode;
    const float q = m.colour;
    const float size = clamp01 (p.size);
    const float tone = clamp01 (p.tone);

    const float tilt = std::clamp ((tone - 0.5f) * 2.0f + m.tiltOffset, -1.35f, 1.35f);
    // Unlike the delay's tilt, one gain rises as the other falls; this runs after the tank, so the
    // boost is not fed back. Hall at tone 0.5 has gains of 1.17 and 0.83.
    v.tilt = TiltSplit::at (1200.0, sampleRate, 1.0f - 0.85f * tilt, 1.0f + 0.85f * tilt);

    const float s = clamp01 (m.saturationBase + clamp01 (p.saturation));
    const float shaped = smoothstep (s);
    // Larger sizes and higher mixes cut more of the lows. Hall at size 0.5 and mix 0.25 starts
    // from 190 * 1.195 = 227 Hz, which saturation then raises.
    const double highPassHz = m.highPassHz * std::clamp (0.95 + 0.4 * size + 0.18 * clamp01 (p.mix), 0.85, 1.45) * (1.0 + (0.1 + 0.12 * q) * shaped);
    const double lowPassHz = m.lowPassHz * std::clamp (0.58 + 0.92 * tone, 0.48, 1.38) * (1.0 - (0.22 + 0.14 * q) * shaped);
    // The table gives the share of lows kept and the filter takes the share removed: Chamber's
    // 0.18 becomes 0.82.
    v.band = WetBandFilter::between (highPassHz, lowPassHz, sampleRate, 1.0f - m.lowKeep);

    v.saturated = s > 0.001f;
    v.saturation = WetSaturation::with (0.075f - 0.03f * q, 0.1f * q * shaped, 1.0f + (2.5f * q + 3.0f) * s + (7.5f * q + 9.0f) * shaped,
                                        (0.045f + 0.04f * q) * shaped, (0.24f + 0.18f * q) * shaped, (4.8f + 3.2f * q) * shaped,
                                        1.0f - (0.04f + 0.05f * q) * shaped);
    v.noiseCoefficient = 0.03f + 0.03f * q;
    v.noiseLevel = (6.0e-6f + 2.0e-5f * shaped) * q;
    return v;
}

void VocalReverb::process (juce::AudioBuffer<float>& block, juce::AudioBuffer<float>& scratch, const Params& params) noexcept
{
    const int numChannels = std::min (block.getNumChannels(), 2);
    const int numSamples = block.getNumSamples();
    if (numChannels < 1 || numSamples < 1 || scratch.getNumChannels() < scratchChannelsNeeded || scratch.getNumSamples() < numSamples)
        return;
    if (! hasMemory())
    {
        wantMemory();
        return; // no reverb until makeMemory has made the tank and the rings
    }

    dirty = true;
    const auto v = voicingFor (params);
    reverb.setParameters (reverbParametersFor (params));

    predelay (block, scratch, numChannels, numSamples, predelaySamples (params));
    if (numChannels == 1)
        reverb.processMono (scratch.getWritePointer (0), numSamples);
    else
        reverb.processStereo (scratch.getWritePointer (0), scratch.getWritePointer (1), numSamples);

    // The third channel is used in mono too, which is why the scratch is checked for three
    // channels whatever the block has.
    float* gains = scratch.getWritePointer (2);
    // Must run before addWet, which writes into the block these gains are measured on.
    computeWetGains (block, gains, numChannels, params);

    if (numChannels == 2)
        blendSides (scratch.getWritePointer (0), scratch.getWritePointer (1), numSamples, v.mode->channelBlend, clamp01 (params.width));

    for (int ch = 0; ch < numChannels; ++ch)
        addWet (block.getWritePointer (ch), scratch.getWritePointer (ch), gains, ch, numSamples, v);

    // Advanced once, after both channels have started from the same stored phase; fmod keeps it
    // within a turn however long the block is.
    lfoPhase = std::fmod (lfoPhase + v.mode->lfoRadiansPerSecond / sampleRate * numSamples, juce::MathConstants<double>::twoPi);
}

void VocalReverb::predelay (const juce::AudioBuffer<float>& block, juce::AudioBuffer<float>& scratch, int numChannels,
                            int numSamples, int delay) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto& channel = channels[(size_t) ch];
        auto& ring = channel.predelayRing;
        const int length = (int) ring.size();
        const float* in = block.getReadPointer (ch);
        float* out = scratch.getWritePointer (ch);
        int write = channel.predelayWrite;

        for (int i = 0; i < numSamples; ++i)
        {
            ring[(size_t) write] = std::isfinite (in[i]) ? in[i] : 0.0f;
            // Read after the write, so a delay of 0 returns the sample just stored. Adding the
            // length keeps the index from going negative: write 10, delay 960 and length 9600 read
            // slot 8650.
            out[i] = ring[(size_t) ((write - delay + length) % length)];
            write = write + 1 < length ? write + 1 : 0;
        }
        channel.predelayWrite = write;
    }
}

void VocalReverb::computeWetGains (const juce::AudioBuffer<float>& block, float* gains, int numChannels, const Params& params) noexcept
{
    const float mix = clamp01 (params.mix);
    const float duck = clamp01 (params.duck);

    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        float magnitude = 0.0f;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const float x = block.getSample (ch, i);
            magnitude += std::isfinite (x) ? std::abs (x) : 0.0f;
        }
        // One follower serves both sides, so ducking lowers them equally and does not shift the
        // image.
        gains[i] = wetGain.next (mix, duck, magnitude / (float) numChannels);
    }
}

void VocalReverb::blendSides (float* left, float* right, int numSamples, float blend, float width) noexcept
{
    if (std::abs (blend) <= 0.001f)
        return;

    if (blend > 0.0f)
    {
        // Each side is pulled toward the other; less so the wider the setting.
        const float pull = (1.0f - 0.35f * width) * blend;
        // Room at width 1 pulls by 0.143: sides of 1 and 0 become 0.857 and 0.143, with the sum
        // unchanged.
        for (int i = 0; i < numSamples; ++i)
        {
            const float l = left[i], r = right[i];
            left[i] = l + (r - l) * pull;
            right[i] = r + (l - r) * pull;
        }
    }
    else
    {
        // Each side loses some of the other: wider.
        const float z = width * -blend;
        // Plate at width 1 has z = 0.1, so sides of 1 and 0 become 1.1 and -0.1; at width 0
        // nothing changes.
        for (int i = 0; i < numSamples; ++i)
        {
            const float l = left[i], r = right[i];
            left[i] = l * (1.0f + z) - r * z;
            right[i] = r * (1.0f + z) - l * z;
        }
    }
}

void VocalReverb::addWet (float* out, const float* wet, const float* gains, int channel, int numSamples, const Voicing& v) noexcept
{
    auto& state = channels[(size_t) channel];
    auto& generator = noise[(size_t) channel];
    const auto& m = *v.mode;
    const bool modulated = m.modulationDepth > 0.01f;

    // The modulation's phase advances by one step per sample from the block's stored phase (a quarter turn on for the
    // second channel): its sine and cosine turn by that step instead of a sine being evaluated per sample.
    const double phaseStep = m.lfoRadiansPerSecond / sampleRate;
    const double cosStep = std::cos (phaseStep), sinStep = std::sin (phaseStep);
    const double startPhase = lfoPhase + (channel == 1 ? halfPi : 0.0);
    // Starting afresh from the stored phase in each block keeps the rounding error of the repeated
    // turns from building up.
    double cosPhase = std::cos (startPhase), sinPhase = std::sin (startPhase);
    auto& ring = state.modulationRing;
    constexpr int ringLength = (int) std::tuple_size_v<std::decay_t<decltype (ring)>>;
    static_assert ((ringLength & (ringLength - 1)) == 0, "positions wrap by a mask");
    static_assert (std::ranges::all_of (modeVoicings, [] (const ModeVoicing& mode)
                                        { return 2.0f + 2.0f * mode.modulationDepth < (float) ringLength; }),
                   "a read reaches at most one turn back");

    for (int i = 0; i < numSamples; ++i)
    {
        float y = v.tilt.process (wet[i], state.split);
        y = v.band.process (y, state.lowPass, state.highPass);

        if (modulated)
        {
            ring[(size_t) state.modulationWrite] = y;
            // Held back until the sine is updated, which needs the old cosine.
            const double nextCos = cosPhase * cosStep - sinPhase * sinStep;
            sinPhase = sinPhase * cosStep + cosPhase * sinStep;
            cosPhase = nextCos;

            // Hall's depth of 4.6 moves this between 2 and 11.2 samples. The fixed 2 keeps both
            // interpolated neighbours behind the write position, on samples already stored.
            const double back = m.modulationDepth * sinPhase + 2.0 + m.modulationDepth;
            // back is at most 2 + 2 x the modulation's depth, within the ring: one turn back at most.
            double position = (double) state.modulationWrite - back;
            if (position < 0.0)
                position += ringLength;
            const int index = (int) position;
            const auto fraction = (float) (position - index);
            const float a = ring[(size_t) index];
            const float b = ring[(size_t) ((index + 1) & (ringLength - 1))];
            y = a + (b - a) * fraction;
            state.modulationWrite = (state.modulationWrite + 1) & (ringLength - 1);
        }

        if (v.saturated)
            y = v.saturation.process (y, state.bump);

        // Full hiss from a wet level of 0.2 upward and none in silence, so it fades with the tail.
        const float hiss = generator.next (v.noiseCoefficient) * v.noiseLevel * clamp01 (5.0f * std::abs (y));
        const float dry = std::isfinite (out[i]) ? out[i] : 0.0f;
        out[i] = dry + gains[i] * m.wetGain * (hiss + y);
    }
}
