/*
 * Finds clicks as sudden rises in the upper part of the spectrum. Each frame is windowed and
 * transformed, its magnitudes are compared with those of the frame before, and the summed rises
 * are set against a slowly falling envelope. Magnitudes and envelope carry over from frame to
 * frame, so frames must be visited in order.
 */
#include "dsp/clean/analyzers/ClickSpectralDetector.h"

#include "dsp/clean/ClickDetectionLaw.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>

namespace ZuvovIvez
{
namespace
{
constexpr int fftOrder = 8;
constexpr int frameSize = 1 << fftOrder;
constexpr int hopSize = 64;
constexpr int firstFluxBin = 32;
constexpr int bins = frameSize / 2;
constexpr int heldFrames = 5;
using ClickDetectionLaw::restingEnvelope;

std::array<float, frameSize> periodicHann()
{
    std::array<float, frameSize> window {};

    for (int n = 0; n < frameSize; ++n)
        window[(size_t) n] = (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * n / frameSize));

    return window;
}
} // namespace

std::vector<ClickCandidate> detectSpectralClicks (const float* samples, int64_t count, float fluxRatioThreshold)
{
    std::vector<ClickCandidate> found;

    if (samples == nullptr)
        return found;

    const auto window = periodicHann();
    juce::dsp::FFT fft (fftOrder);
    // The in-place real transform needs twice the frame size; the input fills the first half.
    std::array<float, 2 * frameSize> frame {};
    std::array<float, bins> previous {};
    float onset = restingEnvelope;
    int hold = 0;

    for (int64_t start = 0; start + frameSize <= count; start += hopSize)
    {
        for (int n = 0; n < frameSize; ++n)
        {
            const float x = samples[start + n];
            frame[(size_t) n] = std::isfinite (x) ? x * window[(size_t) n] : 0.0f;
        }

        fft.performRealOnlyForwardTransform (frame.data(), true);
        float flux = 0.0f;

        for (int k = 0; k < bins; ++k)
        {
            const float re = frame[(size_t) (2 * k)], im = frame[(size_t) (2 * k + 1)];
            const float magnitude = std::sqrt (re * re + im * im);

            // Falling bins add nothing. At 48 kHz the first bin counted lies at 6 kHz.
            if (k >= firstFluxBin)
                flux += std::max (0.0f, magnitude - previous[(size_t) k]);

            previous[(size_t) k] = magnitude;
        }

        // The envelope takes in this frame before the comparison: envelope 1 and flux 11 give 2.5,
        // so a ratio of 4.4.
        onset += (flux - onset) * (flux > onset ? 0.15f : 0.005f);

        // A non-finite envelope would otherwise feed on itself for the rest of the pass.
        if (! std::isfinite (onset))
            onset = restingEnvelope;

        // Held frames have already updated the envelope and the magnitudes, so detection resumes
        // with current values.
        if (hold > 0)
        {
            --hold;
            continue;
        }

        const float ratio = flux / (onset + 1.0e-8f);

        if (ratio > fluxRatioThreshold)
        {
            found.push_back ({ start + frameSize / 2, 2, flux * 0.1f, ratio });
            hold = heldFrames;
        }
    }

    return found;
}

} // namespace ZuvovIvez
