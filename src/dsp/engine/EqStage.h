#pragma once

#include "bridge/EqStageReadings.h"
#include "dsp/common/CookbookBiquad.h"
#include "dsp/engine/EqAutoCapture.h"
#include "dsp/engine/EqBandFilter.h"
#include "dsp/engine/EqDetector.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <optional>
#include <vector>

/**
    The tone and corrective equaliser of one chain. One call of process runs, in this order: the AUTO capture tap,
    the three broad tone bands (Body, Clarity, Air), the eight parametric bands, the Colour stage (four dynamic
    additive bands and the optional "Dirty" saturation) and, in the Cleanup job alone, the dynamic MUD and BOX cuts
    with the dry copy for the cleanup delta listen.

    The block callback sets the targets once per block through the setters and the public fields, the chain core sets
    `enabled` and calls process. Everything is sized by prepare; process, the setters and the coefficient updates
    allocate nothing. Frequencies and times follow the stage's own rate, which may be the oversampled one.
*/
class EqStage
{
public:
    /** Band shapes, in the order of the band type choices. */
    enum PeqType : int
    {
        Bell = 0,
        LowShelf,
        HighShelf,
        LowCut, // second-order high-pass
        HighCut // second-order low-pass
    };

    static constexpr int numToneBands = 3; // Body, Clarity, Air
    static constexpr int numPeqBands = 8;
    static constexpr int numColourBands = 4; // Warmth, Honey, Bite, Silk

    static constexpr std::array<float, numColourBands> colourBandHz { 180.0f, 820.0f, 3200.0f, 10500.0f };
    static constexpr std::array<float, numColourBands> colourBandQ { 0.72f, 0.78f, 0.84f, 0.62f };
    static constexpr std::array<float, numColourBands> colourBandMaxDb { 6.5f, 5.8f, 6.2f, 7.5f };
    static constexpr std::array<PeqType, numColourBands> colourBandType { LowShelf, Bell, Bell, HighShelf };

    /** Allocates and sizes everything, clears the filter states and rebuilds every band's coefficients. Band records,
        the public fields and the detector states survive; the tone and cleanup ramps jump to their targets, the
        parametric gains and colour amounts restart from 0 toward the next block's targets. */
    void prepare (const juce::dsp::ProcessSpec& processSpec);

    /** Processes a block in place. At most the prepared channels and 4 x the prepared block size. */
    void process (juce::AudioBuffer<float>& block) noexcept;

    /** The EQ AUTO capture tap; it hears the voice also while the stage is off. */
    void captureToRingBuffer (const juce::AudioBuffer<float>& block) noexcept;

    // EQ AUTO's cleanup detection, on the message thread: start a collection, take the audio over once it is complete,
    // and find where MUD and BOX should sit in it. The reset ends a collection with an empty result.

    /** Starts collecting (with up to 2.75 s of what the stage already heard) and clears resultReady. */
    void startAutoDetect();

    /** The audio to analyse once the collection is complete, which ends the collecting; otherwise nothing. */
    std::optional<std::vector<float>> collectAutoDetectAudio();

    /** Whether a collection runs that was neither taken over nor reset. */
    bool isCollectingAutoDetect() const;

    /** Ends any collection: both strengths become 0 and resultReady is set; the centres and the Q stay. */
    void resetAutoDetect();

    /** Finds the MUD and BOX centres, their strengths and the shared Q in mono audio at this stage's rate and stores
        them as the result. Too little audio gives the default result: 250 and 800 Hz, strengths 0, the present
        cleanupQ. */
    void runAutoDetectOnAudio (const std::vector<float>& audio);

    /** Body, Clarity and Air as -1..1; 12 x each is its gain target in dB. */
    void setToneParams (float body, float clarity, float air) noexcept;

    /** MUD and BOX amounts (0..1) and the Q of the cleanup bells (0.4..3.5). */
    void setDynamicCleanupParams (float mud, float box, float q) noexcept;

    /** Warmth, Honey, Bite and Silk amounts (0..1); character 1 is "Dirty". */
    void setColourParams (float warmth, float honey, float bite, float silk, int character) noexcept;

    /** One parametric band (index 0..7, the caller keeps it in range). */
    void setPeqBand (int index, bool on, float freqHz, float gainDb, float q, int type) noexcept;

    /** Message thread: the cleanup centres that EQ AUTO found, used until the voice range changes. The MUD centre is
        held within 120..430 Hz and the BOX centre within 520..1250 Hz; a move of 0.5 Hz or less changes nothing. */
    void setCustomCentres (float mudHz, float boxHz) noexcept;

    /** Recomputes the three tone bands from their type, frequency, Q and present smoothed gain. */
    void updateToneEqCoeffs() noexcept;

    /** Recomputes the cleanup centres, the detectors and the (flat) cleanup bells. */
    void updateDynamicCleanupCoeffs() noexcept;

    /** The coefficients of one band at this stage's rate, its frequency held within 20 Hz ... 0.49 x the rate. */
    CookbookBiquad::Raw makeToneCoeffs (PeqType type, float freqHz, float q, float gainDb) const noexcept;

    struct PeqBand
    {
        bool on = false;
        float freqHz = 1000.0f;
        float gainDb = 0.0f;
        float q = 1.0f;
        PeqType type = Bell;
    };

    // Set by prepare.
    double sampleRate = 44100.0;
    int numChannels = 0;
    int maxBlockSize = 0;

    // Written by the chain core and the block callback before each block.
    bool enabled = false;       // the EQ section is on or still fading
    bool cleanupMode = false;   // the Cleanup job
    bool cleanupDelta = false;  // fill deltaDryCopy for the cleanup delta listen
    float rangePosition = 0.5f; // voice range: Vocal 0, Low 1/3, High 2/3, Wide 1
    float cleanupTune = 0.0f;   // octaves
    float mudOffset = 0.0f;     // octaves
    float boxOffset = 0.0f;     // octaves
    std::array<float, numToneBands> toneHz { 105.0f, 3000.0f, 10000.0f };
    std::array<float, numToneBands> toneQ { 1.0f, 0.7f, 0.707f };
    std::array<PeqType, numToneBands> toneType { Bell, Bell, HighShelf };

    // Written by the message thread (setCustomCentres), read by the audio thread.
    std::atomic<bool> customCentresOn { false };
    std::atomic<float> customMudHz { 250.0f };
    std::atomic<float> customBoxHz { 800.0f };
    std::atomic<bool> cleanupRecalcPending { true }; // recompute the cleanup centres at the next processed block

    // Set through the setters. cleanupQ is also read by EQ AUTO on the message thread.
    std::array<juce::SmoothedValue<float>, numToneBands> toneGainDb;
    juce::SmoothedValue<float> mudAmount, boxAmount;
    std::atomic<float> cleanupQ { 1.0f };
    bool cleanupQChanged = true;
    std::array<juce::SmoothedValue<float>, numColourBands> colourAmount;
    bool colourDirty = false;
    std::array<PeqBand, numPeqBands> peqBands;
    std::array<juce::SmoothedValue<float>, numPeqBands> peqGainDb;
    bool peqDirty = false;

    // The cleanup centres in use, and their base before the user's offsets.
    float mudHz = 250.0f;
    float boxHz = 500.0f;
    float mudBaseHz = 250.0f;
    float boxBaseHz = 800.0f;

    // Detector state; the detectors listen to the first channel and their gains act on every channel.
    float broadbandEnv = 0.0f; // shared by the Colour and Cleanup detectors
    float mudEnv = 0.0f, boxEnv = 0.0f;
    float mudGain = 1.0f, boxGain = 1.0f;
    std::array<float, numColourBands> colourEnv {};
    std::array<float, numColourBands> colourGain { 1.0f, 1.0f, 1.0f, 1.0f };

    /** The Cleanup stage's input, for the cleanup delta listen: channels x 4 x the prepared block size. */
    juce::AudioBuffer<float> deltaDryCopy;

    /** What EQ AUTO hears at this stage's position. */
    EqAutoCapture autoCapture;

    /** What the scope's EQ view shows of this stage, stored after every block. */
    EqStageReadings readings;

    // EQ AUTO's last result, written and read on the message thread.
    float resultMudHz = 250.0f;
    float resultBoxHz = 800.0f;
    float resultMudStrength = 0.0f; // dB above the voice's tilt; below 0.55 the centre is the default
    float resultBoxStrength = 0.0f;
    float resultQ = 1.0f;
    bool resultReady = false;

private:
    void processToneAndPeq (juce::AudioBuffer<float>& block, int channels, int numSamples) noexcept;
    bool colourActive() const noexcept;
    void processColour (juce::AudioBuffer<float>& block, int channels, int numSamples) noexcept;
    void applyDirty (juce::AudioBuffer<float>& block, int channels, int numSamples) const noexcept;
    void updateCleanupCentresIfMoved() noexcept;
    void processCleanup (juce::AudioBuffer<float>& block, int channels, int numSamples) noexcept;
    void publishReadings() noexcept;
    void copyDeltaDry (const juce::AudioBuffer<float>& block, int channels, int numSamples) noexcept;
    void applyCleanupCut (EqBandFilter& bell, float gain, float hz, juce::AudioBuffer<float>& block, int channels) noexcept;
    CookbookBiquad::Raw colourBandCoeffs (int band, float gainDb) const noexcept;
    CookbookBiquad::Raw bandCoeffs (PeqType type, double freqHz, double q, double gainDb) const noexcept;
    CookbookBiquad::Raw detectorCoeffs (double centreHz, double q) const noexcept;

    std::array<EqBandFilter, numToneBands> toneFilters;
    std::array<EqBandFilter, numPeqBands> peqFilters;
    std::array<EqBandFilter, numColourBands> colourFilters, colourDetectors;
    EqBandFilter mudBell, boxBell, mudDetector, boxDetector;
    EqDetector::Timing colourTiming {}, cleanupTiming {};

    // What the tone coefficients were last computed with.
    std::array<float, numToneBands> toneHzInUse {}, toneQInUse {};
    std::array<PeqType, numToneBands> toneTypeInUse {};

    // What the cleanup centres were last computed with; no input produces the starting values.
    float rangePositionInUse = -1.0f, cleanupTuneInUse = -999.0f, mudOffsetInUse = -999.0f, boxOffsetInUse = -999.0f;
};
