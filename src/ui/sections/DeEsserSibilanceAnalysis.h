#pragma once

#include "dsp/common/RealMagnitudeSpectrum.h"
#include "ui/sections/DeEsserListenAnalysis.h"

#include <array>
#include <vector>

/**
    The De-Esser AUTO pass's sibilance analysis. It cuts the newest part of the rolling capture into Hann-windowed
    4096-point frames and scores each frame's spectrum for noise-like energy between 3.4 and 12 kHz against the voice's
    body and presence; it follows sibilant events over time and lets each usable frame add a weighted frequency
    estimate to a log-frequency histogram. At the end of a pass it turns what it gathered into conservative de-esser
    settings, kept near the last result where that is sound, or into none when the evidence is weak.

    A plain class free of components: the panel owns one and feeds it on the message thread. Its transform, window and
    work buffers are made once; each analysis copies the audio it reads, so that its frames can run over several
    ticks while the capture moves on.
*/
class DeEsserSibilanceAnalysis final : public DeEsserListenAnalysis
{
public:
    DeEsserSibilanceAnalysis();

    void beginPass() override;
    bool beginAnalysis (const DeEsserCapture& capture, double sampleRate, float passWeight, double seconds) override;
    bool analyseFrames (int frames) override;
    bool analysedAnyFrame() const override { return stats.framesAnalysed > 0; }
    int evidenceFrames() const override { return stats.evidenceFrames; }
    std::optional<DeEsserProposal> decide (bool analysed, const DeEsserLastResult& last) override;
    void feedSpectrum (const float* magnitudes, int count, double sampleRate) override;

    static constexpr int frameSize = 4096;
    static constexpr int hopSize = 512;
    /** The fewest captured samples an analysis reads. */
    static constexpr int shortestAudio = 12288;
    static constexpr int histogramBins = 56;
    using Histogram = std::array<float, histogramBins>;

    /** Where a frequency lies on the histogram's log scale: 0 at 3400 Hz (and below), 55 at 12000 Hz (and above). */
    static double histogramPosition (double hz);
    /** Adds the weight at the frequency, split between the two bins around its position. */
    static void addToHistogram (Histogram& histogram, double hz, double weight);
    /** The frequency a bin stands for. */
    static double histogramBinCentreHz (int bin);

    /** What a pass found, for the acceptance rule: its proposal (with the histogram's confidence) and the evidence
        behind it. */
    struct Finding
    {
        DeEsserProposal proposal;
        double secondRatio = 1.0; ///< the histogram's second cluster against its first
        bool concentrated = false;
        int evidenceFrames = 0;
        double meanScore = 0.0, meanFlatness = 0.0;
        float bestContrastScore = 0.0f;
    };
    /** Whether the finding stands: on its own confidence without a last result; moved 35 % of the way from the last
        frequency (in the log domain) when within about 10 % of it; when weaker than 0.27 and far from a last result
        surer by more than 0.08, that result's frequency, the wider width and most of its confidence. */
    static std::optional<DeEsserProposal> accept (const Finding& finding, const DeEsserLastResult& last);

    /** The bins of one spectrum that the scores look at. */
    struct Bands
    {
        double binHz = 0.0;
        double lowHz = 0.0;  ///< the sibilance band's lower edge
        double highHz = 0.0; ///< and its upper one
        int k120 = 1, k2500 = 1, kLow = 1, kHigh = 1;
    };
    static Bands bandsOf (int count, double sampleRate);

    /** What a pass gathers, frame by frame. */
    struct Statistics
    {
        int evidenceFrames = 0;
        int framesAnalysed = 0;
        float previousBandLevel = 0.0f;
        float previousEstimate = 0.0f;
        float weightedFrequencySum = 0.0f;
        float weightSum = 0.0f;
        float scoreContrastSum = 0.0f;
        float bestContrastScore = 0.0f;
        float meanWeightSum = 0.0f;
        float contrastSum = 0.0f, flatnessSum = 0.0f, scoreSum = 0.0f, shareSum = 0.0f;
        int eventCount = 0;
        int eventHold = 0;
        bool inEvent = false;
        bool strongOnsetSeen = false;
        float eventPeakEstimate = 0.0f;
        float eventEnergy = 0.0f;
        float eventPeakStrength = 0.0f;
        double eventLogFrequencySum = 0.0;
        double eventWeightSum = 0.0;
        float closedFrequencySum = 0.0f;
        float closedWeightSum = 0.0f;
        int closedEvents = 0;
        Histogram histogram {};
    };
    const Statistics& statistics() const noexcept { return stats; }

private:
    /** Running sums over one spectrum's powers and their logarithms, so that a range's mean and flatness cost the same
        whatever its width. */
    struct PowerSums
    {
        std::vector<double> power, logPower; // one longer than the spectrum: sums of the bins below each index

        /** The sums of the powers, and of the logarithms over logFirst..logLast only (where flatness is asked). */
        void of (const std::vector<float>& spectrumPower, int logFirst, int logLast);
        /** The mean power over first..last (limited to 1 ... count - 1), divided by 1 when fewer than 2 bins. */
        double mean (int first, int last) const;
        double sum (int first, int last) const { return power[(size_t) last + 1] - power[(size_t) first]; }
        /** Geometric over arithmetic mean of power + 1e-12 over first..last (inside the logarithms' range), at most
            1; negative when the range is empty or holds no power. */
        double flatness (int first, int last) const;
    };

    void closeEvent();
    float salience (const Bands& bands, double r3, int& peakBin, float& peakContrast);

    RealMagnitudeSpectrum transform { 12 };
    std::array<float, frameSize> window {};
    std::vector<float> work = std::vector<float> (frameSize);
    std::vector<float> magnitudes = std::vector<float> (frameSize / 2);
    std::vector<float> power;
    PowerSums sums;
    std::vector<float> salienceA, salienceB;
    // The analysis begun: its audio, the start of its next frame and its weight.
    std::vector<float> audio;
    int nextFrame = 0;
    double audioRate = 0.0;
    float audioWeight = 1.0f;
    // What multiplies the evidence of the frame being fed: 1 for a spectrum fed from outside.
    float frameWeight = 1.0f;
    float passWeight = 1.0f;
    bool listening = false;
    Statistics stats;
};
