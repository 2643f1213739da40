#include "dsp/pitch/spectral/SpectralStretch.h"

#include "dsp/pitch/spectral/BandLanes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>

namespace spectral::stretch
{
namespace
{
/** The complex product without the recovery of infinite parts that std::complex adds: the same value for every
    finite pair, and the stretcher's values are always finite (see largestInput). */
template <typename Complex>
Complex plainProduct (Complex a, Complex b) noexcept
{
    return { a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real() };
}

/** The largest input magnitude taken: a million times full scale, far beyond any signal, and small enough that for
    blocks up to a quarter of a second at 384 kHz a block's spectrum, its energies and the products of three spectral
    values that the phase propagation forms all stay within the float range. */
constexpr float largestInput = 1.0e6f;

/** The most energy a band may carry, well above what a block of the largest input gives (below 1e22). */
constexpr float largestEnergy = 1.0e30f;

template <typename Sample>
Sample boundedInput (Sample x) noexcept
{
    return std::isfinite (x) ? std::clamp (x, -Sample (largestInput), Sample (largestInput)) : Sample (0);
}

/** An energy that a scaling left as NaN (none times an infinite gain) counts as none; one beyond the largest
    energy is held there. */
template <typename Sample>
Sample boundedEnergy (Sample energy) noexcept
{
    return energy > 0 ? std::min (energy, Sample (largestEnergy)) : Sample (0);
}

/** The phase, scaled to the prediction's energy; a phase too small to carry a direction falls back to the
    input's own. */
template <typename Complex, typename Sample>
Complex scaleToEnergy (Sample energy, Complex input, Complex phase) noexcept
{
    auto norm = std::norm (phase);

    // Also a phase that is not a number, or too large to carry one, takes the input's.
    if (! (norm > Sample (1.0e-15) && norm <= std::numeric_limits<Sample>::max()))
    {
        phase = input;
        norm = std::norm (input) + Sample (1.0e-15);
    }

    return phase * std::sqrt (energy / norm);
}

/** to[i] = conj (from[i + offset]) for every i that has both. */
template <typename Complex>
void conjugateShifted (std::vector<Complex>& to, const std::vector<Complex>& from, int offset) noexcept
{
    for (auto i = (size_t) offset; i < from.size(); ++i)
        to[i - (size_t) offset] = std::conj (from[i]);
}
} // namespace

template <typename Sample>
SpectralStretch<Sample>::SpectralStretch()
{
    try
    {
        std::random_device device ("/dev/urandom");
        randomEngine.seed (device());
    }
    catch (...)
    {
        // No random device: the clock is random enough for phase steps.
        randomEngine.seed ((std::uint32_t) std::chrono::steady_clock::now().time_since_epoch().count());
    }
}

template <typename Sample>
bool SpectralStretch<Sample>::configure (int channels, int blockSamples, int intervalSamples)
{
    if (channels != 1 || blockSamples <= 0 || intervalSamples <= 0 || intervalSamples > blockSamples)
        return false;

    block = blockSamples;
    interval = intervalSamples;

    using Stft = decltype (stft);
    stft.configure (1, 1, (std::size_t) block, (std::size_t) interval + 1);
    stft.setInterval ((std::size_t) interval, Stft::WindowShape::kaiser);

    bandCount = (int) stft.bins();
    laneBands = (bandCount + 3) / 4 * 4;
    inputScratch.assign ((size_t) (block + interval), 0);
    bandInput.assign (bandCount);
    bandPreviousInput.assign (bandCount);
    longStep = (int) std::floor ((Sample) stft.fftSamples() / (Sample) interval + Sample (0.5));
    bandOutput.assign ((size_t) (laneBands + longStep), {});
    bandEnergy.assign (bandCount);
    predictionEnergy.assign ((size_t) laneBands, 0);
    predictionInput.assign ((size_t) laneBands, {});
    previousTurns.assign ((size_t) laneBands, {});
    formantMetric.assign ((size_t) laneBands + 2, 0);

    for (auto* weights : { &nearBelow, &farBelow, &nearAbove, &farAbove })
        weights->assign ((size_t) laneBands, {});

    stepBelow.assign ((size_t) laneBands, 0);
    stepAbove.assign ((size_t) bandCount, 0);
    map.prepare (bandCount, (int) stft.fftSamples(), interval);

    // One hop's turn of each band centre, exp (2 pi i x interval x (b + 0.5) / fftSamples), from the angle's
    // fraction of a turn in double precision.
    hopRotations.assign ((size_t) laneBands, {});
    hopAngleScale = std::numbers::pi_v<Sample> * 2 * (Sample) interval;
    fftLength = (Sample) stft.fftSamples();

    for (int b = 0; b < bandCount; ++b)
    {
        const auto turns = std::fmod ((double) interval * ((double) b + 0.5) / (double) stft.fftSamples(), 1.0);
        hopRotations[(size_t) b] = Complex (std::polar (1.0, 2.0 * std::numbers::pi * turns));
    }

    reset();
    return true;
}

template <typename Sample>
void SpectralStretch<Sample>::reset() noexcept
{
    stft.reset (Sample (0.1));
    prevInputOffset = -1;
    clearBands();
    silenceCount = 0;
    silenceFirst = true;
    samplesSinceBlock = noBlockYet;
    formantEnvelope.reset();
}

template <typename Sample>
void SpectralStretch<Sample>::setPitchFactor (Sample factor, Sample limit) noexcept
{
    map.setPitchFactor (factor, limit);
}

template <typename Sample>
void SpectralStretch<Sample>::setFormantScale (Sample scale, bool compensate) noexcept
{
    if (! std::isfinite (scale) || scale <= 0)
        return;

    formantScale = scale;
    formantScaleInverse = 1 / scale;
    compensatePitch = compensate;
}

template <typename Sample>
void SpectralStretch<Sample>::clearBands() noexcept
{
    bandInput.clear();
    bandPreviousInput.clear();
    bandEnergy.clear();

    for (auto* bands : { &bandOutput, &predictionInput })
        std::fill (bands->begin(), bands->end(), Complex {});

    std::fill (predictionEnergy.begin(), predictionEnergy.end(), Sample (0));
}

//==============================================================================
template <typename Sample>
void SpectralStretch<Sample>::process (const Sample* const* inputs, int inputCount, Sample* const* outputs, int outputCount) noexcept
{
    inputCount = std::max (0, inputCount);
    outputCount = std::max (0, outputCount);
    const Sample* input = inputs != nullptr && inputCount > 0 ? inputs[0] : nullptr;
    Sample* output = outputs != nullptr ? outputs[0] : nullptr;

    if (input == nullptr)
        inputCount = 0;

    if (output == nullptr)
        outputCount = 0;

    if (block == 0)
    {
        passThrough (input, inputCount, output, outputCount);
        return;
    }

    InputFeed feed { input };

    if (isSilent (input, inputCount))
    {
        if (silenceCount >= 2 * (std::uint64_t) block)
        {
            if (silenceFirst)
            {
                silenceFirst = false;
                samplesSinceBlock = noBlockYet;
                clearBands();
            }

            passThrough (input, inputCount, output, outputCount);
            feedInput (feed, inputCount);
            moveInputOffset (inputCount);
            return;
        }

        silenceCount += (std::uint64_t) inputCount;
    }
    else
    {
        silenceCount = 0;
        silenceFirst = true;
    }

    // Between blocks the output is read in runs up to the next block.
    for (int i = 0; i < outputCount;)
    {
        if (samplesSinceBlock >= (std::uint64_t) interval)
            runBlock (i, inputCount, outputCount, feed);

        const auto run = (int) std::min ((std::uint64_t) (outputCount - i), (std::uint64_t) interval - samplesSinceBlock);
        stft.readOutput (0, output + i, (std::size_t) run);
        stft.moveOutput ((std::size_t) run);
        samplesSinceBlock += (std::uint64_t) run;
        i += run;
    }

    feedInput (feed, inputCount);
    moveInputOffset (inputCount);
}

template <typename Sample>
void SpectralStretch<Sample>::feedInput (InputFeed& feed, int toIndex) noexcept
{
    if (toIndex <= feed.copied)
        return;

    // Only the last block and hop of a longer stretch can still be analysed.
    const auto length = std::min (toIndex - feed.copied, block + interval);
    std::transform (feed.input + toIndex - length, feed.input + toIndex, inputScratch.begin(), boundedInput<Sample>);
    stft.storeInput (0, (std::size_t) length, inputScratch.data());
    stft.advanceInput ((std::size_t) length);
    feed.copied = toIndex;
}

template <typename Sample>
bool SpectralStretch<Sample>::isSilent (const Sample* input, int count) const noexcept
{
    Sample sum = 0;

    for (int i = 0; i < count; ++i)
    {
        const auto x = boundedInput (input[i]);
        sum += x * x;
    }

    return ! (sum >= Sample (1.0e-15));
}

template <typename Sample>
void SpectralStretch<Sample>::passThrough (const Sample* input, int inputCount, Sample* output, int outputCount) noexcept
{
    if (inputCount == outputCount)
        std::transform (input, input + inputCount, output, boundedInput<Sample>);
    else
        for (int i = 0; i < outputCount; ++i)
            output[i] = inputCount > 0 ? boundedInput (input[i % inputCount]) : Sample (0);
}

template <typename Sample>
void SpectralStretch<Sample>::moveInputOffset (int count) noexcept
{
    // The offset only ever feeds a distance to the next block; beyond a block and a hop every distance
    // gives that block the same set-up, so a long silence cannot run it out of range.
    prevInputOffset = std::max (prevInputOffset - count, -(block + interval));
}

//==============================================================================
template <typename Sample>
void SpectralStretch<Sample>::runBlock (int outputIndex, int inputCount, int outputCount, InputFeed& feed) noexcept
{
    samplesSinceBlock = 0;

    const auto inputOffset = (int) std::floor ((double) outputIndex * inputCount / outputCount + 0.5);
    const auto inputInterval = inputOffset - prevInputOffset;
    prevInputOffset = inputOffset;
    feedInput (feed, inputOffset);

    // With equal input and output counts every block after the first is one hop on; the first after a
    // reset or a bypass sees another distance and analyses the previous block afresh.
    const bool newSpectrum = inputInterval > 0;
    const bool reanalysePrevious = newSpectrum && std::abs (inputInterval - interval) >= 2;
    const bool processFormants = formantScale != 1 || (compensatePitch && map.mapsFrequencies());
    const auto timeFactor = (Sample) interval / (Sample) std::max (1, inputInterval);

    if (newSpectrum)
    {
        analyse (reanalysePrevious);
        rotateByOneInterval();
    }

    mapBands();

    if (processFormants)
        moveFormants();

    predict (newSpectrum);
    propagatePhases (timeFactor);

    if (newSpectrum)
        std::copy (bandInput.data(), bandInput.data() + bandCount, bandPreviousInput.data());

    synthesise();
}

template <typename Sample>
void SpectralStretch<Sample>::analyse (bool reanalysePrevious) noexcept
{
    const auto* spectrum = stft.spectrum (0);

    if (reanalysePrevious)
    {
        stft.analyseFrame (0, (std::size_t) interval);
        std::copy (spectrum, spectrum + bandCount, bandPreviousInput.data());
    }

    stft.analyseFrame (0, 0);
    std::copy (spectrum, spectrum + bandCount, bandInput.data());
}

template <typename Sample>
void SpectralStretch<Sample>::rotateByOneInterval() noexcept
{
    // Band b turns by 2 pi (b + 0.5) / fftSamples per sample. The output is advanced by one hop of that, so
    // what the prediction adds is the input's deviation from the band centre it reads.
    for (int b = 0; b < bandCount; b += 4)
    {
        auto* output = bandOutput.data() + b;
        (ComplexLanes4::loadFrom (output) * ComplexLanes4::loadFrom (hopRotations.data() + b)).storeTo (output);
    }
}

template <typename Sample>
void SpectralStretch<Sample>::turnsOverOneHop() noexcept
{
    // Each band's turn at the position it reads: from the band below's exact rotation on by the fraction, a
    // small angle that float holds well.
    const auto* points = map.points();
    const auto highestBand = (Sample) (bandCount - 1);

    for (int b = 0; b < bandCount; ++b)
    {
        const auto position = points[b].inputBand;
        const auto band = (int) (position > 0 ? std::min (position, highestBand) : Sample (0));
        const auto fraction = position - (Sample) band;
        const auto rotation = hopRotations[(size_t) band];

        previousTurns[(size_t) b] = fraction == 0 ? rotation : plainProduct (rotation, std::polar (Sample (1), hopAngleScale * fraction / fftLength));
    }
}

template <typename Sample>
void SpectralStretch<Sample>::mapBands() noexcept
{
    for (int b = 0; b < bandCount; ++b)
        bandEnergy[b] = std::norm (bandInput[b]);

    if (map.mapsFrequencies())
        map.build (bandEnergy.data());
    else
        map.buildIdentity();
}

template <typename Sample>
void SpectralStretch<Sample>::moveFormants() noexcept
{
    auto* envelope = formantMetric.data();
    std::copy (bandEnergy.data(), bandEnergy.data() + bandCount, envelope);

    const auto fundamental = formantEnvelope.estimateFundamental (envelope, bandCount);
    FormantEnvelope::shape (envelope, bandCount, fundamental);

    // Each input band's energy is moved onto the envelope where its frequency will sound (scaled by the
    // formant scale), so the output keeps the input's envelope, or a scaled copy of it.
    const auto fft = (Sample) stft.fftSamples();
    const auto limit = map.tonalityLimit();

    using Lanes = FloatLanes4;
    const auto all = [] (Sample x)
    { return Lanes::all (x); };
    const auto frequencyOffset = (map.pitchFactor() - 1) * limit;
    const auto formantOffset = (1 - formantScale) * limit;

    // Four bands at a time; the lanes past the last band are worked out but not stored.
    for (int b = 0; b < bandCount; b += 4)
    {
        auto f = (Lanes::of ((Sample) b, (Sample) (b + 1), (Sample) (b + 2), (Sample) (b + 3)) + all (Sample (0.5))) / all (fft);

        if (compensatePitch)
            f = select (f > all (limit), f + all (frequencyOffset), f * all (map.pitchFactor()));

        auto g = f * all (formantScaleInverse);
        g = select (g > all (limit), f + all (formantOffset), g);

        const auto position = g * all (fft) - all (Sample (0.5));
        const auto from = larger (position, all (0));
        const auto at = BandPositions4::of (select (all ((Sample) bandCount) < from, all ((Sample) bandCount), from), bandCount);
        const auto value = select (position >= all (0), readAt (envelope, at), all (0));

        const auto energy = Lanes::loadFrom (bandEnergy.data() + b) * (value / (Lanes::loadFrom (envelope + b) + all (Sample (1.0e-30))));
        const auto bounded = select (energy > all (0), select (all (largestEnergy) < energy, all (largestEnergy), energy), all (0));

        Sample lanes[4];
        bounded.storeTo (lanes);
        std::copy (lanes, lanes + std::min (4, bandCount - b), bandEnergy.data() + b);
    }
}

template <typename Sample>
void SpectralStretch<Sample>::predict (bool newSpectrum) noexcept
{
    const auto* points = map.points();

    // The previous input is turned by one hop at the position read, not band by band before reading:
    // neighbouring bands turn about a quarter turn apart, so values turned first and interpolated
    // after would carry a phase error that sounds as a detuning of low partials.
    if (newSpectrum)
        turnsOverOneHop();

    // Four bands at a time; the lanes past the last band work on spare values that nothing reads.
    const auto tiny = FloatLanes4::all (Sample (1.0e-15));

    for (int b = 0; b < bandCount; b += 4)
    {
        const auto point = pointsAt (points + b);
        const auto at = BandPositions4::of (point.re, bandCount);
        const auto oldEnergy = FloatLanes4::loadFrom (predictionEnergy.data() + b);
        const auto newEnergy = larger (point.im, FloatLanes4::all (0)) * readAt (bandEnergy, at);
        const auto input = readAt (bandInput, at);
        auto previous = readAt (bandPreviousInput, at);

        if (newSpectrum)
            previous = previous * ComplexLanes4::loadFrom (previousTurns.data() + b);

        newEnergy.storeTo (predictionEnergy.data() + b);
        input.storeTo (predictionInput.data() + b);

        // The output advances by the input's phase advance at the point it reads.
        auto* output = bandOutput.data() + b;
        (ComplexLanes4::loadFrom (output) * ((input * previous.conj()) / (larger (newEnergy, oldEnergy) + tiny))).storeTo (output);
    }
}

template <typename Sample>
void SpectralStretch<Sample>::propagatePhases (Sample timeFactor) noexcept
{
    // Each band takes its phase from its neighbours one band and one long step (about the window's main
    // lobe) away, turned by the input's phase difference across that distance. Below is final for this
    // block, above still holds the prediction. A block far from the last one in input time steps a
    // random distance instead, which breaks up the phase patterns a fixed step would leave.
    const auto step = std::max (Sample (0.5), timeFactor);

    if (step > 2)
        drawSteps (step);

    weighNeighbours (step);

    // The terms from above read predictions that the pass below has not reached yet: they are worked out
    // first, four bands at a time, into the weights' places (spare ones too, which nothing adds).
    auto* output = bandOutput.data();

    for (int b = 0; b < bandCount; b += 4)
    {
        (ComplexLanes4::loadFrom (output + b + 1) * ComplexLanes4::loadFrom (nearAbove.data() + b)).storeTo (nearAbove.data() + b);
        (ComplexLanes4::loadFrom (output + b + longStep) * ComplexLanes4::loadFrom (farAbove.data() + b)).storeTo (farAbove.data() + b);
    }

    for (int b = 0; b < bandCount; ++b)
    {
        Complex phase {};

        if (b > 0)
        {
            phase += plainProduct (output[b - 1], nearBelow[(size_t) b]);

            if (b >= longStep)
                phase += plainProduct (output[b - longStep], farBelow[(size_t) b]);
        }

        if (b < bandCount - 1)
        {
            phase += nearAbove[(size_t) b];

            if (b < bandCount - longStep)
                phase += farAbove[(size_t) b];
        }

        output[b] = scaleToEnergy (predictionEnergy[(size_t) b], predictionInput[(size_t) b], phase);
    }
}

template <typename Sample>
void SpectralStretch<Sample>::drawSteps (Sample step) noexcept
{
    // In the order the bands are propagated: a band's step below, then its step above.
    for (int b = 0; b < bandCount; ++b)
    {
        stepBelow[(size_t) b] = b > 0 ? uniformRandom (4 - step, step) : Sample (0);
        stepAbove[(size_t) b] = b < bandCount - 1 ? uniformRandom (4 - step, step) : Sample (0);
    }
}

template <typename Sample>
void SpectralStretch<Sample>::weighNeighbours (Sample step) noexcept
{
    // A neighbour's output turns into band b's phase by the input's phase difference from the neighbour's
    // distance below b's read position up to it: predicted x conj (input read there). From above it is the
    // neighbour's own weight from below, conjugated; with fixed steps the same values, so they are copied.
    const auto* points = map.points();
    const bool randomSteps = step > 2;
    const auto longDistance = (Sample) longStep;
    const auto weight = [&] (int b, Sample distance)
    { return plainProduct (predictionInput[(size_t) b], std::conj (bandInput.at (points[b].inputBand - distance))); };

    // Four bands at a time, from band 0, whose weights from below nothing reads, like those of the lanes past
    // the last band and the far weights below the long step.
    for (int b = 0; b < bandCount; b += 4)
    {
        const auto d = randomSteps ? FloatLanes4::loadFrom (stepBelow.data() + b) : FloatLanes4::all (step);
        const auto x = pointsAt (points + b).re;
        const auto predicted = ComplexLanes4::loadFrom (predictionInput.data() + b);
        (predicted * readAt (bandInput, BandPositions4::of (x - d, bandCount)).conj()).storeTo (nearBelow.data() + b);
        (predicted * readAt (bandInput, BandPositions4::of (x - FloatLanes4::all (longDistance) * d, bandCount)).conj()).storeTo (farBelow.data() + b);
    }

    if (! randomSteps)
    {
        conjugateShifted (nearAbove, nearBelow, 1);
        conjugateShifted (farAbove, farBelow, longStep);
        return;
    }

    for (int b = 0; b + 1 < bandCount; ++b)
    {
        const auto d = stepAbove[(size_t) b];
        nearAbove[(size_t) b] = std::conj (weight (b + 1, d));

        if (b < bandCount - longStep)
            farAbove[(size_t) b] = std::conj (weight (b + longStep, longDistance * d));
    }
}

template <typename Sample>
void SpectralStretch<Sample>::synthesise() noexcept
{
    std::copy (bandOutput.begin(), bandOutput.begin() + bandCount, stft.spectrum (0));
    stft.addWindowProducts();
    stft.synthesiseFrame (0);
}

template <typename Sample>
Sample SpectralStretch<Sample>::uniformRandom (Sample low, Sample high) noexcept
{
    const auto x = randomEngine();
    return low + (Sample) (x - 1) * Sample (1.0 / 2147483648.0) * (high - low);
}

template class SpectralStretch<float>;
} // namespace spectral::stretch
