#pragma once

#include "dsp/clean/PresenceBoost.h"
#include "dsp/clean/RoomBands.h"
#include "dsp/clean/analyzers/RoomAnalyzer.h"
#include "dsp/common/CookbookBiquad.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>
#include <vector>

namespace ZuvovIvez
{

/** The cleanup stage's de-room: lowers the room reverb tail of the voice, always 2048 samples late.

    Each chunk runs in one of two modes over one delay line that both keep writing:
    - map mode, while the room map holds regions: a broadband gain follows the map's depth at the timeline position
      of the sample being output (relaxing toward unity while the host gives no position), then the tail suppressor;
    - general mode, while the map is empty: the tail suppressor, a five-band correction EQ set from the amount and the
      tail length, and a presence EQ that adds clarity and air.

    The tail suppressor splits the audio into the four room bands and lowers a band whenever it falls well below its
    recent peak, the way a tail decays after speech. What the map gain and the suppressor remove goes to the delta
    bus; the EQs do not. */
struct ProDeroom
{
    static constexpr int latencySamples = 2048;
    static constexpr int positionFactor = 1; // timeline position scale of the room map
    static constexpr int maxSuppressedChannels = 8;
    static constexpr int mapLookBehind = 512;        // the map is also read this many samples before the output sample
    static constexpr int mapHoldSamples = 16384;     // how long a deep map gain holds after its target rises
    static constexpr float mapGainFloor = 0.6f;      // the map gain never cuts deeper
    static constexpr float mapGainHoldBelow = 0.85f; // targets below this hold the gain

    /** The presence EQ at full presence: +4 dB at 700 Hz, +8 dB at 2500 Hz, high shelves +10 dB at 4500 Hz and +7 dB
        at 10 kHz. */
    static constexpr PresenceBoost::Voicing presenceVoicing { { { false, 700.0, 0.85, 4.0f },
                                                                { false, 2500.0, 1.8, 8.0f },
                                                                { true, 4500.0, 0.72, 10.0f },
                                                                { true, 10000.0, 0.55, 7.0f } } };

    ProDeroom();

    juce::AudioBuffer<float>* deltaBus = nullptr; // set by the cleanup stage before every call
    double sampleRate = 44100.0;
    int numChannels = 0;
    juce::AudioBuffer<float> delayRing; // channels x 2049: the 2048-sample delay line both modes read
    int delayIndex = 0;
    std::array<CookbookBiquad::FilterSet, 5> correctionEq;
    float lastAmount = -1.0f, lastTailMs = -1.0f; // what the correction EQ was last computed from
    RoomBands::Split bandSplit;
    std::array<float, 4> bandEnv {};
    std::array<float, 4> bandPeak {};
    std::array<int, 4> peakHold {};
    std::array<float, 4> bandGain { 1.0f, 1.0f, 1.0f, 1.0f };
    float envAttackCoef = 0.0f, envReleaseCoef = 0.0f;
    float lastGain = 1.0f; // the smallest band gain of the last suppressor call, 1 when it did nothing
    float gainFallCoef = 0.0f, gainRiseCoef = 0.0f;
    int peakHoldSamples = 0;
    float mapAttackCoef = 0.0f, mapReleaseCoef = 0.0f;
    juce::SmoothedValue<float> amount; // cleanDeroomAmount, 50 ms ramp
    juce::SmoothedValue<float> tailMs; // cleanDeroomTailMs, 50 ms ramp
    float presence = 0.0f;             // cleanDeroomPresence
    PresenceBoost presenceEq { presenceVoicing };

    // Set by the block callback, the processor's preparation and the cleanup stage.
    float reductionDb = 0.0f; // readout for the statistics
    const RoomAnalyzer* roomAnalyzer = nullptr;
    int64_t roomPosition = -1; // timeline sample of the chunk's first sample, -1 when the host gives none
    int upstreamLatency = 0;   // latency of the tools before the de-room
    float mapGain = 1.0f;      // broadband gain of map mode, 0.6 ... 1
    int mapHold = 0;           // samples the map gain holds before it may rise

    /** Sizes and clears the delay line, the filters and the scratch; the suppressor's envelopes and the map gain
        keep their values. Allocates. */
    void prepare (double newSampleRate, int maxBlockSize, int channels);

    /** Sets the five correction bands for an amount and a tail length (flat at amount 0). */
    void updateCorrectionEQ (float amountValue, float tailMsValue) noexcept;

    /** The tail suppressor in place on the block, whose samples line up with the delta bus's from its first; sets
        `lastGain`. Handles at most eight channels and leaves the others alone. */
    void applyTailSuppression (juce::dsp::AudioBlock<float>& block, float amountValue, float tailMsValue) noexcept;

    /** One chunk: delays it and runs the mode the room map asks for. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

private:
    std::vector<float> gainScratch; // map gains of a piece of the chunk

    void followRoomMap (juce::dsp::AudioBlock<float>& block, const RoomMap* map) noexcept;
    void correctRoomTone (juce::dsp::AudioBlock<float>& block) noexcept;
    float nextMapGain (float amountValue, float depth) noexcept;
    float* deltaChannel (int channel, int numSamples) const noexcept; // null when the bus cannot take the chunk
};

} // namespace ZuvovIvez
