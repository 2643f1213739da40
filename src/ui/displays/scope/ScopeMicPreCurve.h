#pragma once

#include "ui/displays/scope/ScopeFft.h"
#include "ui/displays/scope/ScopeFrame.h"
#include "ui/displays/scope/ScopeSampleRing.h"
#include "ui/displays/scope/ScopeSpectrumMath.h"

#include <array>

/** The gain the Mic Pre stage adds at each frequency, measured from the chain's signal before and after the stage and
    drawn as a curve over the lower third of the plot: 0 dB on the bottom edge, 12 dB (the most it shows) a third of
    the way up. The curve fades in with the drive while the stage is on. Only the ratio of the two taps' levels
    matters, so it holds at any rate the taps run at (twice the host's in oversampled POST). */
struct ScopeMicPreCurve
{
    static constexpr int maxBins = ScopeFft::maxBins;
    /** The most gain the curve shows, in dB and as a ratio (10^(12/20)). */
    static constexpr float maxGainDb = 12.0f;
    static constexpr float maxGainRatio = 3.98107171f;

    ScopeSampleRing::Samples micPreInRing {};
    ScopeSampleRing::Samples micPreOutRing {};
    int micPreInWritePos = 0;
    int micPreOutWritePos = 0;
    int micPreInCount = 0;
    int micPreOutCount = 0;
    alignas (16) std::array<float, 2 * ScopeFft::maxSize> micPreFftData {};
    std::array<float, maxBins> micPreInMagnitudes {}; ///< per bin, the input's magnitude / size
    std::array<float, maxBins> micPreGainRatio {};    ///< per bin, output over input, 1 .. maxGainRatio
    std::array<float, maxBins> micPreGainSmooth {};   ///< the ratio smoothed from tick to tick: what the curve shows

    /** Written by the editor every tick: the stage is on, and its raw drive (0..1). */
    bool micPreEnabled = false;
    float micPreDriveValue = 0.0f;

    float micPreCurveFade = 0.0f; ///< how visible the curve is, 0..1
    juce::Path micPreDeltaPath;

    /** One tick: fades the curve toward the drive; unless it has faded out, drains the two taps in step, measures
        both and moves the curve toward their ratio. A missing or busy tap, or too few samples, keeps the curve. */
    void update (SpscSampleFifo<32768>* inFifo, SpscSampleFifo<32768>* outFifo, const ScopeFft& fft, const ScopeFrame& frame);

    /** Rebuilds the curve's path from the smoothed ratios, on the spectrum's frequency grid. */
    void rebuildMicPreDeltaPath (const ScopeFft& fft, juce::Rectangle<int> plot, double sampleRate);

    /** Carries the smoothed ratios over to a transform of another size. */
    void followBinGrid (int oldBins, int newBins) noexcept;

    /** Where a gain ratio stands in the plot: 0 dB at the bottom, maxGainDb a third of the way up. */
    static float gainHeight (float ratio) noexcept;

private:
    void fade() noexcept;
    bool drainPair (SpscSampleFifo<32768>& inFifo, SpscSampleFifo<32768>& outFifo, int frame) noexcept;
    void measure (const ScopeFft& fft) noexcept;

    bool curveActive = false;
    ScopeSpectrumMath::PathPoints deltaPoints; ///< micPreDeltaPath's points, and where they read the ratios
    UndrainedFifoWatch undrained;
};
