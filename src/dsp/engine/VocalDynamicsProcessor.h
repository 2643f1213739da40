#pragma once

#include "dsp/common/BiquadSection.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// The Dynamics section's two-stage vocal compressor.
//
// The peak stage is fast and catches transients: its detector hears the voice through a 95 Hz side-chain
// high-pass with a lift of the presence region, 42 % of its own reduction is fed back into the detector (so it
// settles shallower than its curve), each attack is held for 0.8 ms, and its release slows as the reduction
// deepens. The level stage is a slow, opto-style leveller of phrase movement: an RMS detector of the
// voice's body and presence, and a release that lengthens the longer the stage has been reducing. Both run
// sample by sample in series, in either order, each followed by a soft saturation that grows with its
// reduction; an optional parallel blend of the dry block follows.
//
// The style ("Input Push") sets how hard both stages are driven; ratios and times stay as set. Settings move
// on 50 ms linear ramps (the mix on 20 ms) that are read once per block, so every time constant and curve is
// computed per block; per sample only the detectors, one logarithm and one power per active stage and the
// saturation remain.
//
// The stages take the block in chunks of 64 samples, one after the other: sample by sample in series gives the
// same result, since neither stage's detector hears what the other does later in the chunk. Within a stage only
// the detector's filters and the envelope run sample by sample; the logarithms, powers and saturation run over
// the chunk in vector lanes through ApproxMath (within 2e-7 of the exact functions).
class VocalDynamicsProcessor
{
public:
    enum Style
    {
        low = 0,
        studio = 1,
        hot = 2
    };

    // Sizes every state and the dry buffer for the given rate, block and channels, clears the stages and sets
    // the ramps to their resting values. The readings keep their values.
    void prepare (const juce::dsp::ProcessSpec& processSpec);

    // The setters, in the order the chain core calls them once per chunk. Those that shape the stages' curves
    // recompute the curves' ramp targets.
    void setStyle (int newStyle) noexcept; // clamped to Low ... Hot
    void setStageSwitches (bool peakOn, bool levelOn, bool peakStageFirst) noexcept;
    void setPeakAmount (float amount) noexcept;  // clamped to 0 ... 1
    void setLevelAmount (float amount) noexcept; // clamped to 0 ... 1
    void setPeakRatio (float ratio) noexcept;    // snapped to 4, 8, 12 or 20
    void setLevelRatio (float ratio) noexcept;   // clamped to 2 ... 5
    void setMix (float mix) noexcept;            // clamped to 0 ... 1
    void setPeakTimes (float attackMs, float releaseMs) noexcept;
    void setLevelTimes (float attackMs, float releaseMs) noexcept;

    // New ramp targets for the thresholds, ratios and drives from the style, the amounts and the ratios.
    void recalcParams() noexcept;

    // Compresses the first prepared channels of the block in place and updates the readings. Channels beyond the
    // prepared count pass untouched. With neither stage active the audio is left alone and the reductions and
    // meters decay.
    void process (juce::AudioBuffer<float>& block) noexcept;

    double sampleRate = 44100.0;
    int numChannels = 2;
    int maxBlockSize = 512;

    bool peakActive = false;
    bool levelActive = false;
    bool peakFirst = true;
    float peakAmount = 0.0f;
    float levelAmount = 0.0f;
    float peakRatio = 8.0f;
    float levelRatio = 3.0f;
    int style = studio;

    BiquadSection::Coefficients sidechainCoefficients; // the peak detector's high-pass
    std::vector<BiquadSection::State> sidechainStates; // per channel
    std::vector<float> peakEmphasisState;
    float peakEmphasisCoeff = 0.0f;
    std::vector<float> levelLowState, levelBandState; // the level detector's 4.2 kHz and 90 Hz one-poles
    float levelLowCoeff = 0.0f, levelBandCoeff = 0.0f;
    std::vector<float> levelPowerState; // the level detector's mean square

    float peakGainReductionDb = 0.0f; // each stage's present reduction, 0 or below
    float levelGainReductionDb = 0.0f;
    int peakHoldCounter = 0;
    int peakHoldLength = 0;
    float peakHeldTargetDb = 0.0f;
    float levelMemory = 0.0f; // 0 ... 1: how long the level stage has been reducing

    juce::AudioBuffer<float> parallelDryBuffer;

    // The settings' linear ramps, read once per block.
    struct Ramps
    {
        juce::SmoothedValue<float> peakThresholdDb, peakRatio, peakAttackMs, peakReleaseMs;
        juce::SmoothedValue<float> levelThresholdDb, levelRatio, levelAttackMs, levelReleaseMs;
        juce::SmoothedValue<float> mix, peakDriveDb, levelDriveDb;
    } ramps;

    // Block-rate meters, smoothed from each block's deepest reductions, its input peak and its average reduction.
    float meterPeakGrDb = 0.0f;
    float meterLevelGrDb = 0.0f;
    float meterAverageGrDb = 0.0f;
    float meterInputDb = -100.0f;

    // What the meters show, in dB, indexed by Reading.
    enum Reading
    {
        peakReduction = 0, // -30 ... 0
        levelReduction,    // -30 ... 0
        inputLevel,        // input peak, -100 ... 0
        totalReduction     // -30 ... 0
    };
    std::array<float, 4> readings { 0.0f, 0.0f, -100.0f, 0.0f };
    float averageGainReductionDb = 0.0f; // -30 ... 0: what the automatic makeup restores

private:
    // A stage's static curve for one block: threshold, slope 1/ratio - 1, knee width and drive, in dB.
    struct Curve
    {
        float thresholdDb, slope, kneeDb, driveDb;
    };

    // Everything the per-sample loop needs, computed once per block from the ramps.
    struct BlockSettings
    {
        bool peakOn, levelOn;
        Curve peak, level;
        float peakAttack, peakFastRelease, peakSlowRelease;
        float levelAttack, levelRelease, levelFastRelease, levelSlowRelease;
        float peakSaturation, peakSaturationLift, levelSaturation;
        float mix;
    };

    static constexpr int chunkLength = 64;
    using ChunkValues = std::array<float, (size_t) chunkLength>; // one value per sample of a chunk

    // A chunk: the processed channels' samples from start on, length of them (1 ... chunkLength).
    struct Chunk
    {
        float* const* channels;
        int numChannels, start, length;

        float* channel (int ch) const noexcept { return channels[ch] + start; }
    };

    BlockSettings beginBlock (int numSamples, bool peakOn, bool levelOn) noexcept;
    void decayWhileIdle (int numSamples) noexcept;
    // Each stage runs over the chunk in place, writes its reduction after every sample and lowers deepestDb to it.
    void runPeakStage (const Chunk& chunk, const BlockSettings& b, ChunkValues& reductionsDb, float& deepestDb) noexcept;
    void runLevelStage (const Chunk& chunk, const BlockSettings& b, ChunkValues& reductionsDb, float& deepestDb) noexcept;
    void peakDetectorDb (const Chunk& chunk, ChunkValues& levelsDb) noexcept;
    void levelDetectorDb (const Chunk& chunk, ChunkValues& levelsDb) noexcept;
    void updateMeters (int numSamples, float deepestPeakDb, float deepestLevelDb, float inputPeak, double reductionSum) noexcept;
    void updateReadings() noexcept;

    static float targetReductionDb (float detectorDb, const Curve& curve, bool hotBoost) noexcept;

    float idleDecay = 0.0f;      // per sample: how an inactive stage lets go of its reduction
    float levelAveraging = 0.0f; // per sample: the level detector's mean-square averaging
    float levelMemoryStep = 0.0f;
};
