/*
 * Lowers steady noise in six bands, with a gain per band worked out from the newest input and
 * applied to audio that left the same ring 25 ms earlier, so the gains can move before a sound is
 * heard. Each block takes one of two paths: a noise map with regions supplies fixed band floors,
 * otherwise per-band trackers find the noise themselves. Both paths share the sample order store,
 * detect, write, advance, because all of them use one write index. Hum notches act before the
 * ring, and whatever is taken out is added to the delta bus in time with the output.
 */
#include "dsp/clean/ProDenoise.h"

#include "dsp/common/DecibelGain.h"
#include "dsp/common/OnePole.h"
#include "dsp/common/ToolSetup.h"

#include <algorithm>
#include <cmath>

namespace ZuvovIvez
{
namespace
{
using Gains = ProDenoise::Gains;

/** The band table, band 0 (below 80 Hz) to band 5 (above 9 kHz). */
constexpr Gains profileFloorDb { -10.0f, -12.0f, -16.0f, -14.0f, -18.0f, -20.0f }; // lowest profile-mode gain
// The weights add up to 1, so unity gain in all six bands reads as 0 dB.
constexpr Gains readoutWeight { 0.04f, 0.08f, 0.14f, 0.24f, 0.26f, 0.24f };
constexpr Gains maxRedTable { 4.0f, 5.0f, 6.0f, 5.0f, 6.0f, 8.0f }; // adaptive-mode largest cut, dB
constexpr Gains bandRelMult { 8.0f, 6.0f, 5.0f, 4.0f, 3.0f, 2.5f }; // adaptive envelope fall x smoothing
constexpr Gains kFloorBias { 3.0f, 2.5f, 2.0f, 1.5f, 1.5f, 1.5f };  // dB above the lowest segment minimum
constexpr Gains kProtectStrength { 0.0f, 0.0f, 0.4f, 0.7f, 0.4f, 0.1f };

// The dB floors are converted once at start-up, so the sample loop compares plain gains; -20 dB
// becomes 0.1.
const Gains profileFloor = []
{
    Gains floors;
    for (size_t b = 0; b < floors.size(); ++b)
        floors[b] = DecibelGain::toGain (profileFloorDb[b]);
    return floors;
}();

/** No real noise floor lies far above full scale; a stored one that does is held here. */
constexpr float highestFloorDb = 20.0f;

/** The weighted band gains behind the reduction readout (which is their level in dB, floor -100). */
float weightedGain (const Gains& gains) noexcept
{
    float sum = 0.0f;
    for (size_t b = 0; b < gains.size(); ++b)
        sum += readoutWeight[b] * gains[b];
    return sum;
}
} // namespace

void ProDenoise::prepare (double newSampleRate, int channels)
{
    sampleRate = newSampleRate;
    numChannels = std::max (1, channels);
    // The cast truncates, and 0.06f lies just below 0.06, so 48 kHz gives 2879 samples and not
    // 2880.
    segmentLength = (int) (sampleRate * (double) 0.06f);
    k.profileEnvelope = NoiseBands::EnvelopeCoefficients::at (sampleRate);
    k.profileGainRise = OnePole::decay (0.008, sampleRate);
    k.profileGainFall = OnePole::decay (0.08, sampleRate);
    k.adaptiveAttack = OnePole::decay (0.006, sampleRate);
    k.adaptiveGainFall = OnePole::decay (0.08, sampleRate);
    k.adaptiveGainRise = OnePole::decay (0.03, sampleRate);

    NoiseBands::prepare (detectBank, sampleRate, numChannels);
    NoiseBands::prepare (synthBank, sampleRate, numChannels);

    // At 48 kHz this is 1200 samples; the lines are asked for one slot more, so that the slot read
    // is never the one just written.
    latencySamples = (int) (sampleRate * 0.025);
    ToolSetup::prepareLine (delayBuffer, numChannels, latencySamples + 1);
    ToolSetup::prepareLine (notchRemovedDelay, std::min (numChannels, HumNotches::maxChannels), latencySamples + 1);
    writeIndex = 0;

    bandTrackers.fill (BandTracker {});
    // No smoothing time is negative, so the first adaptive sample with a working amount sees a
    // change and computes the release coefficients for the new sample rate.
    lastSmoothMs = -1.0f;
    ToolSetup::resetRamp (amount, sampleRate, 0.03, 0.0f);
    ToolSetup::resetRamp (smoothMs, sampleRate, 0.03, 40.0f);
    presence = 0.0f;

    presenceFilters.prepare (numChannels);
    reductionDb = 0.0f;
    resetHistory();
}

void ProDenoise::resetHistory() noexcept
{
    profileEnv.fill (NoiseBands::envelopeFloor);
    profileGain.fill (1.0f);
}

// The write index can stay where it is, since each position in a silent ring is equivalent; the
// filter banks are reset along with the lines so that no earlier audio rings on in them.
void ProDenoise::clearLookahead() noexcept
{
    delayBuffer.clear();
    notchRemovedDelay.clear();
    detectBank.reset();
    synthBank.reset();
}

void ProDenoise::process (juce::dsp::AudioBlock<float>& block) noexcept
{
    const int numSamples = (int) block.getNumSamples();
    // Channels beyond those prepared have no delay line and are left as they came.
    const int channels = std::min ((int) block.getNumChannels(), delayBuffer.getNumChannels());

    if (channels < 1 || numSamples < 1)
        return;

    // The profile and the hum travel with the ready map; it stays pinned for the block.
    const auto map = analyzer != nullptr ? analyzer->pinReadyMap() : PinnedMap<NoiseMap> {};
    static constexpr std::array<float, HumNotches::maxNotches> noHum {};
    notches.update (sampleRate, map ? map->humFundamentalHz : 0.0f, amount.getCurrentValue(), map ? map->humLevelDb : noHum);

    // A delta bus shorter than the block is not written at all; zero delta channels makes
    // writeOutput skip it.
    const bool useDelta = deltaBus != nullptr && deltaBus->getNumSamples() >= numSamples;
    deltaChannels = useDelta ? std::min (channels, deltaBus->getNumChannels()) : 0;
    deltaOut = deltaChannels > 0 ? deltaBus->getArrayOfWritePointers() : nullptr;

    profileActive = map && ! map->regions.empty();

    if (profileActive)
        processProfile (block, channels, *map.get());
    else
        processAdaptive (block, channels);

    presenceFilters.process (block, channels, presence, sampleRate);
}

// Works as a subtraction per band: the closer a band's envelope comes to the map's noise floor,
// the lower its gain, down to the band's own floor.
void ProDenoise::processProfile (juce::dsp::AudioBlock<float>& block, int channels, const NoiseMap& map) noexcept
{
    const int numSamples = (int) block.getNumSamples();
    const auto envelope = k.profileEnvelope;
    const auto gainRise = k.profileGainRise;
    const auto gainFall = k.profileGainFall;

    // Without a timeline position the profile does not engage: the bands glide back to unity, the audio stays delayed.
    const bool positionKnown = timelinePos >= 0;

    Gains noise;
    for (size_t b = 0; b < noise.size(); ++b)
        noise[b] = DecibelGain::toGain (std::min (map.bandFloorDb[b], highestFloorDb));

    float lowestWeighted = 1.0f; // the block's lowest weighted gain; its level is the readout

    for (int n = 0; n < numSamples; ++n)
    {
        const auto a = amount.getNextValue();
        // The value is not used here, but the ramp has to run on so that it is up to date when a
        // block takes the adaptive path.
        smoothMs.getNextValue();

        storeInput (block, channels, n);
        NoiseBands::followEnvelopes (profileEnv, detectLevels (channels), envelope);

        if (a > 0.001f && positionKnown)
        {
            for (size_t b = 0; b < profileGain.size(); ++b)
            {
                // With noise at half the envelope the ratio is 0.5 and the full-amount gain 1 -
                // 0.25 = 0.75; an amount of 0.5 halves the cut, giving 0.875. At or below the
                // noise level the profile floor takes over. The small constant keeps a zero
                // envelope from dividing by zero.
                const auto ratio = noise[b] / (profileEnv[b] + 1.0e-10f);
                const auto target = 1.0f - a * (1.0f - std::max (1.0f - ratio * ratio, profileFloor[b]));
                const auto g = profileGain[b];
                // Gains open with the 8 ms time and close with the 80 ms one, so an onset is let
                // through quickly while the noise after it fades down gently.
                const auto c = g > target ? gainFall : gainRise;
                profileGain[b] = std::max (profileFloor[b], g + (1.0f - c) * (target - g));
            }

            writeOutput (block, channels, n, &profileGain);
            lowestWeighted = std::min (lowestWeighted, weightedGain (profileGain));
        }
        else
        {
            // The output below bypasses these gains; they move towards unity so that the profile
            // starts from there when it engages again.
            for (auto& g : profileGain)
                g += (1.0f - gainRise) * (1.0f - g);

            writeOutput (block, channels, n, nullptr);
        }

        advance();
    }

    if (positionKnown)
    {
        timelinePos += numSamples;
        profileEngaged = 1.0f;
    }

    reductionDb = std::min (0.0f, DecibelGain::fromGain (lowestWeighted));
}

void ProDenoise::processAdaptive (juce::dsp::AudioBlock<float>& block, int channels) noexcept
{
    const int numSamples = (int) block.getNumSamples();
    const auto attack = k.adaptiveAttack;
    const auto gainFall = k.adaptiveGainFall;
    const auto gainRise = k.adaptiveGainRise;

    Gains gains;
    for (size_t b = 0; b < gains.size(); ++b)
        gains[b] = bandTrackers[b].gain;

    for (int n = 0; n < numSamples; ++n)
    {
        const auto a = amount.getNextValue();
        const auto s = smoothMs.getNextValue();

        storeInput (block, channels, n);

        // Even with nothing to reduce, the sample passes through the ring, so the latency stays
        // constant; the detector bank and the trackers stand still meanwhile.
        if (a < 0.001f)
        {
            writeOutput (block, channels, n, nullptr);
            advance();
            continue;
        }

        // The coefficients are recomputed only while the ramp moves. At 40 ms the lowest band
        // releases over 8 x 40 = 320 ms and the highest over 100 ms.
        if (s != lastSmoothMs)
        {
            lastSmoothMs = s;
            for (size_t b = 0; b < releaseCoef.size(); ++b)
                releaseCoef[b] = OnePole::decay (bandRelMult[b] * s / 1000.0, sampleRate);
        }

        const auto levels = detectLevels (channels);
        // A larger amount lowers the threshold: 14 dB near zero, 11 dB at half, 8 dB at full. The
        // largest cut passed below scales with the amount too, so the top band may lose 4 dB at
        // half.
        const auto thresholdDb = 8.0f + 6.0f * (1.0f - a);

        for (size_t b = 0; b < gains.size(); ++b)
        {
            const BandTracker::Settings settings { attack, releaseCoef[b], gainFall, gainRise, thresholdDb,
                                                   maxRedTable[b] * a, kFloorBias[b], kProtectStrength[b], segmentLength };
            gains[b] = bandTrackers[b].track (levels[b], settings);
        }

        writeOutput (block, channels, n, &gains);
        advance();
    }

    // This reads the gains as they stand at the block's end, where the profile path reports the
    // lowest point within the block.
    reductionDb = DecibelGain::fromGain (weightedGain (gains));
}

void ProDenoise::storeInput (const juce::dsp::AudioBlock<float>& block, int channels, int n) noexcept
{
    const int notchChannels = notchRemovedDelay.getNumChannels();

    for (int c = 0; c < channels; ++c)
    {
        const auto x = block.getChannelPointer ((size_t) c)[n];
        const auto notched = c < notchChannels ? notches.process (c, x) : x;
        // A value that is not finite is stored as silence, because it would otherwise stay in the
        // recursive state of the filters that read the ring.
        const auto stored = std::isfinite (notched) ? notched : 0.0f;
        delayBuffer.getWritePointer (c)[writeIndex] = stored;

        if (c < notchChannels)
        {
            // What the notches took is kept at the same index as the audio, so that both come out
            // of their lines together.
            const auto removed = x - stored;
            notchRemovedDelay.getWritePointer (c)[writeIndex] = std::isfinite (removed) ? removed : 0.0f;
        }
    }
}

// Needs storeInput to have run for this sample and advance not yet, as it reads the slot just
// written. The channels' magnitudes are averaged into one level per band, so all channels get the
// same gains and the stereo balance holds.
Gains ProDenoise::detectLevels (int channels) noexcept
{
    Gains levels {};

    for (int c = 0; c < channels; ++c)
    {
        const auto bands = detectBank.process (c, delayBuffer.getReadPointer (c)[writeIndex]);
        for (size_t b = 0; b < levels.size(); ++b)
            levels[b] += std::abs (bands[b]);
    }

    for (auto& level : levels)
        level /= (float) channels;

    return levels;
}

void ProDenoise::writeOutput (juce::dsp::AudioBlock<float>& block, int channels, int n, const Gains* gains) noexcept
{
    const int length = delayBuffer.getNumSamples();
    // With 1201 slots and a delay of 1200, write index 0 reads slot 1: the oldest sample, which
    // the next input overwrites.
    const int readIndex = writeIndex - latencySamples < 0 ? writeIndex - latencySamples + length : writeIndex - latencySamples;
    const int notchChannels = notchRemovedDelay.getNumChannels();

    for (int c = 0; c < channels; ++c)
    {
        const auto d = delayBuffer.getReadPointer (c)[readIndex];
        // The bank runs even when no gains are given, so its state follows the audio and is
        // current when the gains return.
        const auto bands = synthBank.process (c, d);
        float y = d;

        if (gains != nullptr)
        {
            y = 0.0f;
            for (size_t b = 0; b < bands.size(); ++b)
                y += (*gains)[b] * bands[b];
        }

        block.getChannelPointer ((size_t) c)[n] = y;

        // The removed part is added to what the bus already holds: the band reduction plus the hum
        // taken out of that same delayed sample.
        if (c < deltaChannels)
            deltaOut[c][n] += (d - y) + (c < notchChannels ? notchRemovedDelay.getReadPointer (c)[readIndex] : 0.0f);
    }
}

// Must run exactly once per sample, after writeOutput, on each path through the loops; a skipped
// call would overwrite the same slot and shift the delay.
void ProDenoise::advance() noexcept
{
    if (++writeIndex >= delayBuffer.getNumSamples())
        writeIndex = 0;
}

} // namespace ZuvovIvez
