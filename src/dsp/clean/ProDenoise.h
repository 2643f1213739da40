#pragma once

#include "dsp/clean/BandTracker.h"
#include "dsp/clean/HumNotches.h"
#include "dsp/clean/NoiseBands.h"
#include "dsp/clean/PresenceBoost.h"
#include "dsp/clean/analyzers/NoiseAnalyzer.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>

namespace ZuvovIvez
{

/** The cleanup stage's de-noiser, in the time domain, in three stages per block:
    1. hum notches at the harmonics of the hum the noise analysis found (first two channels);
    2. a six-band reduction behind a 25 ms lookahead, following the analysed band floors (profile mode, when the
       ready noise map has a region) or a minimum-statistics floor tracker of its own (adaptive mode);
    3. presence restoration.
    What the notches and the bands remove goes onto the delta bus, aligned with the delayed audio, so that the output
    plus the bus is the input delayed by the latency. Prepared for the clean chain only. */
struct ProDenoise
{
    static constexpr int numBands = NoiseBands::count;
    using Gains = NoiseBands::Bands;

    /** Presence restoration at full presence: +3 dB at 700 Hz, +8 dB at 2500 Hz, high shelves +10 dB at 4500 Hz and
        +7 dB at 11 kHz. */
    static constexpr PresenceBoost::Voicing presenceVoicing { { { false, 700.0, 0.85, 3.0f },
                                                                { false, 2500.0, 1.8, 8.0f },
                                                                { true, 4500.0, 0.72, 10.0f },
                                                                { true, 11000.0, 0.55, 7.0f } } };

    juce::AudioBuffer<float>* deltaBus = nullptr; // set by the cleanup stage before every call
    double sampleRate = 44100.0;
    int numChannels = 2;
    int segmentLength = 2646;                   // adaptive-mode segment, 60 ms
    NoiseBands::Split detectBank;               // split of the undelayed input
    NoiseBands::Split synthBank;                // split of the delayed input
    juce::AudioBuffer<float> delayBuffer;       // numChannels x (latencySamples + 1)
    juce::AudioBuffer<float> notchRemovedDelay; // what the notches removed, delayed with the audio (first two channels)
    int latencySamples = 0;                     // the lookahead, trunc(0.025 x rate)
    int writeIndex = 0;
    std::array<BandTracker, numBands> bandTrackers;
    juce::SmoothedValue<float> amount;   // cleanDenoiseAmount, 30 ms ramp
    juce::SmoothedValue<float> smoothMs; // cleanDenoiseSmoothMs, 30 ms ramp
    float presence = 0.0f;               // cleanDenoisePresence
    PresenceBoost presenceFilters { presenceVoicing };
    float reductionDb = 0.0f;                // readout, 0 or negative
    const NoiseAnalyzer* analyzer = nullptr; // the processor's noise analyzer
    int64_t timelinePos = -1;                // timeline sample of the block start, -1 when unknown
    Gains profileEnv {};
    Gains profileGain {};
    bool profileActive = false;
    float profileEngaged = 0.0f; // 1 once profile mode has run
    HumNotches notches;

    void prepare (double newSampleRate, int channels);

    /** Transport jump: the profile envelopes and gains start again. */
    void resetHistory() noexcept;

    /** Empties the lookahead line and the band filters, for a start after a time out of the chain: the first
        latency's worth of output is then silence rather than audio from when the tool last ran. */
    void clearLookahead() noexcept;

    /** Processes the block in place: notches, the band stage of the mode the ready noise map asks for, presence.
        Channels beyond the prepared ones are left as they are. */
    void process (juce::dsp::AudioBlock<float>& block) noexcept;

private:
    /** The notched input of sample n into the delay lines, with what the notches removed. */
    void storeInput (const juce::dsp::AudioBlock<float>& block, int channels, int n) noexcept;

    /** The band magnitudes of the sample just stored, averaged over the channels. */
    Gains detectLevels (int channels) noexcept;

    /** Sample n becomes the delayed sample through the band gains (or the delayed sample itself when gains is null),
        and the delta bus takes what the notches and the bands removed. */
    void writeOutput (juce::dsp::AudioBlock<float>& block, int channels, int n, const Gains* gains) noexcept;

    void processProfile (juce::dsp::AudioBlock<float>& block, int channels, const NoiseMap& map) noexcept;
    void processAdaptive (juce::dsp::AudioBlock<float>& block, int channels) noexcept;

    void advance() noexcept;

    /** The one-pole coefficients at the prepared rate. */
    struct Coefficients
    {
        NoiseBands::EnvelopeCoefficients profileEnvelope { 0.0f, 0.0f };
        float profileGainRise = 0.0f, profileGainFall = 0.0f;   // 8 ms, 80 ms
        float adaptiveAttack = 0.0f;                            // 6 ms
        float adaptiveGainFall = 0.0f, adaptiveGainRise = 0.0f; // 80 ms, 30 ms
    };

    Coefficients k;
    float lastSmoothMs = -1.0f;                 // smoothing the adaptive release coefficients were computed for
    std::array<float, numBands> releaseCoef {}; // adaptive envelope fall per band
    float* const* deltaOut = nullptr;           // the delta bus's channels for the running block
    int deltaChannels = 0;
};

} // namespace ZuvovIvez
