/*
 * Takes clicks out of a block of audio in place, delaying it by 96 samples so that a click can be
 * rebuilt from the sound on both sides. For each sample the input goes into a ring, clicks found
 * in a ready map or by the slope detector are repaired 80 samples or more behind the newest one,
 * and the sample leaving the ring is normally shaped by two gains before the write index moves on.
 * The steps share the per-channel rings, so their order is fixed, and prepare must run before the
 * first block.
 */
#include "dsp/clean/ProDeclick.h"

#include "dsp/common/Clamp01.h"
#include "dsp/common/OnePole.h"
#include "dsp/common/ToolSetup.h"

#include <algorithm>
#include <cmath>

namespace ZuvovIvez
{

namespace
{
float finiteOrZero (float x) noexcept
{
    // A NaN or infinity let into the recursive envelopes would linger there, so it becomes
    // silence.
    return std::isfinite (x) ? x : 0.0f;
}
} // namespace

void ProDeclick::PendingRepairs::push (PendingRepair repair) noexcept
{
    if (count == maxPendingRepairs)
        return;

    // The slot after the newest wraps round the array: with first 3 and count 2 the repair goes to
    // slot 1.
    items[(size_t) ((first + count) % maxPendingRepairs)] = repair;
    ++count;
}

void ProDeclick::PendingRepairs::pop() noexcept
{
    first = (first + 1) % maxPendingRepairs;
    --count;
}

void ProDeclick::prepare (double newSampleRate, int channels)
{
    sampleRate = newSampleRate;
    numChannels = juce::jlimit (0, maxChannels, channels);

    detectorFollowers = ClickDetectionLaw::Followers::at (sampleRate);

    const auto split = StateVariableSplit::make (std::min (3000.0, 0.45 * sampleRate), sampleRate, 1.41421f);
    svfG = split.g;
    svfK = split.k;
    svfH = split.h;

    // Both gains fall in 0.2 ms: only the dips of a burst the screen has taken for a click are heard, and a click is
    // over within a millisecond; a fall of 0.8 or 1 ms reached a click's peak at half its depth.
    const auto dipFall = OnePole::increment (0.0002, sampleRate);
    gainCoefs = { OnePole::increment (0.0002, sampleRate), OnePole::increment (0.004, sampleRate), OnePole::increment (0.08, sampleRate), dipFall };
    highGainRiseCoef = OnePole::increment (0.008, sampleRate);
    broadGainCoefs = { dipFall, OnePole::increment (0.01, sampleRate) };
    latchLimit = (int) (0.02 * sampleRate);
    // Rounded up and at least 1, so that no length becomes zero: at 44100 Hz the three are 221, 18
    // and 23 samples.
    peakBlockLength = std::max (1, (int) std::ceil (0.005 * sampleRate));
    riseSamples = std::max (1, (int) std::ceil (0.0004 * sampleRate));
    fadeSamples = std::max (1, (int) std::ceil (0.0005 * sampleRate));
    levelCoefs = { OnePole::increment (0.002, sampleRate), OnePole::increment (0.2, sampleRate) };
    slowCoef = OnePole::increment (0.09, sampleRate);
    trendCoefs = { OnePole::increment (0.4, sampleRate), OnePole::increment (4.0, sampleRate) };

    for (auto* ring : { &inputRing, &removedRing, &highRing })
        for (auto& channel : *ring)
            channel.fill (0.0f);

    // Gain rings rest at 1: the first 64 output samples read slots the detector has not written
    // yet, and zeros would pull the smoothed gains down before the first sound arrives.
    for (auto* ring : { &highGainRing, &broadGainRing })
        for (auto& channel : *ring)
            channel.fill (1.0f);

    for (size_t c = 0; c < (size_t) maxChannels; ++c)
    {
        writeIndex[c] = 0;
        prevSample[c] = prevSlope[c] = 0.0f;
        energyEnv[c] = slopeEnv[c] = curveEnv[c] = ClickDetectionLaw::restingEnvelope;
        runLength[c] = 0;
        runPeakSlope[c] = runPeakCurve[c] = 0.0f;
        repairCenter[c] = -1;
        pendingRepairs[c].clear();
        holdoff[c] = 0;
        splitState[c].fill (0.0f);
        detectState[c].fill (0.0f);
        hpFastEnv[c] = 0.0f;
        hpSlowEnv[c] = 1.0e-6f;
        hpRun[c] = 0;
        hpLatched[c] = false;
        highGainEnv[c] = broadGainEnv[c] = 1.0f;
        inputPeak[c] = highPeak[c] = {};
        burstAge[c] = 0;
        burstPrior[c] = { 0.0f, 0.0f };
        burstLowest[c] = {};
        burstVerdict[c] = Verdict::sound;
        burstCounted[c] = false;
        levelEnv[c] = levelTrend[c] = fastEnv[c] = 0.0f;
        slowEnv[c] = 1.0e-6f;
        broadRun[c] = 0;
    }

    lastMapRepair = std::numeric_limits<int64_t>::min();
    dipCount = 0;
    ToolSetup::resetRamp (clickSensitivity, sampleRate, 0.02, 0.5f);
    clicksLastChunk = 0;
}

// Chooses one mode for the whole block. Both modes return their repairs, while dips are counted in
// dipCount along the way, so the total can be formed only after the mode has run.
void ProDeclick::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const int handled = std::min (numChannels, buffer.getNumChannels());
    const int numSamples = buffer.getNumSamples();
    dipCount = 0;
    clicksLastChunk = 0;

    if (handled < 1 || numSamples < 1)
        return;

    const bool withDelta = deltaBus != nullptr && deltaBus->getNumSamples() >= numSamples;
    SamplePointers audio {}, delta {};

    for (int c = 0; c < handled; ++c)
    {
        audio[(size_t) c] = buffer.getWritePointer (c);
        delta[(size_t) c] = withDelta && c < deltaBus->getNumChannels() ? deltaBus->getWritePointer (c) : nullptr;
    }

    const auto map = clickAnalyzer != nullptr ? clickAnalyzer->pinReadyMap() : PinnedMap<ClickMap> {};
    const bool mapMode = map && ! map->regions.empty() && clickPosition >= 0;
    rebuildScreenedClicks = ! mapMode;

    const int repairs = mapMode ? processMapMode (*map.get(), audio, delta, handled, numSamples)
                                : processDetectorMode (audio, delta, handled, numSamples);
    clicksLastChunk = repairs + dipCount;
}

// Writes the newest sample of all handled channels before searching the map, because a mapped
// click is repaired on each of them at the same ring slot. The write index moves last, as
// distances are measured from it.
int ProDeclick::processMapMode (const ClickMap& map, const SamplePointers& audio, const SamplePointers& delta, int handled, int numSamples) noexcept
{
    // The detector's scheduled repairs belong to the audio before the map took over.
    for (auto& pending : pendingRepairs)
        pending.clear();

    int repairs = 0;

    for (int i = 0; i < numSamples; ++i)
    {
        const float s = clickSensitivity.getNextValue();

        for (int c = 0; c < handled; ++c)
            writeInput (c, audio[(size_t) c][i], s);

        if (repairFromMap (map, clickPosition + i, s, handled))
            ++repairs;

        for (size_t c = 0; c < (size_t) handled; ++c)
        {
            audio[c][i] = outputSample ((int) c, s, delta[c] != nullptr ? delta[c] + i : nullptr);
            writeIndex[c] = (writeIndex[c] + 1) & ringMask;
        }
    }

    return repairs;
}

// Handles each channel on its own, so unlike in map mode a click may be repaired on one channel
// and not the others, and repairs count per channel.
int ProDeclick::processDetectorMode (const SamplePointers& audio, const SamplePointers& delta, int handled, int numSamples) noexcept
{
    int repairs = 0;

    for (int i = 0; i < numSamples; ++i)
    {
        const float s = clickSensitivity.getNextValue();

        for (size_t c = 0; c < (size_t) handled; ++c)
        {
            const float x = writeInput ((int) c, audio[c][i], s);
            // First and second differences: for input 0, 1, 0 the slope goes 1 then -1, and the
            // bend at the last sample is 2.
            const float d = x - prevSample[c];
            const float dd = std::abs (d - prevSlope[c]);
            auto* const deltaSample = delta[c] != nullptr ? delta[c] + i : nullptr;

            // The level a sample is measured against is that of the signal before it: a loud click would otherwise
            // raise the level it is compared with so far that it could never stand out.
            const float level = std::sqrt (std::max (0.0f, energyEnv[c])) + 1.0e-8f;
            const auto& k = detectorFollowers;
            energyEnv[c] = ClickDetectionLaw::follow (energyEnv[c], x * x, k.levelRise, k.levelFall);
            slopeEnv[c] = ClickDetectionLaw::follow (slopeEnv[c], std::abs (d), k.slopeRise, k.slopeFall);
            curveEnv[c] = ClickDetectionLaw::follow (curveEnv[c], dd, k.bendRise, k.bendFall);

            if (s < 0.001f)
            {
                // Sensitivity off: the delayed input as it is, and nothing is left waiting for later.
                pendingRepairs[c].clear();
                audio[c][i] = passThrough ((int) c, deltaSample);
            }
            else
            {
                detectRun ((int) c, d, dd, level, s);
                repairs += runDueRepairs ((int) c);

                if (holdoff[c] > 0)
                    --holdoff[c];

                audio[c][i] = outputSample ((int) c, s, deltaSample);
            }

            prevSlope[c] = d;
            prevSample[c] = x;
            writeIndex[c] = (writeIndex[c] + 1) & ringMask;
        }
    }

    return repairs;
}

// The slot has to hold the new sample before the mouth detector runs, and its removed amount is
// cleared so that nothing from the last trip round the ring is reported.
float ProDeclick::writeInput (int channel, float input, float sensitivity) noexcept
{
    const auto c = (size_t) channel;
    const float x = finiteOrZero (input);
    inputRing[c][(size_t) writeIndex[c]] = x;
    removedRing[c][(size_t) writeIndex[c]] = 0.0f;
    mouthDetectSample (channel, x, sensitivity);
    return x;
}

// Repairs at most one click per newest sample. With the newest at 1000 the window is 888 to 920;
// if 900 was repaired last, it starts at 901, so weaker clicks before the repaired one are passed
// over.
bool ProDeclick::repairFromMap (const ClickMap& map, int64_t newestPosition, float sensitivity, int handled) noexcept
{
    if (newestPosition < firstMapPosition || clickAnalyzer == nullptr || ! clickAnalyzer->isReady())
        return false;

    // Clicks up to the one repaired last are done; a last repair outside the window (a transport jump) skips nothing.
    auto from = newestPosition - mapWindowFar;
    const auto nearest = newestPosition - repairDistance;

    if (lastMapRepair >= from && lastMapRepair <= nearest)
        from = lastMapRepair + 1;

    const auto& regions = map.regions;
    auto region = std::lower_bound (regions.begin(), regions.end(), from, [] (const ClickRegion& r, int64_t p)
                                    { return r.position < p; });
    const float threshold = 0.95f - 0.15f * sensitivity;
    const ClickRegion* kept = nullptr;

    // Only a click that will be repaired competes: a stronger one that will not must not hide its neighbours.
    for (; region != regions.end() && region->position <= nearest; ++region)
        if (region->width > 2 && region->confidence > threshold && (kept == nullptr || region->confidence > kept->confidence))
            kept = &*region;

    if (kept == nullptr)
        return false;

    // The difference is negative and the mask wraps it: with the write index at 20 and a click 90
    // samples back the slot is 954. Channel 0's index serves all handled channels, which advance
    // together.
    const int center = (writeIndex[0] + (int) (kept->position - newestPosition)) & ringMask;

    for (int c = 0; c < handled; ++c)
        repairAt (c, center, kept->confidence, kept->width);

    lastMapRepair = kept->position;
    return true;
}

// Follows a run from its first steep sample until the slope has faded or the run is too long, and
// keeps the sharpest bend, which a click needs besides a steep edge. slopeEnv and curveEnv already
// contain this sample, while rms is the level before it.
void ProDeclick::detectRun (int channel, float slope, float curvature, float rms, float s) noexcept
{
    const auto c = (size_t) channel;
    const auto t = ClickDetectionLaw::Thresholds::at (s);
    const float q = ClickDetectionLaw::quietGain (rms);
    const float absSlope = std::abs (slope);
    const bool steep = absSlope / (slopeEnv[c] + 1.0e-8f) > t.slopeContrast / q && absSlope / rms > t.slopeLevel / q;
    const float curve = curvature / (curveEnv[c] + 1.0e-8f);

    if (steep)
    {
        runPeakSlope[c] = runLength[c] == 0 ? absSlope : std::max (runPeakSlope[c], absSlope);
        runPeakCurve[c] = runLength[c] == 0 ? curve : std::max (runPeakCurve[c], curve);
        ++runLength[c];
        return;
    }

    if (runLength[c] == 0)
        return;

    const bool fading = absSlope <= 0.2f * runPeakSlope[c];

    if (! fading && runLength[c] < 14)
    {
        runPeakCurve[c] = std::max (runPeakCurve[c], curve);
        ++runLength[c];
        return;
    }

    // Runs of more than 10 samples, runs without a sharp bend and those inside the hold-off end
    // without a repair. The fading sample is not part of the width.
    if (fading && runLength[c] <= 10 && runPeakCurve[c] > t.bendContrast / q && holdoff[c] == 0)
        scheduleRepair (channel, runLength[c]);

    runLength[c] = 0;
    runPeakSlope[c] = runPeakCurve[c] = 0.0f;
}

void ProDeclick::scheduleRepair (int channel, int width) noexcept
{
    const auto c = (size_t) channel;
    // The run ended one slot before the write index. With width 3 and the index at 100 it fills
    // slots 97 to 99, the centre is 98 and the hold-off 36 samples.
    pendingRepairs[c].push ({ (writeIndex[c] - (width + 1) / 2) & ringMask, width });
    holdoff[c] = 4 * width + 24;

    // The click itself lifted the envelopes; bring them back towards the level so the next click stands out.
    const float e = 0.5f * std::sqrt (std::max (0.0f, energyEnv[c])) + 1.0e-6f;
    // The envelopes can only fall here: with energy 0.04 the caps are about 0.1 for the slope and
    // 0.05 for the bend.
    slopeEnv[c] = std::min (slopeEnv[c], std::max (0.001f, e));
    curveEnv[c] = std::min (curveEnv[c], std::max (0.0005f, 0.5f * e));
}

int ProDeclick::runDueRepairs (int channel) noexcept
{
    auto& pending = pendingRepairs[(size_t) channel];
    int repaired = 0;

    // The mask gives the distance even across the wrap: index 10 and centre 950 are 84 apart, so
    // that repair is due. Repairs are queued in time order, so the loop can stop at the first that
    // is not.
    while (pending.count > 0 && ((writeIndex[(size_t) channel] - pending.front().center) & ringMask) >= repairDistance)
    {
        repairAt (channel, pending.front().center, 1.0f, pending.front().width);
        pending.pop();
        ++repaired;
    }

    return repaired;
}

void ProDeclick::repairAt (int channel, int center, float confidence, int width) noexcept
{
    // The repair functions take their place from repairCenter; the -1 set afterwards makes a stray
    // call do nothing.
    repairCenter[(size_t) channel] = center;

    if (width <= 3)
        repairClick (channel, confidence, width);
    else
        repairClickLP (channel, confidence, width);

    repairCenter[(size_t) channel] = -1;
}

float ProDeclick::outputSample (int channel, float s, float* delta) noexcept
{
    const auto c = (size_t) channel;
    const auto w = writeIndex[c];
    const auto r = (size_t) ((w - latencySamples) & ringMask);
    // Gains are read 32 samples ahead of the audio (96 - 64), so a dip begins that long before the
    // click that caused it and the follower has time to fall.
    const auto g = (size_t) ((w - gainDelaySamples) & ringMask);

    const float x = finiteOrZero (inputRing[c][r]);
    const float removed = removedRing[c][r];
    removedRing[c][r] = 0.0f;

    const float highGain = highGainRing[c][g];
    const float broadGain = broadGainRing[c][g];
    highGainEnv[c] = follow (highGainEnv[c], highGain, highGainRiseCoef, gainCoefs[3]);
    broadGainEnv[c] = follow (broadGainEnv[c], broadGain, broadGainCoefs[1], broadGainCoefs[0]);

    // The high-band gain fades from the voice to its low band: where nothing is dipped the voice passes exactly as it
    // came in (the crossover's two bands would add up to an all-pass, not to the voice), fully dipped it is the low
    // band alone.
    const float low = StateVariableSplit::split (splitCoefficients(), x, splitState[c]).low;
    float above = x - low; // everything the low band leaves out
    float y = low + above * highGainEnv[c];

    // A bad value would stay in the recursive filter, so its state is emptied and the wet signal
    // is 0 for this sample.
    if (! std::isfinite (y))
    {
        splitState[c].fill (0.0f);
        above = 0.0f;
        y = 0.0f;
    }

    // The effect is blended in over the lowest part of the range: sensitivity 0.01 gives 0.2, and
    // from 0.05 on it is complete.
    const float wet = clamp01 (20.0f * s);
    const float mixed = x + (y - x) * wet;

    // The last two terms are what the gains took away. With x 1, low 0.4, a high gain of 0.5, a
    // broad gain of 0.8 and full wet, the output is 0.56 and these terms add 0.14 and 0.3, which
    // together make 1 again.
    if (delta != nullptr)
        *delta += removed + (1.0f - broadGainEnv[c]) * mixed * wet + (1.0f - highGainEnv[c]) * above * wet;

    return mixed * (1.0f + (broadGainEnv[c] - 1.0f) * wet);
}

// Repairs made earlier are already in the slot, so what they removed is still reported although
// the sensitivity is off now. Gains and crossover are bypassed.
float ProDeclick::passThrough (int channel, float* delta) noexcept
{
    const auto c = (size_t) channel;
    const auto r = (size_t) ((writeIndex[c] - latencySamples) & ringMask);

    if (delta != nullptr)
        *delta += removedRing[c][r];

    removedRing[c][r] = 0.0f;
    return inputRing[c][r];
}

} // namespace ZuvovIvez
