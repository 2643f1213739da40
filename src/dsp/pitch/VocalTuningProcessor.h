#pragma once

#include "dsp/common/SimpleFFT.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <complex>
#include <memory>
#include <span>
#include <vector>

/**
    The tuning stage's detector and corrector, one per engine for the whole chain.

    The block callback hands it each block of input: the correction steps while tuning corrects, the detection-only
    steps otherwise. Steps fall every 64 samples of the input, wherever the host's blocks begin and end, so the
    tuning sounds the same at any block size: the input's mono sum goes into the ring up to the next step, and the
    step runs there, so the ring holds one window. The step reached once a hop (a quarter window, at least 128
    samples) has passed runs a YIN-style period search over the window that ended with it, which updates the smoothed
    fundamental and the voicing confidence; the hop's remainder carries over. Its difference function comes from the
    frame's autocorrelation, one forward and one inverse transform of the real frame (each a complex FFT of half the
    length), so the hop's callback stays cheap at every rate. The correction step follows the sung note with a smoothed
    note centre, chooses a target note from the scale in force (with a hold against flicker), and glides the correction
    in semitones toward it with the attack, or back to none with the release once the voice has gone. Confident notes
    feed a key detector that correlates the sung pitch classes with major and minor profiles every eighth observation.

    Notes are MIDI note numbers (12 log2 (f / 440) + 69, pitch class 0 = C). Everything but `findKeyRequest`
    belongs to the audio thread; nothing allocates after `prepare`.
*/
class VocalTuningProcessor
{
public:
    VocalTuningProcessor();

    /** Sizes the window, the rings and the FFT for a rate (44100 when it is not above 0), and restarts the ring, the
        step and the hop. Pitch, correction and key state carry over. Allocates. */
    void prepare (double rate);

    /** Forgets everything heard: pitch, confidence, correction, the note and target state, the callback's own values
        and the key history with its key (key 0 major, not valid until found again). The engine does this at every
        preparation; the settings and the Find Key flag stay. */
    void resetRunningState() noexcept;

    /** Appends input to the ring without stepping: the mean of the two channels, or `first` alone when `second` is
        null. A non-finite sample enters as 0. Does nothing before preparation or without input (`first` null). */
    void writeInput (const float* first, const float* second, int numSamples) noexcept;

    /** Takes a block of input as writeInput does, with the correction steps that fall within it: each one analyses
        when the hop is due and moves the note centre, the key history, the target with its hold, and the smoothed
        `correction`. */
    void updateCorrection (const float* first, const float* second, int numSamples) noexcept;

    /** The same while tuning does not correct: analysis and key history go on, the note-run count closes when the
        voice ends, and `correction` decays toward 0 (0.14 s). */
    void updateDetectionOnly (const float* first, const float* second, int numSamples) noexcept;

    /** While nothing reads the detector: the input goes into the ring and the steps and hops are counted as they
        fall, so a reader that comes later finds the current window and the analyses where they would have been; none
        runs. The first such call forgets the voice as a long silence would (no pitch, no confidence, the note run
        closed, no correction); the key history and its key stay for the next reader. */
    void updateIdle (const float* first, const float* second, int numSamples) noexcept;

    /** Input samples until the next step, 1 ... stepLength: a block no longer than this holds at most one step, at
        its end, so a caller that hears the correction block by block hears each step from the sample after it. */
    int samplesToNextStep() const noexcept { return stepCountdown; }

    /** One pitch analysis of the window that ended with the newest input, whole: updates `detectedF0` and
        `confidence`. Does nothing before preparation. */
    void analysePitch() noexcept;

    /** Above 64 kHz a hop's analysis is spread over the steps: the window is taken at the step where the hop falls,
        and the transforms and the period search run one part a step after it, so that what it finds lands this many
        steps after its window (a window of silence or noise, told at once, lands as late). At lower rates it runs
        whole. */
    static constexpr int spreadSteps = 4;

    /** The lags the period search covers: 900 Hz down to 70 Hz, within half the window. */
    struct LagRange
    {
        int shortest, longest;
    };
    LagRange lagRange() const noexcept;

    /** Samples between two analyses: a quarter window, at least 128. */
    int hopSize() const noexcept { return std::max (128, windowSize / 4); }

    /** Input samples between two steps of the correction law and the key history. */
    static constexpr int stepLength = 64;

    /** Adds one sung note with its confidence to the key history; every eighth call scores the key. */
    void accumulateKeyHistory (float note, float noteConfidence) noexcept;

    /** The scoring pass of the key history (it needs a histogram sum of at least 100). */
    void scoreKey() noexcept;

    /** Find Key: keeps a quarter of the history and forgets the key until it is found and stable again. */
    void findKeyReset() noexcept;

    /** A detected key that the correction, the readout and the harmony may follow. */
    bool keyIsStable() const noexcept { return keyValid && historyWeight > 220.0f && keyStability > 4; }

    /** The semitone degrees above the tonic of a scale: 0 major, 1 minor, 2 harmonic minor, 3 melodic minor,
        4 dorian, 5 phrygian, 6 lydian, 7 mixolydian, 8 major and 9 minor pentatonic, 10 chromatic; the index is
        clamped to 0..10. */
    static std::span<const int> scaleDegrees (int scale) noexcept;

    static constexpr int numScales = 11;
    static constexpr int chromaticScale = 10;
    static constexpr int autoTargets = 0, scaleOnlyTargets = 1, chromaticTargets = 2; // targetMode

    // Set-up, written by prepare.
    double sampleRate = 44100.0;
    int windowSize = 2048;          // W: 0.046 s, within 512 ... 4096
    int writePos = 0;               // next write index into inputRing
    int stepCountdown = stepLength; // samples until the next step
    int hopCountdown = 0;           // samples until the next analysis, counted at the steps
    bool spreadAnalysis = false;    // above 64 kHz: the analysis runs in parts, one a step
    bool idle = false;              // the last input came through updateIdle
    std::vector<float> inputRing;   // the last W input samples, circular
    std::vector<float> frame;       // the ring unrolled oldest first for one analysis
    std::vector<float> cmnd;        // W / 2 + 2: the normalised difference function

    // The autocorrelation's transforms: N (fftSize) is the smallest power of two not below W + the longest lag, so
    // no lag wraps around; the real frame is transformed as N / 2 complex pairs.
    int fftSize = 0;
    spectral::linear::SimpleFFT<double> fft;                // N / 2 points
    std::vector<std::complex<double>> fftTime, fftSpectrum; // N / 2 entries each
    std::vector<std::complex<double>> realPackTwiddles;     // exp(-2 pi i k / N) for k < N / 2
    std::vector<double> energyPrefix;                       // W + 1 running sums of squares of the frame

    // Controls, written by the block callback every block.
    bool enabled = false;
    bool live = false;            // LIVE mode: the Live Safe shifter corrects, else the POST stretcher
    int targetMode = autoTargets; // Auto, Scale Only or Chromatic
    int key = 0;                  // tonic pitch class of the chosen key
    bool autoKey = true;          // follow the detected key instead of key and scale
    int scale = 0;                // 0 ... 10, an index of the scale table
    float amount = 0.6f;          // share of the correction applied
    float attack = 0.25f;         // 0 ... 1
    float smoothing = 0.35f;      // 0 ... 1
    float humanize = 0.2f;        // 0 ... 1: dead band up to 35 cents
    float formant = 0.5f;         // 0 ... 1, for the POST stretcher's formant factor
    float rangeSemitones = 12.0f; // 1 ... 24: the largest correction
    float release = 0.4f;         // 0 ... 1

    // Detector and correction.
    float detectedF0 = 0.0f;      // smoothed fundamental in Hz, 0 = none
    float leapCandidateF0 = 0.0f; // the last clear estimate a step away from detectedF0, 0 = none
    int leapCount = 0;            // clear estimates in a row near it
    bool pitchInTransit = false;  // the last estimate lay a step away from detectedF0, not yet confirmed
    float confidence = 0.0f;      // smoothed voicing confidence
    float correction = 0.0f;      // smoothed correction in semitones, scaled by amount
    float targetNote = -1.0f;     // the note corrected to, -1 = none
    float heldTarget = -1.0f;     // the target in force
    float candidateTarget = -1.0f;
    int candidateCount = 0;   // consecutive updates that proposed candidateTarget
    int holdCount = 0;        // updates since heldTarget was taken, 0 = no target
    float noteCentre = -1.0f; // slowly smoothed sung note the correction is measured from
    float lastTarget = -1.0f;
    float smoothedNote = -1.0f;  // sung note over 70 ms
    float heldCorrection = 0.0f; // the last correction computed while confident
    float lowConfidenceTime = 0.0f;
    float appliedCorrection = 0.0f, liveSafeWet = 0.0f, activity = 0.0f; // the block callback's own

    // Key detector.
    std::array<float, 12> pitchClassHistogram {};
    float historyWeight = 0.0f;
    int scoreCounter = 0;
    std::array<float, 12> noteHistogram {}; // held notes per pitch class
    float noteCountTotal = 0.0f;
    int runLength = 0;
    int runPitchClass = -1;
    int detectedKey = 0;
    int detectedScale = 0; // 0 major, 1 minor
    bool keyValid = false;
    int keyStability = 0;
    std::shared_ptr<std::atomic<bool>> findKeyRequest; // set by the editor, taken by the block callback

    /** One channel of the Live Safe shifter that the block callback runs. */
    struct ChannelState
    {
        std::vector<float> ring; // max(4096, 0.14 s)
        int writeIndex = 0;
        float phase = 0.0f;        // 0 ... 1
        float windowLength = 0.0f; // smoothed, in samples
    };
    std::array<ChannelState, 2> channelStates;

    /** The MIDI note of a frequency. */
    static float noteOfFrequency (float hz) noexcept { return (float) (12.0 * std::log2 (hz / 440.0) + 69.0); }

private:
    // The glides of one step, each 1 - exp (-step / time): they follow the rate and the settings they depend on, and
    // are worked out again only when one of those changes.
    struct StepGlides
    {
        double rate = 0.0;
        float smoothing = -1.0f, attack = -1.0f, release = -1.0f; // the settings they were worked out for
        float noteCentre = 0.0f;                                  // the note centre, with the smoothing
        float smoothedNote = 0.0f;                                // the sung note over 70 ms
        float released = 0.0f;                                    // the correction while the voice fades (release)
        float fastest = 0.0f;                                     // the correction at the least attack
        float attacked = 0.0f;                                    // the correction with the attack and the smoothing
        float detectionDecay = 0.0f;                              // exp (-step / 0.14 s), the decay while detecting
    };
    StepGlides glides;

    void takeInput (const float* first, const float* second, int numSamples, bool correcting) noexcept;
    void countSteps (int numSamples) noexcept;
    void forgetVoice() noexcept;
    void followSettings() noexcept;
    void advanceHop() noexcept;
    void correctionStep() noexcept;
    void detectionStep() noexcept;
    // The parts of an analysis, in order; nextPart is the one the next step runs.
    enum class AnalysisPart
    {
        none,
        transform,
        power,
        inverse,
        search
    };
    AnalysisPart nextPart = AnalysisPart::none;
    double frameCrossingRate = 0.0; // of the window the running analysis took
    bool quietWindow = false;       // that window held silence or noise: only its verdict waits

    void takeWindow() noexcept;      // the frame and its voicing check; what else it needs becomes nextPart
    void runAnalysisPart() noexcept; // runs nextPart
    void transformFrame() noexcept;
    void powerSpectrum() noexcept;
    void searchPeriod() noexcept;
    void computeNormalisedDifference (int maxLag) noexcept;
    void decayConfidence (float factor) noexcept;
    bool isConfirmedLeap (double estimate, bool clearPeriod) noexcept;
    float voicingRamp() const noexcept { return std::clamp ((confidence - 0.38f) / 0.12f, 0.0f, 1.0f); }
    float proposeTarget (float sungNote) const noexcept;
    void holdTarget (float proposed, float sungNote) noexcept;
    void scaleHistory (float factor) noexcept;
    void closeNoteRun() noexcept;
};
