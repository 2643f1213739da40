#include "dsp/engine/GlobalMeters.h"

#include "dsp/common/Levels.h"
#include "dsp/common/OnePole.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The loudness follows the BS.1770 measurement (K-weighting, -70 LUFS absolute gate, relative
// gate 10 LU down) with three deliberate departures, which the editor's readouts and the saved
// Auto Level results are calibrated to:
//  - the gating blocks are the processed chunks, weighted by their duration, so the audio thread
//    needs no 400 ms block buffer of its own;
//  - a stereo chunk's mean square is the average of its two channels, not their sum, so a mono
//    voice reads the same whether the track is mono or carries it on both channels (a true stereo
//    signal reads 3.01 dB below the standard);
//  - the reading integrates since the last meter reset, with the relative gate taken against the
//    running absolute-gated loudness, so it needs no history of past blocks.

namespace
{
constexpr double peakDecaySeconds = 0.3;
constexpr double rmsFallSeconds = 0.6;
constexpr double rmsWindowSeconds = 0.3;

double usableRate (double sampleRate) noexcept
{
    return std::isfinite (sampleRate) && sampleRate > 1.0 ? sampleRate : 44100.0;
}

void storeMax (std::atomic<float>& target, float value) noexcept
{
    float current = target.load();
    while (value > current && ! target.compare_exchange_weak (current, value))
    {
    }
}

double loudnessOf (double meanSquare) noexcept { return 10.0 * std::log10 (meanSquare) - 0.691; }

// The gates compare mean squares, so a chunk needs no logarithm of its own: -70 LUFS is this mean square, and 10 LU
// below a loudness is a tenth of its mean square.
const double absoluteGateMeanSquare = std::pow (10.0, (-70.0 + 0.691) / 10.0);
constexpr double relativeGateFactor = 0.1;
} // namespace

//==============================================================================
void GlobalMeters::RmsWindow::resize (int length)
{
    mid.assign ((size_t) length, 0.0f);
    left.assign ((size_t) length, 0.0f);
    right.assign ((size_t) length, 0.0f);
    index = count = 0;
    sumMid = sumLeft = sumRight = 0.0;
}

void GlobalMeters::RmsWindow::clear() noexcept
{
    std::fill (mid.begin(), mid.end(), 0.0f);
    std::fill (left.begin(), left.end(), 0.0f);
    std::fill (right.begin(), right.end(), 0.0f);
    index = count = 0;
    sumMid = sumLeft = sumRight = 0.0;
}

bool GlobalMeters::RmsWindow::isSized (int length) const noexcept
{
    return (int) mid.size() == length && (int) left.size() == length && (int) right.size() == length;
}

//==============================================================================
void GlobalMeters::prepare (double sampleRate)
{
    ballisticsSampleRate = usableRate (sampleRate);
    chunkBallistics = {};
    rmsWindowLength = std::max (1, (int) std::lround (rmsWindowSeconds * ballisticsSampleRate));
    inputWindow.resize (rmsWindowLength);
    sourceWindow.resize (rmsWindowLength);
}

void GlobalMeters::prepareLufs (double sampleRate)
{
    lufsPrepared = false;
    lufsSampleRate = usableRate (sampleRate);
    const auto fs = (float) lufsSampleRate;

    {
        const float a = 1.2589141f, sqrtA = 1.1220134f, q = 0.7071752f;
        const float w = juce::MathConstants<float>::twoPi * 1681.9744f / fs;
        const float cosW = std::cos (w);
        const float alpha = std::sin (w) / (2.0f * q);
        kShelfCoefficients = new Coefficients (a * ((a + 1.0f) + (a - 1.0f) * cosW + 2.0f * sqrtA * alpha),
                                               -2.0f * a * ((a - 1.0f) + (a + 1.0f) * cosW),
                                               a * ((a + 1.0f) + (a - 1.0f) * cosW - 2.0f * sqrtA * alpha),
                                               (a + 1.0f) - (a - 1.0f) * cosW + 2.0f * sqrtA * alpha,
                                               2.0f * ((a - 1.0f) - (a + 1.0f) * cosW),
                                               (a + 1.0f) - (a - 1.0f) * cosW - 2.0f * sqrtA * alpha);
    }
    {
        const float q = 0.5003271f;
        const float k = std::tan (juce::MathConstants<float>::pi * 38.135473f / fs);
        const float c = 1.0f / (1.0f + k / q + k * k);
        kHighPassCoefficients = new Coefficients (c, -2.0f * c, c, 1.0f, 2.0f * c * (k * k - 1.0f), c * (1.0f - k / q + k * k));
    }

    for (auto* point : { &sourceKWeighting, &inputKWeighting })
    {
        point->leftShelf.setCoefficients (*kShelfCoefficients);
        point->rightShelf.setCoefficients (*kShelfCoefficients);
        point->leftHighPass.setCoefficients (*kHighPassCoefficients);
        point->rightHighPass.setCoefficients (*kHighPassCoefficients);
    }

    resetLufs();
    lufsPrepared = true;
}

void GlobalMeters::resetLufs() noexcept
{
    sourceLoudness = {};
    inputLoudness = {};
    inputLufs.store (-100.0f);
    sourceLufs.store (-100.0f);
    inputLufsReady.store (false);
    sourceLufsReady.store (false);

    for (auto* point : { &sourceKWeighting, &inputKWeighting })
        for (auto* filter : { &point->leftShelf, &point->rightShelf, &point->leftHighPass, &point->rightHighPass })
            filter->reset();
}

void GlobalMeters::Biquad::setCoefficients (const Coefficients& coefficients) noexcept
{
    // The framework's normalised coefficients: b0, b1, b2, a1, a2 (a0 divided out).
    const auto* raw = coefficients.getRawCoefficients();
    b0 = raw[0];
    b1 = raw[1];
    b2 = raw[2];
    a1 = raw[3];
    a2 = raw[4];
}

void GlobalMeters::resetAll() noexcept
{
    inputPeakStateLeft = inputPeakStateRight = 0.0f;
    sourcePeakStateLeft = sourcePeakStateRight = 0.0f;
    inputRmsState = 0.0f;

    for (auto* value : { &inputPeakDecayed, &sourcePeakDecayed, &inputPeakDecayedLeft, &inputPeakDecayedRight,
                         &sourcePeakDecayedLeft, &sourcePeakDecayedRight, &inputPeakLeft, &inputPeakRight,
                         &inputPeakHold, &sourcePeakLeft, &sourcePeakRight, &inputRmsMid, &sourceRmsMid,
                         &inputRmsLeft, &inputRmsRight, &sourceRmsLeft, &sourceRmsRight, &inputBlockRmsLeft,
                         &inputBlockRmsRight, &sourceBlockRmsLeft, &sourceBlockRmsRight, &inputRmsSmoothed,
                         &outputPeakLeft, &outputPeakRight })
        value->store (0.0f);

    inputWindow.clear();
    sourceWindow.clear();
    resetLufs();
}

void GlobalMeters::takeResetRequest() noexcept
{
    if (resetRequested.exchange (false))
        resetAll();
}

//==============================================================================
void GlobalMeters::process (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& source) noexcept
{
    takeResetRequest();

    // Ballistics follow each chunk's own length, so they do not depend on how the host cuts its blocks.
    const int numSamples = input.getNumSamples();
    const auto& ballistics = ballisticsFor (numSamples);
    const auto decay = ballistics.peakDecay;
    const auto fall = ballistics.rmsFall;

    const auto inputLevels = measurePoint (input,
                                           { inputPeakLeft, inputPeakRight, inputPeakDecayedLeft, inputPeakDecayedRight,
                                             inputPeakDecayed, inputRmsMid, inputRmsLeft, inputRmsRight, inputBlockRmsLeft,
                                             inputBlockRmsRight, inputPeakStateLeft, inputPeakStateRight, inputWindow },
                                           decay);
    storeMax (inputPeakHold, std::max (inputLevels.peakLeft, inputLevels.peakRight));

    if (inputWindow.isSized (rmsWindowLength) && input.getNumChannels() > 0 && numSamples > 0)
    {
        const float coeff = inputLevels.midRms > inputRmsState ? decay : fall;
        inputRmsState = coeff * inputRmsState + (1.0f - coeff) * inputLevels.midRms;
        inputRmsSmoothed.store (inputRmsState);
    }
    else
    {
        inputRmsSmoothed.store (0.0f);
    }

    if (lufsPrepared)
        lufsUpdateBlock (input, lufsSampleRate, inputKWeighting, inputLoudness.gatedSum,
                         inputLoudness.gatedSeconds, inputLoudness.relativeSum, inputLoudness.relativeSeconds,
                         inputLufs, inputLufsReady);

    // A request that arrived while the input point was measured resets again and stays pending.
    if (resetRequested.load())
        resetAll();

    measurePoint (source,
                  { sourcePeakLeft, sourcePeakRight, sourcePeakDecayedLeft, sourcePeakDecayedRight, sourcePeakDecayed,
                    sourceRmsMid, sourceRmsLeft, sourceRmsRight, sourceBlockRmsLeft, sourceBlockRmsRight,
                    sourcePeakStateLeft, sourcePeakStateRight, sourceWindow },
                  decay);

    if (lufsPrepared)
        lufsUpdateBlock (source, lufsSampleRate, sourceKWeighting, sourceLoudness.gatedSum,
                         sourceLoudness.gatedSeconds, sourceLoudness.relativeSum, sourceLoudness.relativeSeconds,
                         sourceLufs, sourceLufsReady);
}

const GlobalMeters::ChunkBallistics& GlobalMeters::ballisticsFor (int numSamples) noexcept
{
    if (numSamples != chunkBallistics.length)
        chunkBallistics = { numSamples, OnePole::blockDecay (numSamples, peakDecaySeconds, ballisticsSampleRate),
                            OnePole::blockDecay (numSamples, rmsFallSeconds, ballisticsSampleRate) };
    return chunkBallistics;
}

void GlobalMeters::storeOutputPeaks (const juce::AudioBuffer<float>& output) noexcept
{
    outputPeakLeft.store (Levels::channelPeak (output, 0, output.getNumSamples()));
    outputPeakRight.store (Levels::channelPeak (output, 1, output.getNumSamples()));
}

GlobalMeters::PointLevels GlobalMeters::measurePoint (const juce::AudioBuffer<float>& buffer, const PointValues& point, float decay) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    const float peakL = Levels::channelPeak (buffer, 0, numSamples);
    const float peakR = Levels::channelPeak (buffer, 1, numSamples);
    point.peakLeft.store (peakL);
    point.peakRight.store (peakR);

    point.peakStateLeft = peakL > point.peakStateLeft ? peakL : point.peakStateLeft * decay;
    point.peakStateRight = peakR > point.peakStateRight ? peakR : point.peakStateRight * decay;
    point.decayedLeft.store (point.peakStateLeft);
    point.decayedRight.store (point.peakStateRight);
    point.decayed.store (std::max (point.peakStateLeft, point.peakStateRight));

    auto& w = point.window;
    if (! w.isSized (rmsWindowLength) || numChannels <= 0 || numSamples <= 0)
    {
        for (auto* value : { &point.rmsMid, &point.rmsLeft, &point.rmsRight, &point.blockRmsLeft, &point.blockRmsRight })
            value->store (0.0f);
        return { peakL, peakR, 0.0f };
    }

    const float* left = buffer.getReadPointer (0);
    const float* right = numChannels > 1 ? buffer.getReadPointer (1) : left;
    double chunkLeft = 0.0, chunkRight = 0.0, chunkMid = 0.0;

    // In runs up to the window's end, where the write position wraps; the sums take the squares in the same order.
    for (int i = 0; i < numSamples;)
    {
        const int run = std::min (numSamples - i, rmsWindowLength - w.index);
        float* const mids = w.mid.data() + w.index;
        float* const lefts = w.left.data() + w.index;
        float* const rights = w.right.data() + w.index;
        for (int k = 0; k < run; ++k, ++i)
        {
            const float l = left[i], r = right[i];
            const float m = 0.5f * (l + r);
            const float midSquare = m * m, leftSquare = l * l, rightSquare = r * r;

            w.sumMid += midSquare - mids[k];
            w.sumLeft += leftSquare - lefts[k];
            w.sumRight += rightSquare - rights[k];
            mids[k] = midSquare;
            lefts[k] = leftSquare;
            rights[k] = rightSquare;

            chunkLeft += leftSquare;
            chunkRight += rightSquare;
            chunkMid += midSquare;
        }
        w.index = w.index + run == rmsWindowLength ? 0 : w.index + run;
    }
    w.count = (int) std::min ((int64_t) w.count + numSamples, (int64_t) rmsWindowLength);

    const double count = std::max (w.count, 1);
    point.rmsMid.store ((float) std::sqrt (std::max (0.0, w.sumMid) / count));
    point.rmsLeft.store ((float) std::sqrt (std::max (0.0, w.sumLeft) / count));
    point.rmsRight.store ((float) std::sqrt (std::max (0.0, w.sumRight) / count));
    point.blockRmsLeft.store ((float) std::sqrt (chunkLeft / numSamples));
    point.blockRmsRight.store ((float) std::sqrt (chunkRight / numSamples));
    return { peakL, peakR, (float) std::sqrt (chunkMid / numSamples) };
}

//==============================================================================
namespace
{
/** A biquad's coefficients and state held in registers over a piece of samples. */
struct BiquadRun
{
    GlobalMeters::Biquad& stage;
    const float b0 = stage.b0, b1 = stage.b1, b2 = stage.b2, a1 = stage.a1, a2 = stage.a2;
    float state1 = stage.state1, state2 = stage.state2;

    float step (float input) noexcept
    {
        const float output = (input * b0) + state1;
        state1 = (input * b1) - (output * a1) + state2;
        state2 = (input * b2) - (output * a2);
        return output;
    }

    /** Stores the state, with denormals flushed to zero as the framework's filter does after each call. */
    void finish() noexcept
    {
        juce::dsp::util::snapToZero (state1);
        juce::dsp::util::snapToZero (state2);
        stage.state1 = state1;
        stage.state2 = state2;
    }
};
} // namespace

void lufsUpdateBlock (const juce::AudioBuffer<float>& block, double sampleRate, GlobalMeters::KWeighting& weighting,
                      double& gatedSum, double& gatedSeconds, double& relativeSum, double& relativeSeconds,
                      std::atomic<float>& loudness, std::atomic<bool>& ready) noexcept
{
    const int numSamples = block.getNumSamples();
    if (! std::isfinite (sampleRate) || sampleRate <= 1.0 || numSamples <= 0 || block.getNumChannels() <= 0)
        return;

    const float* x0 = block.getReadPointer (0);
    const float* x1 = block.getNumChannels() > 1 ? block.getReadPointer (1) : x0;

    // Both stages of both channels run sample by sample; the state is flushed every 256 samples, where the filters
    // did it when they ran over pieces of that length.
    constexpr int pieceSize = 256;
    double sum = 0.0;

    for (int start = 0; start < numSamples; start += pieceSize)
    {
        const int end = std::min (start + pieceSize, numSamples);
        BiquadRun leftShelf { weighting.leftShelf }, leftHighPass { weighting.leftHighPass },
            rightShelf { weighting.rightShelf }, rightHighPass { weighting.rightHighPass };

        for (int i = start; i < end; ++i)
        {
            const float left = leftHighPass.step (leftShelf.step (x0[i]));
            const float right = rightHighPass.step (rightShelf.step (x1[i]));
            sum += 0.5 * ((double) left * left + (double) right * right);
        }

        for (auto* stage : { &leftShelf, &leftHighPass, &rightShelf, &rightHighPass })
            stage->finish();
    }

    const double meanSquare = sum / numSamples;
    if (! (std::isfinite (meanSquare) && meanSquare > 0.0))
        return;

    const double seconds = numSamples / sampleRate;
    if (! (std::isfinite (seconds) && seconds > 0.0))
        return;

    // A chunk below the absolute gate is below the relative one too: it leaves the sums, and so the reading, as
    // they were.
    if (! (meanSquare > absoluteGateMeanSquare))
        return;

    gatedSum += meanSquare * seconds;
    gatedSeconds += seconds;
    const double absoluteGatedMean = gatedSum / gatedSeconds;
    const double relativeGate = std::isfinite (absoluteGatedMean) && absoluteGatedMean > 0.0
                                    ? std::max (absoluteGatedMean * relativeGateFactor, absoluteGateMeanSquare)
                                    : absoluteGateMeanSquare;
    if (meanSquare > relativeGate)
    {
        relativeSum += meanSquare * seconds;
        relativeSeconds += seconds;
    }

    double integrated;
    if (relativeSeconds > 0.0)
    {
        const double mean = relativeSum / relativeSeconds;
        integrated = std::isfinite (mean) && mean > 0.0 ? loudnessOf (mean) : -1000.0;
    }
    else if (std::isfinite (absoluteGatedMean) && absoluteGatedMean > 0.0)
    {
        integrated = loudnessOf (absoluteGatedMean);
    }
    else
    {
        return;
    }

    loudness.exchange ((float) std::clamp (integrated, -99.9, 9.9));
    ready.exchange (true);
}
